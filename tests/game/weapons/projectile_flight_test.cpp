// Projectiles: facing the velocity, the look-ahead cast and its radius, the impact snap, effects and
// trails left behind, slow-time reach, the sound check of EffectProjectile; the area bullet's one
// volume; self-removing effects; and an area volume's exit that reopens a skeleton's latch.
#include "game/weapons/projectile_flight.hpp"

#include <cmath>

#include "engine/app/prefs.hpp"
#include "engine/app/services.hpp"
#include "engine/audio/audio.hpp"
#include "engine/render/particles.hpp"
#include "game/core/pref_keys.hpp"
#include "game/enemies/skeleton_manager.hpp"
#include "game/weapons/bullet_nuke_area.hpp"
#include "game/weapons/bullet_settings.hpp"
#include "game/weapons/explosion_nova_green_destroy.hpp"
#include "game/weapons/projectile_templates.hpp"
#include "packages/ai/ai_agent.hpp"
#include "tests/game/combat/combat_fixture.hpp"

namespace {

using engine::GameObject;
using engine::Vec3;

class Contacts : public engine::Component {
    BS_COMPONENT(Contacts)
public:
    int hits = 0;
    void onCollisionEnter(const engine::Collision&) override { ++hits; }
};

// The shot is freed at the end of its impact frame, so what the test reads of it is copied out
// every frame while it lives.
struct ShotSeen {
    int impacts = 0;
    float z = 0;
};
class ShotWatch : public engine::Component {
    BS_COMPONENT(ShotWatch)
public:
    ShotSeen* seen = nullptr;
    void lateUpdate() override {
        seen->impacts = gameObject().getComponent<game::BulletProjectile>()->impacts();
        seen->z = transform().position().z;
    }
};

class ProjectileTest : public testing_support::CombatTest {
protected:
    // A wall on the battlefield layer whose face toward the origin lies at z = face.
    GameObject* wall(float face, Vec3 size = {10, 10, 1}) {
        auto* w = world.createObject("Wall");
        w->layer = 9;
        w->transform().setPosition({0, 0, face + size.z * 0.5f});
        w->addComponent<engine::BoxCollider>()->size = size;
        return w;
    }
    template <class Flight = game::BulletProjectile>
    Flight* projectile(Vec3 at, Vec3 velocity, bool sphere = true) {
        engine::World::BuildScope scope(world);
        auto* p = world.createObject("Shot");
        p->transform().setPosition(at);
        auto* rb = p->addComponent<engine::Rigidbody>();
        rb->useGravity = false;
        rb->setVelocity(velocity);
        if (sphere) p->addComponent<engine::SphereCollider>()->radius = 0.15f;
        else p->addComponent<engine::BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
        p->addComponent<engine::ParticleSystem>();  // its own glow: the first effect, kept at the impact
        auto* trail = world.createObject("BulletTrail", &p->transform());
        trail->addComponent<engine::ParticleSystem>();
        auto* f = p->addComponent<Flight>();
        f->impactParticle = makeTemplate("Impact", [](GameObject& o) { o.addComponent<engine::AudioSource>(); });
        f->projectileParticle.prefab = makeTemplate("Flame", [](GameObject& o) { o.addComponent<engine::AudioSource>(); });
        return f;
    }
    GameObject* named(const std::string& name) {
        for (GameObject* r : world.rootObjects())
            if (!r->destroyRequested() && r->name == name) return r;
        return nullptr;
    }
};

TEST_F(ProjectileTest, StartReplacesTheFlightTemplateByItsInstanceUnderTheProjectile) {
    auto* f = projectile({0, 1, 0}, {0, 0, 10});
    frames(1);
    GameObject* flame = f->projectileParticle.instance.get();
    ASSERT_NE(flame, nullptr);
    EXPECT_EQ(flame->name, "Flame(Clone)");
    EXPECT_EQ(flame->transform().parent(), &f->transform());
}

TEST_F(ProjectileTest, ProjectileAtRestNeitherTurnsNorHits) {
    wall(0.3f);  // inside the look-ahead radius, but a cast of length 0 finds nothing
    auto* f = projectile({0, 0, 0}, {});
    f->transform().setEulerAngles({0, 90, 0});
    frames(10);
    EXPECT_EQ(f->impacts(), 0);
    EXPECT_NEAR(f->transform().eulerAngles().y, 90, 1e-3f);
}

TEST_F(ProjectileTest, FlyingProjectileFacesItsVelocity) {
    auto* f = projectile({0, 0, 0}, {10, 0, 0});
    frames(3);
    EXPECT_GT(engine::dot(f->transform().forward(), Vec3{1, 0, 0}), 0.999f);
}

struct RadiusCase {
    bool sphere;     // a sphere collider of 0.15; otherwise a box, so the cast uses colliderRadius 1
    bool hitsPost;   // a post 0.8 m beside the path
};

class LookAheadRadiusTest : public ProjectileTest, public ::testing::WithParamInterface<RadiusCase> {};

TEST_P(LookAheadRadiusTest, WithoutASphereColliderTheCastIsOneUnitWide) {
    auto* post = world.createObject("Post");
    post->layer = 9;
    post->transform().setPosition({1.0f, 0, 5});
    post->addComponent<engine::BoxCollider>()->size = {0.4f, 4, 0.4f};
    auto* f = projectile({0, 0, 0}, {0, 0, 20}, GetParam().sphere);
    frames(30);
    EXPECT_EQ(f ? 1 : 0, 1);
    EXPECT_EQ(named("Impact(Clone)") != nullptr, GetParam().hitsPost);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LookAheadRadiusTest, ::testing::Values(RadiusCase{true, false}, RadiusCase{false, true}));

TEST_F(ProjectileTest, ImpactSnapsToTheSurfaceLeavesEffectsAndTheContactStillLands) {
    GameObject* w = wall(5);
    auto* contacts = w->addComponent<Contacts>();
    auto* f = projectile({0, 0, 0}, {0, 0, 20});
    engine::Handle<GameObject> shot = &f->gameObject();
    ShotSeen seen;
    f->gameObject().addComponent<ShotWatch>()->seen = &seen;
    frames(1);
    engine::Handle<GameObject> flame = f->projectileParticle.instance.get();
    engine::Handle<GameObject> trail = f->transform().find("BulletTrail") ? &f->transform().find("BulletTrail")->gameObject() : nullptr;
    ASSERT_TRUE(trail);
    while (shot && seen.impacts == 0) {
        frames(1);
        ASSERT_LT(engine::Time::frameCount(), 200u);
    }
    ASSERT_EQ(seen.impacts, 1);
    // Placed collideOffset in front of the face, along its normal (-Z).
    EXPECT_NEAR(seen.z, 5 - 0.15f, 0.02f);
    GameObject* impact = named("Impact(Clone)");
    ASSERT_NE(impact, nullptr);
    EXPECT_GT(engine::dot(impact->transform().up(), Vec3{0, 0, -1}), 0.999f);
    // The trail left the projectile and lingers; the projectile was gone at the end of its impact frame.
    EXPECT_EQ(trail->transform().parent(), nullptr);
    EXPECT_FALSE(shot);
    frames(1);
    EXPECT_FALSE(flame);  // the flight effect was its child
    EXPECT_EQ(contacts->hits, 1);  // delivered by the step after the cast
    seconds(1.9f);
    EXPECT_TRUE(trail);
    seconds(0.2f);
    EXPECT_FALSE(trail);
    EXPECT_NE(named("Impact(Clone)"), nullptr);
    seconds(1.5f);
    EXPECT_EQ(named("Impact(Clone)"), nullptr);
}

// A trail left behind at the impact: one that emits only as it moves draws its last stretch up to
// the impact point and stops emitting there (it never moves again) while its particles live out
// their lives; one that also emits over time, or in bursts, goes on emitting as before.
struct LeftTrailCase {
    float rateOverTime;
    int burst;
    bool emitsAfterImpact;
};
class LeftTrailTest : public ProjectileTest, public ::testing::WithParamInterface<LeftTrailCase> {};

TEST_P(LeftTrailTest, ATrailThatOnlyEmitsAsItMovesStopsWhereTheShotEnded) {
    const LeftTrailCase c = GetParam();
    wall(5);
    auto* f = projectile({0, 0, 0}, {0, 0, 20});
    engine::Handle<GameObject> shot = &f->gameObject();
    auto* trail = f->transform().find("BulletTrail")->gameObject().getComponent<engine::ParticleSystem>();
    trail->settings.rateOverTime = c.rateOverTime;
    trail->settings.burst = c.burst;
    trail->settings.rateOverDistance = 30;
    trail->settings.lifetimeMin = trail->settings.lifetimeMax = 0.3f;
    engine::Handle<engine::ParticleSystem> left = trail;
    while (shot) {
        frames(1);
        ASSERT_LT(engine::Time::frameCount(), 200u);
    }
    ASSERT_TRUE(left);
    EXPECT_EQ(left->isEmitting(), c.emitsAfterImpact);
    ASSERT_FALSE(left->particles().empty());  // what it left along the way still shows
    float reach = -1;
    for (const engine::Particle& q : left->particles()) reach = std::max(reach, q.position.z);
    EXPECT_NEAR(reach, left->transform().position().z, 0.05f) << "the stretch up to the impact point is missing";
    seconds(0.5f);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->isAlive(), c.emitsAfterImpact);
}

