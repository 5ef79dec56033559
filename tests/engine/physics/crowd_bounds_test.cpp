// A crowd whose bounds are paid only where something can meet it must be seen exactly as one whose
// bounds follow every move: the same hits, overlaps, contacts and trigger events, bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/physics_world.hpp"
#include "tests/engine/physics/physics_test_bodies.hpp"

namespace engine {
namespace {

using test::boxDesc;
using test::kStep;
using test::sphereDesc;

constexpr int kWalkerLayer = 9, kShotLayer = 8, kZoneLayer = 10, kOtherLayer = 11;

// Floats written as their bits: two runs agree only if every value is identical.
std::string bits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return std::to_string(u);
}
std::string bits(Vec3 v) { return bits(v.x) + "," + bits(v.y) + "," + bits(v.z); }

// A field of walkers crossing a trigger zone, shot at by balls and looked through by casts, with
// walkers teleported, turned, destroyed, disabled, made dynamic and moved to another layer on the
// way. Everything the world tells is written down, in order.
std::string runField(PhysicsWorld::CrowdBounds bounds) {
    PhysicsWorld world(PhysicsWorld::PairSearch::OncePerStep, bounds);
    world.setLayerCollision(kShotLayer, kShotLayer, false);
    std::ostringstream log;
    BodyDesc ground;
    ground.shapes = {ShapeDesc::plane()};
    ground.layer = kWalkerLayer;
    world.createBody(ground);
    BodyDesc zone = boxDesc({0, 1, -4}, {3, 1, 1.5f}, 0, kZoneLayer);
    zone.isTrigger = true;
    const BodyId zoneId = world.createBody(zone);
    std::vector<BodyId> walkers;
    for (int i = 0; i < 80; ++i) {
        BodyDesc d;
        d.shapes = {ShapeDesc::capsule(0.35f, 1.8f, {0, 0.9f, 0})};
        if (i % 5 == 0) d.shapes.push_back(ShapeDesc::box({0.4f, 0.5f, 0.1f}, {0, 1, 0.5f}));  // a shield
        d.kinematic = true;
        d.layer = kWalkerLayer;
        d.userData = 1000 + static_cast<uint64_t>(i);
        d.position = {static_cast<float>(i % 10) * 1.3f - 6, 0, 4 + static_cast<float>(i / 10) * 1.7f};
        walkers.push_back(world.createBody(d));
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
    }
    return log.str();
}

TEST(CrowdBounds, PaidWhereMetTheWorldTellsExactlyWhatEveryMoveTells) {
    const std::string e = runField(PhysicsWorld::CrowdBounds::EveryMove);
    const std::string whereMet = runField(PhysicsWorld::CrowdBounds::WhereMet);
    // The field must really play: hits on walkers, trigger events and contacts with the balls.
    EXPECT_NE(e.find("event 2"), std::string::npos);  // a walker entered the zone
    EXPECT_NE(e.find("event 3"), std::string::npos);  // and left it
    EXPECT_NE(e.find("event 0"), std::string::npos);  // a ball struck something
    EXPECT_NE(e.find("ray 6"), std::string::npos) << "the aim ray never hit a walker";
    EXPECT_NE(e.find("all "), std::string::npos);
    EXPECT_NE(e.find("overlap "), std::string::npos);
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

}  // namespace
}  // namespace engine
