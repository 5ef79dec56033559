// Particle emitters: counts over time and distance, bursts, lifetimes, the cap, quality thinning,
// seeded repeatability and self-removal.
#include <gtest/gtest.h>

#include "engine/app/services.hpp"
#include "engine/render/particles.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

class ParticlesTest : public testing_support::WorldTest {
protected:
    ParticlesTest() { world.services().setQualityLevel(5); }
    engine::ParticleSystem& emitter(engine::ParticleSettings s, uint64_t seed = 7) {
        engine::GameObject* o = world.createObject("Fx");
        auto* p = o->addComponent<engine::ParticleSystem>();
        p->settings = s;
        p->seed = seed;
        p->playOnAwake = false;
        return *p;
    }
    // A trail emitting `perMetre` particles along the way it moves, played and one frame on.
    engine::ParticleSystem& playingTrail(float perMetre) {
        engine::ParticleSettings s = steady(0);
        s.rateOverDistance = perMetre;
        auto& p = emitter(s);
        p.play();
        p.simulate(1.0f / 60);
        return p;
    }
    static engine::ParticleSettings steady(float rate) {
        engine::ParticleSettings s;
        s.rateOverTime = rate;
        s.lifetimeMin = s.lifetimeMax = 10;
        s.maxParticles = 10000;
        return s;
    }
};

TEST_F(ParticlesTest, EmitsAtTheRateOverTime) {
    auto& p = emitter(steady(30));
    p.play();
    for (int i = 0; i < 60; ++i) p.simulate(1.0f / 60);
    EXPECT_NEAR(static_cast<int>(p.particles().size()), 30, 1);
}

TEST_F(ParticlesTest, EmitsAlongTheDistanceMovedForTrails) {
    auto& p = playingTrail(5);
    for (int i = 1; i <= 20; ++i) {
        p.transform().setPosition({0, 0, 0.1f * static_cast<float>(i)});  // 2 metres in all
        p.simulate(1.0f / 60);
    }
    EXPECT_NEAR(static_cast<int>(p.particles().size()), 10, 1);
    // Spread along the path, not bunched at the end.
    float minZ = 10, maxZ = -10;
    for (auto& q : p.particles()) minZ = std::min(minZ, q.position.z), maxZ = std::max(maxZ, q.position.z);
    EXPECT_LT(minZ, 0.5f);
    EXPECT_GT(maxZ, 1.5f);
}

TEST_F(ParticlesTest, BurstsAtPlayAndParticlesDieAtTheEndOfTheirLife) {
    engine::ParticleSettings s = steady(0);
    s.burst = 12;
    s.looping = false;
    s.duration = 0.1f;
    s.lifetimeMin = 0.4f;
    s.lifetimeMax = 0.5f;
    auto& p = emitter(s);
    p.play();
    EXPECT_EQ(p.particles().size(), 12u);
    for (int i = 0; i < 20; ++i) p.simulate(1.0f / 60);  // 0.33 s
    EXPECT_EQ(p.particles().size(), 12u);
    for (int i = 0; i < 12; ++i) p.simulate(1.0f / 60);  // past 0.5 s
    EXPECT_TRUE(p.particles().empty());
    EXPECT_FALSE(p.isAlive());
}

TEST_F(ParticlesTest, NeverHoldsMoreThanTheCap) {
    engine::ParticleSettings s = steady(1000);
    s.maxParticles = 25;
    auto& p = emitter(s);
    p.play();
    for (int i = 0; i < 30; ++i) p.simulate(1.0f / 60);
    EXPECT_EQ(p.particles().size(), 25u);
}

struct QualityCase {
    int level;
    int expected;  // of a 100-particle burst
};

