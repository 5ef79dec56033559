// The enemy agent: its path, its pace of attack, ranged shots, hit stagger, death and falling apart.
#include "packages/ai/ai_agent.hpp"

#include <limits>
#include <memory>

#include "engine/math/mathf.hpp"
#include "engine/math/portable_math.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/posed_parts.hpp"
#include "engine/render/render_components.hpp"
#include "packages/ai/debris.hpp"
#include "packages/ai/enemy_projectile.hpp"
#include "packages/ai/player_damage.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

using ai::AIAgent;

class AIAgentTest : public testing_support::WorldTest {
protected:
    AIAgentTest() {
        player = world.createObject("Player");
        player->tag = "Player";
        player->transform().setPosition({0, 0, 0});
        receiver = player->addComponent<ai::PlayerDamage>();
        receiver->damagePlayer = [this](int amount) { taken.push_back(amount); };
    }
    // An agent standing at `at`, walking by transform (no body) unless `body`.
    AIAgent* agent(engine::Vec3 at, bool body = false) {
        engine::World::BuildScope scope(world);
        auto* o = world.createObject("Skeleton");
        o->transform().setPosition(at);
        AIAgent* a = o->addComponent<AIAgent>();
        a->StartingHealth = 30;
        a->WalkSpeed = 2;
        a->AttackRange = 2;
        a->AttackDamage = 7;
        a->AttackWindup = 0.5f;
        a->AttackInterval = 1;
        if (body) {
            o->addComponent<engine::Rigidbody>()->freezeRotation = true;
            auto* c = o->addComponent<engine::CapsuleCollider>();
            c->center = {0, 1, 0};
        }
        return a;
    }
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    static float ground(engine::Vec3 a, engine::Vec3 b) { return engine::Vec3{a.x - b.x, 0, a.z - b.z}.length(); }

    engine::GameObject* player = nullptr;
    ai::PlayerDamage* receiver = nullptr;
    std::vector<int> taken;
};

TEST_F(AIAgentTest, FindsItsTargetByTagAndStartsAtFullHealth) {
    AIAgent* a = agent({0, 0, 20});
    frames(1);
    EXPECT_EQ(a->Target.get(), player);
    EXPECT_EQ(a->CurrentHealth, 30);
}

TEST_F(AIAgentTest, WalksItsWaypointsInOrderThenToTheTargetAndStopsInRange) {
    AIAgent* a = agent({0, 0, 20});
    a->Waypoints = {{6, 0, 16}, {6, 0, 8}};
    frames(1);
    float nearestToSecond = 1e9f;
    for (int i = 0; i < 60 * 20; ++i) {
        frames(1);
        if (a->waypointIndex() == 1) nearestToSecond = std::min(nearestToSecond, ground(a->transform().position(), {6, 0, 8}));
    }
    EXPECT_EQ(a->waypointIndex(), 2u);
    EXPECT_LT(nearestToSecond, a->WaypointRadius + 0.1f);
    const float d = ground(a->transform().position(), player->transform().position());
    EXPECT_LE(d, 2.0f);
    EXPECT_GT(d, 1.8f);  // it stopped at the edge of its reach instead of walking into the player
    EXPECT_EQ(a->state(), AIAgent::State::Attacking);
    // It faces its target.
    EXPECT_GT(engine::dot(a->transform().forward(), (player->transform().position() - a->transform().position()).normalized()), 0.95f);
}

TEST_F(AIAgentTest, AttacksAtItsOwnPaceOnceInRange) {
    agent({0, 0, 1.5f});
    frames(1);
    seconds(0.45f);
    EXPECT_TRUE(taken.empty());  // the wind-up
    seconds(0.1f);
    EXPECT_EQ(taken, std::vector<int>{7});
    seconds(2.0f);
    EXPECT_EQ(taken.size(), 3u);  // then one a second
    EXPECT_EQ(receiver->damageReceived, 21);
}