INSTANTIATE_TEST_SUITE_P(Table, LeftTrailTest,
                         ::testing::Values(LeftTrailCase{0, 0, false}, LeftTrailCase{10, 0, true}, LeftTrailCase{0, 4, true}));

TEST_F(ProjectileTest, SlowTimeLengthensTheLookAhead) {
    wall(0.5f);
    auto* f = projectile({0, 0, 0}, {0, 0, 10});  // 0.2 m per step at normal pace
    frames(1);
    EXPECT_EQ(f->impacts(), 0);
    battle.slowTimeRateSkill = 3;
    f->fixedUpdate();  // one look-ahead: 0.6 m now reaches the face 0.35 m ahead of the sphere
    EXPECT_EQ(f->impacts(), 1);
}

TEST_F(ProjectileTest, EffectProjectileSilencesItsEffectsWhenSoundIsOff) {
    world.services().prefs().setString(game::prefkeys::SoundSetting, "0");
    wall(2);
    auto* plain = projectile({3, 0, 0}, {0, 0, 20});
    auto* effect = projectile<game::EffectProjectile>({0, 0, 0}, {0, 0, 20});
    frames(1);
    EXPECT_FALSE(effect->projectileParticle.instance->getComponent<engine::AudioSource>()->enabled());
    EXPECT_TRUE(plain->projectileParticle.instance->getComponent<engine::AudioSource>()->enabled());
    seconds(0.5f);
    int silenced = 0, playing = 0;
    for (GameObject* r : world.rootObjects())
        if (r->name == "Impact(Clone)") (r->getComponent<engine::AudioSource>()->enabled() ? playing : silenced)++;
    EXPECT_EQ(silenced, 1);
    EXPECT_EQ(playing, 1);
}

