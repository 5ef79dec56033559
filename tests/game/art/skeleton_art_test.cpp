// Skeletons as built for the battle: every bone the clips move exists on every kind, each kind is
// told apart by its gear, copies share their meshes (so they batch), and the motion follows the agent.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/animation/animator.hpp"
#include "engine/render/render_components.hpp"
#include "game/art/skeleton_art.hpp"
#include "game/art/skeleton_motion.hpp"
#include "packages/ai/ai_agent.hpp"
#include "packages/hud/hud_marker.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

using game::SkeletonNames;

class SkeletonArtTest : public testing_support::WorldTest {
protected:
    engine::GameObject& skeleton(SkeletonNames kind) {
        engine::GameObject* o = world.createObject("Skeleton");
        game::art::buildSkeletonVisual(*o, kind, {0.9f, 0.88f, 0.8f, 1});
        return *o;
    }
    static std::vector<engine::MeshRenderer*> parts(engine::GameObject& o) {
        std::vector<engine::MeshRenderer*> out;
        o.getComponentsInChildren(out, true);
        return out;
    }
    static std::set<std::string> names(engine::GameObject& o) {
        std::set<std::string> out;
        for (auto* r : parts(o)) out.insert(r->gameObject().name);
        return out;
    }
};

class EveryKind : public SkeletonArtTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryKind, EveryTrackOfItsClipsFindsItsBone) {
    const auto kind = static_cast<SkeletonNames>(GetParam());
    engine::GameObject& s = skeleton(kind);
    auto controller = game::art::skeletonController(game::art::fightStyle(kind));
    for (const auto& state : controller->states)
        for (const auto& track : state.clip->tracks)
            EXPECT_NE(s.transform().find(track.path), nullptr) << state.name << " keys '" << track.path << "'";
}

TEST_P(EveryKind, StandsOnItsFeetAboutOneMetreEightyTall) {
    engine::GameObject& s = skeleton(static_cast<SkeletonNames>(GetParam()));
    frames(1);
    float lo = 1e9f, hi = -1e9f;
    for (auto* r : parts(s)) {
        // Raised weapons and their pennants stand over the head on purpose; the body is measured.
        const std::string& n = r->gameObject().name;
        if (n == "Spear" || n == "Pennant" || n == "Axe" || n == "Staff" || n == "StaffOrb") continue;
        const engine::Mat4 m = r->transform().localToWorldMatrix();
        for (const auto& v : r->mesh->vertices) {
            const float y = m.transformPoint(v.position).y;
            lo = std::min(lo, y), hi = std::max(hi, y);
        }
    }
    EXPECT_NEAR(lo, 0, 0.12f);
    EXPECT_GT(hi, 1.6f);
    EXPECT_LT(hi, 2.3f);
}

TEST_P(EveryKind, PartsAreSeparateObjectsThatCopiesShareMeshesFor) {
    const auto kind = static_cast<SkeletonNames>(GetParam());
    engine::GameObject& a = skeleton(kind);
    engine::GameObject& b = skeleton(kind);
    auto pa = parts(a), pb = parts(b);
    ASSERT_EQ(pa.size(), pb.size());
    EXPECT_GE(pa.size(), 15u);  // skull, ribs, pelvis, spine and the limbs, each free to fall away
    for (size_t i = 0; i < pa.size(); ++i) EXPECT_EQ(pa[i]->mesh, pb[i]->mesh) << pa[i]->gameObject().name;
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind, ::testing::Range(0, game::kSkeletonNameCount),
                         [](const auto& info) { return std::string(game::skeletonNameText(static_cast<SkeletonNames>(info.param))); });

TEST_F(SkeletonArtTest, NoTwoKindsLookAlike) {
    std::vector<std::set<std::string>> looks;
    for (int k = 0; k < game::kSkeletonNameCount; ++k) looks.push_back(names(skeleton(static_cast<SkeletonNames>(k))));
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j)
            EXPECT_NE(looks[i], looks[j]) << game::skeletonNameText(static_cast<SkeletonNames>(i)) << " and "
                                          << game::skeletonNameText(static_cast<SkeletonNames>(j)) << " wear the same gear";
}

TEST_F(SkeletonArtTest, TheKindsCarryTheirWeapons) {
    EXPECT_TRUE(names(skeleton(SkeletonNames::SwordSkeleton)).count("Sword"));
    EXPECT_TRUE(names(skeleton(SkeletonNames::SpearSkeleton)).count("Spear"));
    EXPECT_TRUE(names(skeleton(SkeletonNames::ArcherSkeleton)).count("Bow"));
    EXPECT_TRUE(names(skeleton(SkeletonNames::WizardSkeleton)).count("Staff"));
    EXPECT_TRUE(names(skeleton(SkeletonNames::WizardSkeleton)).count("Robe"));
    EXPECT_TRUE(names(skeleton(SkeletonNames::KING)).count("Crown"));
}