TEST_F(AIAgentTest, RangedAgentShootsItsOwnProjectileWhichLandsOnThePlayer) {
    AIAgent* a = agent({0, 0, 20});
    a->Style = AIAgent::AttackStyle::Ranged;
    a->AttackRange = 25;
    a->ProjectileSpeed = 20;
    a->Projectile = std::make_shared<const engine::Template>(engine::Template{"SkeletonArrow", [](engine::GameObject&) {}});
    frames(1);
    seconds(0.55f);
    engine::GameObject* shot = world.find("SkeletonArrow(Clone)");
    ASSERT_NE(shot, nullptr);
    ASSERT_NE(shot->getComponent<ai::EnemyProjectile>(), nullptr);
    EXPECT_TRUE(taken.empty());
    seconds(1.0f);  // about 19 m at 20 m/s
    EXPECT_EQ(taken, std::vector<int>{7});
    EXPECT_EQ(a->attacksMade(), 2);
}

TEST_F(AIAgentTest, ShotWhoseTargetIsGoneVanishesHarmlessly) {
    auto* o = world.createObject("Spark");
    auto* p = o->addComponent<ai::EnemyProjectile>();
    p->target = player;
    p->damage = 5;
    p->maxLifetime = 2;
    p->launch();
    world.destroy(player);
    seconds(2.1f);
    EXPECT_EQ(world.find("Spark"), nullptr);
    EXPECT_TRUE(taken.empty());
}

TEST_F(AIAgentTest, HitStaggersWithoutAttackingAndLowersHealthBeforeReturning) {
    AIAgent* a = agent({0, 0, 1.5f});
    a->HitStunSeconds = 1;
    frames(1);
    a->Damage(10, ai::TargetType::Player, nullptr, 200);
    EXPECT_EQ(a->CurrentHealth, 20);
    EXPECT_EQ(a->state(), AIAgent::State::Hit);
    seconds(0.9f);
    EXPECT_TRUE(taken.empty());
    seconds(0.8f);
    EXPECT_EQ(taken.size(), 1u);
}

TEST_F(AIAgentTest, DamageOfTheLowestIntStopsAtTheTopInsteadOfWrapping) {
    AIAgent* a = agent({0, 0, 1.5f});
    frames(1);
    a->Damage(std::numeric_limits<int>::min(), ai::TargetType::Player, nullptr, 200);
    EXPECT_EQ(a->CurrentHealth, std::numeric_limits<int>::max());
    EXPECT_NE(a->state(), AIAgent::State::Dead);
}

TEST_F(AIAgentTest, DeathHappensOnceAndEndsAttacking) {
    AIAgent* a = agent({0, 0, 1.5f});
    int deaths = 0;
    a->onDeath.addListener([&] { ++deaths; });
    frames(1);
    seconds(0.6f);
    ASSERT_EQ(taken.size(), 1u);
    a->Damage(30, ai::TargetType::Player, nullptr, 200);
    EXPECT_EQ(a->CurrentHealth, 0);
    EXPECT_TRUE(a->isDead());
    a->Damage(5, ai::TargetType::Player, nullptr, 200);
    EXPECT_EQ(a->CurrentHealth, -5);
    EXPECT_EQ(deaths, 1);
    seconds(3);
    EXPECT_EQ(taken.size(), 1u);
}

struct FallCase {
    float attackerZ;  // the agent stands at z = 10 facing -Z (toward the origin)
    float partsBeyondZ;
};

class FallApartTest : public AIAgentTest, public ::testing::WithParamInterface<FallCase> {};