class NukeAreaTest : public ProjectileTest {
protected:
    game::BulletNukeArea* nuke() {
        auto* p = world.createObject("NukeAreaBullet(Clone)");
        auto* s = p->addComponent<game::BulletSettings>();
        s->Damage = 40;
        s->AreaDamageDistance = 6;
        auto* n = p->addComponent<game::BulletNukeArea>();
        n->AreaDamageBullet = makeTemplate("AreaDamageNova", [](GameObject& o) {
            auto* held = o.addComponent<game::BulletSettings>();  // values the copy must override
            held->Damage = 1;
            held->AreaDamageDistance = 1;
        });
        return n;
    }
    void touch(game::BulletNukeArea* n, const std::string& tag) {
        auto* o = world.createObject("Thing");
        o->tag = tag;
        engine::Collision c;
        c.gameObject = o;
        n->onCollisionEnter(c);
    }
    int volumes() {
        int n = 0;
        for (GameObject* r : world.rootObjects())
            if (!r->destroyRequested() && r->name == "AreaDamageNova(Clone)") ++n;
        return n;
    }
};

TEST_F(NukeAreaTest, FirstContactWithAnEnemyLeavesOneVolumeWithTheBulletsValues) {
    auto* n = nuke();
    touch(n, "Respawn");
    touch(n, "Respawn");
    ASSERT_EQ(volumes(), 1);
    GameObject* v = named("AreaDamageNova(Clone)");
    auto* s = v->getComponent<game::BulletSettings>();
    EXPECT_EQ(s->Damage, 40);
    EXPECT_EQ(s->AreaDamageDistance, 6);
}

TEST_F(NukeAreaTest, GroundCountsLikeAnEnemy) {
    touch(nuke(), "Map");
    EXPECT_EQ(volumes(), 1);
}

TEST_F(NukeAreaTest, FirstContactWithAnythingElseSpendsTheLatch) {
    auto* n = nuke();
    touch(n, "Untagged");  // a shield, say
    touch(n, "Respawn");
    EXPECT_EQ(volumes(), 0);
    EXPECT_TRUE(n->areaCreated());
}

TEST_F(ProjectileTest, ExplosionEffectGoesHalfASecondAfterItsFirstFrame) {
    auto* e = world.createObject("Nova");
    e->addComponent<game::ExplosionNovaGreenDestroy>();
    engine::Handle<GameObject> h = e;
    frames(1);
    seconds(0.45f);
    EXPECT_TRUE(h);
    seconds(0.1f);
    EXPECT_FALSE(h);
}

TEST_F(ProjectileTest, AreaVolumeLeavingReopensTheSkeletonsLatch) {
    ground();
    game::SkeletonManager* s = nullptr;
    {
        engine::World::BuildScope scope(world);
        auto* o = world.createObject("SwordSkeleton(Clone)");
        o->layer = 9;
        o->transform().setPosition({0, 0.05f, 0});
        o->addComponent<engine::Rigidbody>()->freezeRotation = true;
        auto* body = o->addComponent<engine::CapsuleCollider>();
        body->center = {0, 1, 0};
        o->addComponent<ai::AIAgent>()->StartingHealth = 100;
        s = o->addComponent<game::SkeletonManager>();
    }
    frames(2);
    GameObject* v = world.instantiate(*game::projectileTemplates().areaDamage, {0, 0.5f, 1}, {});
    auto* settings = v->addComponent<game::BulletSettings>();
    settings->Damage = 30;
    settings->AreaDamageDistance = 6;
    engine::Handle<GameObject> volume = v;
    frames(3);
    EXPECT_EQ(s->agent()->CurrentHealth, 70);
    EXPECT_TRUE(s->triggerActive);
    seconds(0.6f);
    EXPECT_FALSE(volume);
    EXPECT_FALSE(s->triggerActive);
    EXPECT_EQ(s->agent()->CurrentHealth, 70);
}

}  // namespace