class ParticleQualityTest : public ParticlesTest, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(ParticleQualityTest, LowerQualityThinsTheCounts) {
    world.services().setQualityLevel(GetParam().level);
    engine::ParticleSettings s = steady(0);
    auto& p = emitter(s);
    p.play();
    p.emit(100);
    EXPECT_EQ(static_cast<int>(p.particles().size()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ParticleQualityTest,
                         ::testing::Values(QualityCase{5, 100}, QualityCase{2, 60}, QualityCase{1, 35}));

TEST_F(ParticlesTest, ALowQualityStillShowsEveryBurstAndSteadyStream) {
    world.services().setQualityLevel(1);
    auto& p = emitter(steady(10));
    p.play();
    p.emit(1);
    EXPECT_EQ(p.particles().size(), 1u);
    for (int i = 0; i < 120; ++i) p.simulate(1.0f / 60);  // 2 s at 10 per second, thinned to 35 %
    EXPECT_NEAR(static_cast<int>(p.particles().size()), 1 + 7, 1);
}

TEST_F(ParticlesTest, TheSameSeedGivesTheSameParticles) {
    engine::ParticleSettings s = steady(40);
    s.speedMin = 1;
    s.speedMax = 5;
    s.gravity = {0, -9.81f, 0};
    auto& a = emitter(s, 99);
    auto& b = emitter(s, 99);
    auto& c = emitter(s, 100);
    for (auto* p : {&a, &b, &c}) p->play();
    for (int i = 0; i < 30; ++i)
        for (auto* p : {&a, &b, &c}) p->simulate(1.0f / 60);
    ASSERT_EQ(a.particles().size(), b.particles().size());
    ASSERT_FALSE(a.particles().empty());
    for (size_t i = 0; i < a.particles().size(); ++i) EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
    EXPECT_NE(a.particles()[0].velocity, c.particles()[0].velocity);
}

TEST_F(ParticlesTest, FallsUnderGravityAndColoursFadeOverLife) {
    engine::ParticleSettings s = steady(0);
    s.burst = 1;
    s.speedMin = s.speedMax = 0;
    s.gravity = {0, -10, 0};
    s.lifetimeMin = s.lifetimeMax = 1;
    s.colorStart = {1, 0, 0, 1};
    s.colorEnd = {0, 0, 1, 0};
    auto& p = emitter(s);
    p.play();
    for (int i = 0; i < 30; ++i) p.simulate(1.0f / 60);
    ASSERT_EQ(p.particles().size(), 1u);
    const engine::Particle& q = p.particles()[0];
    EXPECT_NEAR(q.position.y, -0.5f * 10 * 0.25f, 0.1f);
    engine::Color c = p.colorOf(q);
    EXPECT_NEAR(c.r, 0.5f, 0.02f);
    EXPECT_NEAR(c.a, 0.5f, 0.02f);
}

TEST_F(ParticlesTest, AFinishedOneShotRemovesItsObjectWhenAsked) {
    engine::ParticleSettings s = steady(0);
    s.burst = 3;
    s.looping = false;
    s.duration = 0.1f;
    s.lifetimeMin = s.lifetimeMax = 0.2f;
    auto& p = emitter(s);
    p.destroyWhenFinished = true;
    engine::Handle<engine::GameObject> obj = &p.gameObject();
    p.play();
    frames(30);  // update() simulates with the frame's time
    EXPECT_FALSE(obj);
}

TEST_F(ParticlesTest, PlaysOnAwakeByDefaultAndStopsOnRequest) {
    engine::GameObject* o = world.createObject("Fx");
    auto* p = o->addComponent<engine::ParticleSystem>();
    EXPECT_TRUE(p->isEmitting());
    frames(10);
    EXPECT_FALSE(p->particles().empty());
    p->stop(true);
    EXPECT_TRUE(p->particles().empty());
    frames(10);
    EXPECT_TRUE(p->particles().empty());
}

// A stopped trail that is carried away and played again starts from where it is then: nothing is
// strung along the way it was carried while it did not emit, and its old particles fly on as before.
TEST_F(ParticlesTest, ATrailPlayedAgainAfterAMoveStartsWhereItIsNow) {
    auto& p = playingTrail(10);
    p.transform().setPosition({0, 0, 1});
    p.simulate(1.0f / 60);
    const size_t along = p.particles().size();
    ASSERT_NEAR(static_cast<int>(along), 10, 1);
    p.stop();
    p.transform().setPosition({0, 0, 50});
    for (int i = 0; i < 5; ++i) p.simulate(1.0f / 60);
    EXPECT_EQ(p.particles().size(), along);
    p.play();
    p.simulate(1.0f / 60);
    EXPECT_EQ(p.particles().size(), along);  // standing still: no particles from the jump
    p.transform().setPosition({0, 0, 50.5f});
    p.simulate(1.0f / 60);
    EXPECT_NEAR(static_cast<int>(p.particles().size() - along), 5, 1);
    for (size_t i = along; i < p.particles().size(); ++i) EXPECT_GE(p.particles()[i].position.z, 49.9f);
}

// Told to stop after its next emission, a trail still draws the stretch moved in that step and
// then stops; played again before that step, it goes on emitting.
TEST_F(ParticlesTest, AStopAfterTheNextEmissionDrawsThatStretchFirst) {
    auto& p = playingTrail(10);
    p.stopAfterNextEmission();
    p.transform().setPosition({0, 0, 1});
    p.simulate(1.0f / 60);
    EXPECT_NEAR(static_cast<int>(p.particles().size()), 10, 1);
    EXPECT_FALSE(p.isEmitting());
    auto& q = playingTrail(10);
    q.stopAfterNextEmission();
    q.play();
    q.simulate(1.0f / 60);
    EXPECT_TRUE(q.isEmitting());
}

}  // namespace