// Away from an attacker in front of it; an attacker behind it (as a hit handler passing its own
// hierarchy's root) does not pull it forward: it falls backwards all the same.
TEST_P(FallApartTest, DeadAgentFallsApartIntoPushedPartsThatGoWithIt) {
    auto* floor = world.createObject("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<engine::BoxCollider>()->size = {100, 1, 100};
    AIAgent* a = agent({0, 0, 10}, true);
    for (const char* name : {"Skull", "Ribs"}) {
        auto* part = world.createObject(name, &a->transform());
        part->transform().setLocalPosition({0, 1.5f, 0});
        part->addComponent<engine::MeshRenderer>()->mesh = engine::meshgen::share(engine::meshgen::box({0.3f, 0.3f, 0.3f}));
    }
    auto* attacker = world.createObject("Attacker");
    attacker->transform().setPosition({0, 0, GetParam().attackerZ});
    frames(2);
    a->transform().setEulerAngles({0, 180, 0});
    a->Damage(100, ai::TargetType::Player, &attacker->transform(), 200);
    ASSERT_EQ(a->parts().size(), 2u);
    frames(10);
    for (auto& p : a->parts()) {
        ASSERT_TRUE(p);
        EXPECT_EQ(p->transform().parent(), nullptr);
        EXPECT_NE(p->getComponent<ai::Debris>(), nullptr);
        EXPECT_EQ(p->getComponent<engine::Rigidbody>(), nullptr);  // debris is no burden on the physics
        EXPECT_GT(p->transform().position().z, GetParam().partsBeyondZ);
        EXPECT_EQ(p->layer, a->DebrisLayer);
    }
    seconds(4);
    for (auto& p : a->parts()) {
        EXPECT_TRUE(p->getComponent<ai::Debris>()->asleep());  // landed, tumbled to rest, no more steps
        EXPECT_GE(p->transform().position().y, 0.0f);          // on the ground it stood on, not through it
    }
    std::vector<engine::Handle<engine::GameObject>> parts = a->parts();
    world.destroy(&a->gameObject());
    frames(1);
    for (auto& p : parts) EXPECT_FALSE(p);
}

INSTANTIATE_TEST_SUITE_P(Attackers, FallApartTest, ::testing::Values(FallCase{0, 10.2f}, FallCase{30, 10.2f}));

TEST_F(AIAgentTest, AgentWithABodyWalksByVelocityAndCanBePushed) {
    auto* floor = world.createObject("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<engine::BoxCollider>()->size = {100, 1, 100};
    AIAgent* a = agent({0, 0.05f, 20}, true);
    auto* rb = a->gameObject().getComponent<engine::Rigidbody>();
    rb->mass = 60;
    rb->applySettings();
    frames(60);
    EXPECT_NEAR(rb->velocity().z, -2.0f, 0.1f);
    EXPECT_LT(a->transform().position().z, 19.0f);
    rb->addForce({0, 0, 600}, engine::ForceMode::Impulse);  // 10 m/s back for a body of 60 kg
    frames(2);
    EXPECT_GT(rb->velocity().z, 0.0f);  // the push shows before the agent walks it off
    frames(120);
    EXPECT_NEAR(rb->velocity().z, -2.0f, 0.1f);
}

}  // namespace

namespace {

// A skeleton-like tree of 13 meshes falls into the few chunks asked for, each a whole subtree, and
// every mesh goes with one of them.
TEST_F(AIAgentTest, FallsIntoAFewChunksOfWholeSubtrees) {
    AIAgent* a = agent({0, 0, 10}, true);
    a->DebrisChunks = 4;
    auto mesh = engine::meshgen::share(engine::meshgen::box({0.2f, 0.2f, 0.2f}));
    auto bone = [&](const char* name, engine::GameObject* parent) {
        auto* o = world.createObject(name, &parent->transform());
        o->addComponent<engine::MeshRenderer>()->mesh = mesh;
        return o;
    };
    engine::GameObject* hips = bone("Hips", &a->gameObject());
    engine::GameObject* spine = bone("Spine", hips);
    for (const char* n : {"Head", "ArmL", "ArmR"}) bone(n, bone(n, spine));
    for (const char* n : {"LegL", "LegR"}) bone(n, bone(n, hips));
    frames(1);
    a->Damage(100, ai::TargetType::Player, nullptr, 200);
    std::vector<std::string> names;
    for (auto& p : a->parts()) names.push_back(p->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Hips", "Spine", "LegL", "LegR"}));
    EXPECT_EQ(spine->transform().childCount(), 3);  // the arms and head stay on their chunk
}

// The same tree as parts of one PosedParts breaks into the same chunks, each an object of its own
// that draws its parts where they were shown at death; every part is drawn by exactly one of them.
TEST_F(AIAgentTest, PartsOfAFigureFallIntoTheSameChunksAndStayWhereTheyWereShown) {
    AIAgent* a = agent({0, 0, 10}, true);
    a->DebrisChunks = 4;
    a->transform().setLocalScale({1.5f, 1.5f, 1.5f});
    auto mesh = engine::meshgen::share(engine::meshgen::box({0.2f, 0.2f, 0.2f}));
    auto layout = std::make_shared<engine::PartsLayout>();
    auto bone = [&](const char* name, int parent) {
        return layout->add(name, parent, engine::PartPose::of({0.1f, 0.3f, 0}, engine::Quat::euler(10, 20, 0)), mesh, {});
    };
    const int hips = bone("Hips", -1);
    const int spine = bone("Spine", hips);
    for (const char* n : {"Head", "ArmL", "ArmR"}) bone(n, bone(n, spine));
    for (const char* n : {"LegL", "LegR"}) bone(n, bone(n, hips));
    auto* figure = a->gameObject().addComponent<engine::PosedParts>();
    figure->setLayout(layout);
    figure->pose(static_cast<size_t>(spine)).setRotation(engine::Quat::euler(0, 0, 40));  // posed away from rest
    frames(1);
    std::vector<engine::Vec3> shownAt;
    for (size_t i = 0; i < figure->count(); ++i) shownAt.push_back(figure->partToWorld(i).transformPoint({0.1f, 0.1f, 0.1f}));

    a->Damage(100, ai::TargetType::Player, nullptr, 200);
    std::vector<std::string> names;
    std::vector<int> drawnBy(layout->size(), 0);
    for (auto& p : a->parts()) {
        ASSERT_TRUE(p);
        names.push_back(p->name);
        auto* piece = p->getComponent<engine::PosedParts>();
        ASSERT_NE(piece, nullptr) << p->name;
        EXPECT_EQ(p->transform().parent(), nullptr);
        for (size_t i = 0; i < piece->count(); ++i) {
            if (!piece->drawn(i)) continue;
            ++drawnBy[i];
            const engine::Vec3 now = piece->partToWorld(i).transformPoint({0.1f, 0.1f, 0.1f});
            EXPECT_LT(distance(now, shownAt[i]), 1e-3f) << layout->parts()[i].path;
        }
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Hips", "Spine", "LegL", "LegR"}));
    EXPECT_EQ(figure->drawnParts(), 0u);  // nothing is left on the dead body
    for (size_t i = 0; i < drawnBy.size(); ++i) EXPECT_EQ(drawnBy[i], 1) << layout->parts()[i].path;
}

}  // namespace

namespace {

// A kinematic walker has no solver to push it: a body that hits it knocks it back as a body of its
// mass would be, and it walks the push off.
// A walker that faces its way within a degree is left as it is; one degree or more off, it turns.
// Under spawn points turned any way, the heading it compares with is the one it shows in the world.
TEST_F(AIAgentTest, TurnsOnlyWhenItsWayIsADegreeOrMoreOffItsHeading) {
    for (float parentYaw : {0.0f, 90.0f, -135.0f}) {
        for (float off : {0.5f, 0.95f, -0.95f, 1.2f, -1.2f, 30.0f, 179.0f}) {
            engine::GameObject* spawnPoint = world.createObject("SpawnPoint");
            spawnPoint->transform().setPosition({40, 0, 40});
            spawnPoint->transform().setRotation(engine::Quat::euler(0, parentYaw, 0));
            AIAgent* a = agent({40, 0, 40});
            a->transform().setParent(&spawnPoint->transform(), true);
            a->Waypoints = {engine::Vec3{40 + 1000 * engine::pmath::sin(0.3f), 0, 40 + 1000 * engine::pmath::cos(0.3f)}};
            seconds(1);  // turned to face its way
            const engine::Vec3 f = a->transform().forward();
            const float heading = engine::pmath::atan2(f.x, f.z);
            const float way = heading + off * engine::mathf::kDeg2Rad;
            const engine::Vec3 here = a->transform().position();
            a->Waypoints = {engine::Vec3{here.x + 1000 * engine::pmath::sin(way), 0, here.z + 1000 * engine::pmath::cos(way)}};
            const engine::Quat before = a->transform().localRotation();
            frames(2);
            const bool turned = !(a->transform().localRotation() == before);
            EXPECT_EQ(turned, std::fabs(off) >= 1) << "parent " << parentYaw << ", off " << off;
            world.destroy(spawnPoint);
            frames(1);
        }
    }
}

TEST_F(AIAgentTest, AKinematicWalkerIsKnockedBackByAHitAndWalksItOff) {
    AIAgent* a = agent({0, 0, 1.5f}, true);  // in reach of the player: it stands and attacks
    auto* rb = a->gameObject().getComponent<engine::Rigidbody>();
    rb->isKinematic = true;
    rb->mass = 60;
    rb->applySettings();
    frames(10);
    auto* shot = world.createObject("Shot");
    shot->transform().setPosition({0, 1, -1.5f});
    auto* body = shot->addComponent<engine::Rigidbody>();
    body->mass = 5;
    body->useGravity = false;
    shot->addComponent<engine::SphereCollider>()->radius = 0.2f;
    body->setVelocity({0, 0, 20});
    float furthest = 0;
    for (int i = 0; i < 30; ++i) {
        frames(1);
        furthest = std::max(furthest, a->transform().position().z);
    }
    // 20 m/s of 5 kg on 60 kg: about 1.5 m/s, walked off at 8 m/s2 over some 14 cm.
    EXPECT_GT(furthest, 1.6f);
    EXPECT_LT(furthest, 1.8f);
    frames(120);
    EXPECT_EQ(a->knockback(), engine::Vec3{});
    EXPECT_LE(a->transform().position().z, 2.0f);  // back in reach
}

}  // namespace

namespace {

// A walker placed facing its way has never turned itself: the heading it keeps for the cheap test
// is read from the rotation it was given, in the world (under a spawn point turned any way), and
// read again when something else turns it.
struct PlacedFacingCase {
    float parentYaw;  // degrees, the spawn point's turn
    float off;        // degrees between the walker's world heading and its way
};

class PlacedFacingTest : public AIAgentTest, public ::testing::WithParamInterface<PlacedFacingCase> {};

TEST_P(PlacedFacingTest, AWalkerPlacedFacingAlmostItsWayTurnsOnlyWhenADegreeOrMoreOff) {
    const PlacedFacingCase c = GetParam();
    engine::GameObject* spawnPoint = world.createObject("SpawnPoint");
    spawnPoint->transform().setPosition({40, 0, 40});
    spawnPoint->transform().setRotation(engine::Quat::euler(0, c.parentYaw, 0));
    AIAgent* a = agent({40, 0, 40});
    a->transform().setParent(&spawnPoint->transform(), true);
    a->transform().setLocalRotation(engine::Quat::euler(0, 20, 0));  // world heading: parent + 20
    const float heading = (c.parentYaw + 20) * engine::mathf::kDeg2Rad;
    const auto wayAt = [&](float degreesOff) {
        const float way = heading + degreesOff * engine::mathf::kDeg2Rad;
        const engine::Vec3 here = a->transform().position();
        return engine::Vec3{here.x + 1000 * engine::pmath::sin(way), 0, here.z + 1000 * engine::pmath::cos(way)};
    };
    a->Waypoints = {wayAt(0.3f)};
    frames(3);  // a few steps facing its way: no turn, the heading is known from now on
    const engine::Quat placed = engine::Quat::euler(0, 20, 0).normalized();
    ASSERT_TRUE(a->transform().localRotation() == placed);
    a->Waypoints = {wayAt(c.off)};
    frames(2);
    const bool turned = !(a->transform().localRotation() == placed);
    EXPECT_EQ(turned, std::fabs(c.off) >= 1) << "parent " << c.parentYaw << ", off " << c.off;
    if (turned) {  // and toward its way, not away from it
        const engine::Vec3 f = a->transform().forward();
        const float now = engine::pmath::atan2(f.x, f.z) - heading;
        EXPECT_GT(engine::pmath::sin(now) * c.off, 0.0f) << "parent " << c.parentYaw << ", off " << c.off;
    }
}

// The offsets -parentYaw put the way along the walker's local heading (its turn without the spawn
// point's): a heading kept in the wrong frame would call that one straight ahead.
INSTANTIATE_TEST_SUITE_P(Headings, PlacedFacingTest,
                         ::testing::Values(PlacedFacingCase{0, 0.5f}, PlacedFacingCase{0, -0.95f}, PlacedFacingCase{0, 1.2f},
                                           PlacedFacingCase{0, -20}, PlacedFacingCase{90, 0.95f}, PlacedFacingCase{90, -1.2f},
                                           PlacedFacingCase{90, -90}, PlacedFacingCase{-135, 0.5f},
                                           PlacedFacingCase{-135, 135}, PlacedFacingCase{-135, 179}));

TEST_F(AIAgentTest, AWalkerTurnedBySomethingElseTurnsBackToItsWay) {
    AIAgent* a = agent({0, 0, 40});
    a->Waypoints = {engine::Vec3{0, 0, -1000}};  // straight along -z
    a->transform().setRotation(engine::Quat::euler(0, 180, 0));
    frames(3);
    const engine::Quat facingItsWay = a->transform().localRotation();
    a->transform().setRotation(engine::Quat::euler(0, 150, 0));  // a blow turns it 30 degrees
    frames(1);
    EXPECT_FALSE(a->transform().localRotation() == engine::Quat::euler(0, 150, 0).normalized());  // it turned at once
    frames(30);
    EXPECT_GT(engine::dot(a->transform().forward(), engine::Vec3{0, 0, -1}), 0.9998f);  // within about a degree
    EXPECT_LT(angleBetween(a->transform().localRotation(), facingItsWay), 1.0f);
}

}  // namespace

namespace {

// Whether the physics moves the walker is asked again every step: a body made dynamic mid-battle
// is steered by velocity from the next step on (the agent no longer moves its transform), and made
// kinematic again it walks by transform once more.
TEST_F(AIAgentTest, AWalkerWhoseBodyTurnsDynamicIsSteeredByVelocityFromTheNextStep) {
    auto* floor = world.createObject("Floor");
    floor->transform().setPosition({0, -0.5f, 0});
    floor->addComponent<engine::BoxCollider>()->size = {200, 1, 200};
    AIAgent* a = agent({0, 0.05f, 40}, true);
    auto* rb = a->gameObject().getComponent<engine::Rigidbody>();
    rb->isKinematic = true;
    rb->mass = 60;
    rb->applySettings();
    frames(30);
    EXPECT_EQ(rb->velocity(), engine::Vec3{});  // walking by transform: nothing steers the body
    const float walkedByTransform = 40 - a->transform().position().z;
    EXPECT_GT(walkedByTransform, 0.8f);

    rb->isKinematic = false;
    rb->applySettings();
    frames(2);  // at least one physics step
    EXPECT_LT(rb->velocity().z, -0.05f);  // steered from its next step
    frames(60);
    EXPECT_NEAR(rb->velocity().z, -2.0f, 0.1f);

    rb->isKinematic = true;
    rb->applySettings();
    const float before = a->transform().position().z;
    frames(30);
    EXPECT_NEAR(before - a->transform().position().z, 1.0f, 0.1f);  // 2 m/s by transform again
}

}  // namespace
