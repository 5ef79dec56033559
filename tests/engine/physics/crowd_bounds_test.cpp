// A crowd whose bounds are paid only where something can meet it must be seen exactly as one whose
// bounds follow every move: the same hits, overlaps, contacts and trigger events, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/physics_world.hpp"
#include "tests/engine/physics/physics_test_bodies.hpp"

namespace engine {
namespace {

using test::boxDesc;
using test::kStep;
using test::sphereDesc;

constexpr int kWalkerLayer = 9, kShotLayer = 8, kZoneLayer = 10, kOtherLayer = 11, kVolumeLayer = 12, kGroundLayer = 13;

// Floats written as their bits: two runs agree only if every value is identical.
std::string bits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return std::to_string(u);
}
std::string bits(Vec3 v) { return bits(v.x) + "," + bits(v.y) + "," + bits(v.z); }

// How the shields' trigger volumes (kinematic triggers carried by their walkers) meet the rest.
enum class Volumes {
    MeetShotsOnly,    // as the game's shields: never the walkers or each other
    MeetWalkersToo,   // each volume also looks up the crowd, and the volumes each other
};
// Neither way do they meet the ground, which would pair with every one of them.

// A field of walkers crossing a trigger zone, some carrying a trigger volume, shot at by balls and
// looked through by casts, with walkers teleported, turned, destroyed, disabled, made dynamic and
// moved to another layer on the way. Everything the world tells is written down, in order, and the
// velocities a few bodies report after each step.
std::string runField(PhysicsWorld::CrowdBounds bounds, Volumes volumes) {
    PhysicsWorld world(PhysicsWorld::PairSearch::OncePerStep, bounds);
    world.setLayerCollision(kShotLayer, kShotLayer, false);
    world.setLayerCollision(kVolumeLayer, kGroundLayer, false);
    if (volumes == Volumes::MeetShotsOnly) {
        world.setLayerCollision(kVolumeLayer, kWalkerLayer, false);
        world.setLayerCollision(kVolumeLayer, kVolumeLayer, false);
    }
    std::ostringstream log;
    BodyDesc ground;
    ground.shapes = {ShapeDesc::plane()};
    ground.layer = kGroundLayer;
    world.createBody(ground);
    BodyDesc zone = boxDesc({0, 1, -4}, {3, 1, 1.5f}, 0, kZoneLayer);
    zone.isTrigger = true;
    const BodyId zoneId = world.createBody(zone);
    // A post on the default layer, which meets the volumes as a small piece of scenery does.
    world.createBody(boxDesc({-2, 1, 0}, {0.3f, 1, 0.3f}));
    std::vector<BodyId> walkers;
    std::vector<std::pair<size_t, BodyId>> carried;  // a walker and the volume it carries
    const Vec3 volumeOffset{0, 1, 0.5f};
    for (int i = 0; i < 80; ++i) {
        BodyDesc d;
        d.shapes = {ShapeDesc::capsule(0.35f, 1.8f, {0, 0.9f, 0})};
        if (i % 5 == 0) d.shapes.push_back(ShapeDesc::box({0.4f, 0.5f, 0.1f}, {0, 1, 0.5f}));  // a shield
        d.kinematic = true;
        d.mass = 70;  // kept while kinematic: made dynamic, a walker falls and carries on at its speed
        d.layer = kWalkerLayer;
        d.userData = 1000 + static_cast<uint64_t>(i);
        d.position = {static_cast<float>(i % 10) * 1.3f - 6, 0, 4 + static_cast<float>(i / 10) * 1.7f};
        walkers.push_back(world.createBody(d));
        if (i % 5 == 0) {
            BodyDesc v = boxDesc(d.position + volumeOffset, {0.7f, 0.8f, 0.4f}, 0, kVolumeLayer);
            v.kinematic = true;
            v.isTrigger = true;
            v.userData = 5000 + static_cast<uint64_t>(i);
            carried.emplace_back(walkers.size() - 1, world.createBody(v));
        }
    }
    std::vector<BodyId> balls;
    uint64_t rng = 7;
    auto next = [&rng] {
        rng = rng * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>(rng >> 40) / static_cast<float>(1u << 24);
    };
    auto logHit = [&log](const char* what, const std::optional<RayHit>& h) {
        log << what << ' ';
        if (h) log << h->body << ' ' << h->userData << ' ' << bits(h->point) << ' ' << bits(h->normal) << ' ' << bits(h->distance);
        log << '\n';
    };

    for (int step = 0; step < 400; ++step) {
        // The walk: toward -z, a slow turn for some, a jump back to the far end for whoever is through.
        for (size_t i = 0; i < walkers.size(); ++i) {
            const BodyId w = walkers[i];
            if (!world.isValid(w)) continue;
            const BodyPose p = world.getPose(w);
            Vec3 to = p.position + Vec3{0, 0, -0.04f - 0.01f * static_cast<float>(i % 3)};
            if (to.z < -12) to = {p.position.x, 0, 10 + next() * 4};
            const Quat turn = i % 4 == 0 ? Quat::euler(0, static_cast<float>(step) * 2.0f, 0) : p.rotation;
            world.setPose(w, to, turn);
        }
        // Every other volume is lifted over its walker's head for a while, out of every pair, and
        // comes down into it again.
        for (size_t k = 0; k < carried.size(); ++k) {
            const auto& [walker, volume] = carried[k];
            if (!world.isValid(walkers[walker]) || !world.isValid(volume)) continue;
            const BodyPose p = world.getPose(walkers[walker]);
            const Vec3 offset = volumeOffset + Vec3{0, k % 2 == 1 && (step / 25) % 2 == 1 ? 2.5f : 0, 0};
            world.setPose(volume, p.position + p.rotation * offset, p.rotation);
        }
        if (step == 70) world.destroyBody(carried[3].second);
        if (step == 110) world.setEnabled(carried[5].second, false);
        if (step == 150) world.setEnabled(carried[5].second, true);
        // Now and then a walker teleported into the zone's middle, and out again the next step.
        if (step % 37 == 5) world.setPose(walkers[13], {0, 0.1f, -4}, Quat{});
        if (step % 37 == 6) world.setPose(walkers[13], {8, 0, 9}, Quat{});
        if (step == 90) world.destroyBody(walkers[21]);
        if (step == 120) world.setEnabled(walkers[32], false);
        if (step == 160) world.setEnabled(walkers[32], true);
        if (step == 140) world.setKinematic(walkers[43], false);
        if (step == 141) world.setKinematic(walkers[43], true);
        if (step == 200) world.setLayer(walkers[54], kOtherLayer);
        if (step == 260) world.setLayer(walkers[54], kWalkerLayer);

        // Balls thrown into the crowd from the player's side.
        if (step % 6 == 0) {
            const BodyId b = world.createBody(sphereDesc({next() * 8 - 4, 1 + next(), -14}, 0.15f, 0.35f, kShotLayer));
            world.setVelocity(b, Vec3{next() * 4 - 2, 1, 25});
            balls.push_back(b);
        }
        // The casts of one step: shots looking ahead, a long aim ray, a sweep on another layer only.
        for (int c = 0; c < 4; ++c) {
            const Vec3 from{next() * 12 - 6, 0.3f + next() * 1.5f, -13 + next() * 4};
            const Vec3 dir = Vec3{next() - 0.5f, 0, 1}.normalized();
            logHit("sphere", world.sphereCast(from, 0.15f, dir, 3 + next() * 20, kAllLayers));
        }
        logHit("ray", world.rayCast({0, 1.2f, -15}, Vec3{next() - 0.5f, 0, 1}.normalized(), 60, 1u << kWalkerLayer));
        logHit("other", world.sphereCast({-5, 1, -15}, 0.3f, {0, 0, 1}, 40, 1u << kOtherLayer));
        // A few walkers sidestep between the casts, and short rays straight down find them where
        // they stand now: only a walker whose leaf followed it can be found there.
        for (int j = 0; j < 3; ++j) {
            const BodyId w = walkers[static_cast<size_t>(step * 7 + j * 29) % walkers.size()];
            if (!world.isValid(w)) continue;
            const BodyPose p = world.getPose(w);
            const float side = j == 0 ? 6.05f : 0.31f;  // the first jumps well away from its cell (onto no other)
            const Vec3 to = p.position + Vec3{step % 2 == 0 ? side : -side, 0, 0};
            if (j < 2) world.setPose(w, to, p.rotation);
            // Every hit, in an order of their own: two walkers met head to head tie, and which of
            // two equal hits a single ray keeps depends on the tree's shape, not on what it holds.
            std::vector<RayHit> hits = world.rayCastAll(world.getPose(w).position + Vec3{0, 3, 0}, {0, -1, 0}, 5, 1u << kWalkerLayer);
            std::sort(hits.begin(), hits.end(), [](const RayHit& x, const RayHit& y) {
                return x.distance != y.distance ? x.distance < y.distance : x.body < y.body;
            });
            for (const RayHit& h : hits) log << "onto " << h.body << ' ' << bits(h.point) << ' ' << bits(h.distance) << '\n';
        }
        // Casts that see triggers: the volumes (and the zone) stop them.
        logHit("seeing", world.sphereCast({next() * 12 - 6, 1, -13}, 0.1f, {0, 0, 1}, 30, kAllLayers, true));
        logHit("aim", world.rayCast({next() * 12 - 6, 1.1f, 14}, {0, 0, -1}, 30, 1u << kVolumeLayer, true));
        for (const RayHit& h : world.rayCastAll({next() * 10 - 5, 1, 12}, {0, 0, -1}, 30, kAllLayers))
            log << "all " << h.body << ' ' << h.userData << ' ' << bits(h.distance) << '\n';
        // Overlaps come in no particular order: as a set.
        std::vector<BodyId> inside = world.overlapSphere({next() * 10 - 5, 1, next() * 20 - 10}, 1.5f, kAllLayers, true);
        std::sort(inside.begin(), inside.end());
        for (BodyId id : inside) log << "overlap " << id << '\n';

        world.step(kStep);
        for (const ContactEvent& e : world.events())
            log << "event " << e.type << ' ' << e.a << ' ' << e.b << ' ' << e.userA << ' ' << e.userB << ' '
                << bits(e.point) << ' ' << bits(e.normal) << ' ' << bits(e.relativeVelocity) << '\n';
        for (BodyId b : balls)
            if (world.isValid(b)) log << "ball " << b << ' ' << bits(world.getPose(b).position) << '\n';
        log << "zone " << (world.isValid(zoneId) ? 1 : 0) << " pairs " << world.broadphasePairCount() << '\n';
        // The velocities the moves gave: a walker that turns, one that does not, the one made
        // dynamic for a step (it keeps what it moved at), the disabled one, and a volume.
        for (BodyId b : {walkers[0], walkers[1], walkers[43], walkers[32], walkers[13], carried[1].second})
            if (world.isValid(b))
                log << "velocity " << b << ' ' << bits(world.velocity(b)) << ' ' << bits(world.angularVelocity(b)) << ' '
                    << bits(world.getPose(b).position) << '\n';
    }
    return log.str();
}

// Whether a line starting with `what` carries a volume's user data (5000 and up).
bool someLineNamesAVolume(const std::string& log, const std::string& what) {
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(what, 0) == 0 && line.find(" 50") != std::string::npos) return true;
    return false;
}