TEST_F(SkeletonArtTest, BonesTakeTheTintAndGearKeepsItsColour) {
    engine::GameObject* o = world.createObject("Skeleton");
    game::art::buildSkeletonVisual(*o, SkeletonNames::SwordSkeleton, {0.5f, 0.6f, 0.7f, 1});
    for (auto* r : parts(*o)) {
        const std::string& n = r->gameObject().name;
        if (n == "Sword") {
            EXPECT_EQ(r->material.color, (engine::Color{1, 1, 1, 1}));
        } else if (n == "Hips") {
            EXPECT_EQ(r->material.color, (engine::Color{0.5f, 0.6f, 0.7f, 1}));
        }
    }
}

// One colour per kind, far enough from every other kind's to name it at a glance (and from bone
// white, which the plain kind wears); the kind's marker and its marks carry it.
TEST_F(SkeletonArtTest, EachKindHasItsOwnColourOnItsMarksAndItsMarker) {
    for (int i = 0; i < game::kSkeletonNameCount; ++i)
        for (int j = i + 1; j < game::kSkeletonNameCount; ++j) {
            const engine::Color a = game::art::kindColor(static_cast<SkeletonNames>(i));
            const engine::Color b = game::art::kindColor(static_cast<SkeletonNames>(j));
            const float apart = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            EXPECT_GT(apart, 0.3f) << game::skeletonNameText(static_cast<SkeletonNames>(i)) << " and "
                                   << game::skeletonNameText(static_cast<SkeletonNames>(j));
        }
    engine::GameObject* o = world.createObject("Skeleton");
    auto* marker = o->addComponent<hud::HudMarker>();
    game::art::buildSkeletonVisual(*o, SkeletonNames::SpearSkeleton, {0.9f, 0.88f, 0.8f, 1});
    const engine::Color orange = game::art::kindColor(SkeletonNames::SpearSkeleton);
    EXPECT_EQ(marker->color, orange);
    int marks = 0;
    for (auto* r : parts(*o))
        if (r->gameObject().name == "Tabard" || r->gameObject().name == "Pennant") marks += r->material.color == orange;
    EXPECT_EQ(marks, 2);
}

class SkeletonMotionTest : public SkeletonArtTest {
protected:
    SkeletonMotionTest() {
        target = world.createObject("Player");
        target->transform().setPosition({0, 0, 50});
        body = world.createObject("Skeleton");
        agent = body->addComponent<ai::AIAgent>();
        agent->Target = target;
        agent->StartingHealth = 30;
        game::art::buildSkeletonVisual(*body, SkeletonNames::SwordSkeleton, {1, 1, 1, 1});
        animator = body->getComponent<engine::Animator>();
    }
    engine::GameObject* target;
    engine::GameObject* body;
    ai::AIAgent* agent;
    engine::Animator* animator;
};

TEST_F(SkeletonMotionTest, WalksThenStaggersWhenHitThenFallsStillAtDeath) {
    frames(3);
    EXPECT_EQ(animator->currentState(), "Walk");
    agent->Damage(5, std::nullopt, nullptr, 0);
    frames(2);
    EXPECT_EQ(animator->currentState(), "Hit");
    frames(40);
    EXPECT_EQ(animator->currentState(), "Walk");
    agent->Damage(100, std::nullopt, nullptr, 0);
    frames(2);
    EXPECT_FALSE(animator->enabled());  // the loose bones belong to the physics now
}

TEST_F(SkeletonMotionTest, LooseBonesAreNotPosedAfterDeath) {
    body->transform().setPosition({5, 0, 5});
    frames(3);
    agent->Damage(100, std::nullopt, nullptr, 0);  // the parts fall apart inside this call
    EXPECT_FALSE(animator->enabled());
    engine::GameObject* hips = nullptr;
    for (auto& part : agent->parts())
        if (part && part->name == "Hips") hips = part.get();
    ASSERT_NE(hips, nullptr);
    frames(1);
    // Still where the skeleton stood, not at the animation's local place near the world's origin.
    EXPECT_GT(hips->transform().position().x, 4);
}

TEST_F(SkeletonMotionTest, SwingsAtEveryAttack) {
    target->transform().setPosition({0, 0, 1});  // in reach
    agent->AttackWindup = 0.1f;
    agent->AttackInterval = 0.5f;  // faster than the swing clip: each blow restarts it
    int swings = 0;
    std::string last;
    float lastTime = 0;
    for (int i = 0; i < 150; ++i) {
        frames(1);
        const bool attacking = animator->currentState() == "Attack";
        if (attacking && (last != "Attack" || animator->clipTime() < lastTime)) ++swings;
        last = animator->currentState();
        lastTime = animator->clipTime();
    }
    EXPECT_GE(agent->attacksMade(), 3);
    EXPECT_EQ(swings, agent->attacksMade());
}

TEST_F(SkeletonMotionTest, CrowdsDoNotWalkInStep) {
    engine::GameObject* other = world.createObject("Other");
    other->addComponent<ai::AIAgent>()->Target = target;
    game::art::buildSkeletonVisual(*other, SkeletonNames::SwordSkeleton, {1, 1, 1, 1});
    frames(2);
    EXPECT_NE(animator->clipTime(), other->getComponent<engine::Animator>()->clipTime());
}

}  // namespace