class CrowdBounds : public ::testing::TestWithParam<Volumes> {};

TEST_P(CrowdBounds, PaidWhereMetTheWorldTellsExactlyWhatEveryMoveTells) {
    const std::string e = runField(PhysicsWorld::CrowdBounds::EveryMove, GetParam());
    const std::string whereMet = runField(PhysicsWorld::CrowdBounds::WhereMet, GetParam());
    // The field must really play: hits on walkers, trigger events and contacts with the balls.
    EXPECT_NE(e.find("event 2"), std::string::npos);  // a walker entered the zone
    EXPECT_NE(e.find("event 3"), std::string::npos);  // and left it
    EXPECT_NE(e.find("event 0"), std::string::npos);  // a ball struck something
    EXPECT_NE(e.find("ray 6"), std::string::npos) << "the aim ray never hit a walker";
    EXPECT_NE(e.find("all "), std::string::npos);
    EXPECT_NE(e.find("overlap "), std::string::npos);
    // And the volumes: a ball went into one, and the trigger-seeing casts found them.
    EXPECT_TRUE(someLineNamesAVolume(e, "aim ")) << "the aim at the volumes never hit one";
    EXPECT_TRUE(someLineNamesAVolume(e, "event ")) << "no ball or walker met a volume";
    // Compared line by line, so a difference names its first line.
    std::istringstream a(e), b(whereMet);
    std::string la, lb;
    int line = 0;
    while (std::getline(a, la)) {
        ++line;
        ASSERT_TRUE(std::getline(b, lb)) << "WhereMet ends early, at line " << line;
        ASSERT_EQ(la, lb) << "first difference at line " << line;
    }
    EXPECT_FALSE(std::getline(b, lb)) << "WhereMet tells more than EveryMove";
}

INSTANTIATE_TEST_SUITE_P(Volumes, CrowdBounds, ::testing::Values(Volumes::MeetShotsOnly, Volumes::MeetWalkersToo),
                         [](const ::testing::TestParamInfo<Volumes>& p) {
                             return p.param == Volumes::MeetShotsOnly ? std::string("MeetShotsOnly")
                                                                      : std::string("MeetWalkersToo");
                         });

}  // namespace
}  // namespace engine
