// Skeletons as built for the battle: every bone the clips move exists on every kind, each kind is
// told apart by its gear, copies share their meshes (so they batch), and the motion follows the agent.
// The bones are parts of one PosedParts on the skeleton's object, found by their paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "engine/animation/animator.hpp"
#include "engine/animation/baked_clip.hpp"
#include "engine/render/posed_parts.hpp"
#include "engine/render/render_components.hpp"
#include "game/art/skeleton_art.hpp"
#include "game/art/skeleton_meshes.hpp"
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
    // What a skeleton shows: each part its PosedParts draws, by name, where it is drawn now.
    struct Shown {
        std::string name;
        engine::MeshRef mesh;
        engine::Material material;
        engine::Mat4 toWorld;
    };
    static std::vector<Shown> parts(engine::GameObject& o) {
        std::vector<Shown> out;
        auto* figure = o.getComponent<engine::PosedParts>();
        EXPECT_NE(figure, nullptr);
        if (!figure) return out;
        for (size_t i = 0; i < figure->count(); ++i) {
            const engine::PartSpec& s = figure->spec(i);
            if (figure->drawn(i)) out.push_back({s.name, s.mesh, s.material, figure->partToWorld(i)});
        }
        return out;
    }
    static std::set<std::string> names(engine::GameObject& o) {
        std::set<std::string> out;
        for (const Shown& p : parts(o)) out.insert(p.name);
        return out;
    }
    // Gear is baked into its bone's mesh: a kind's look is what each part shows, by the part's name,
    // its vertex count and the sum of its shown colours (in thousandths).
    static std::set<std::tuple<std::string, size_t, long>> looks(engine::GameObject& o) {
        std::set<std::tuple<std::string, size_t, long>> out;
        for (const Shown& p : parts(o)) {
            double sum = 0;
            for (const engine::Color& c : shownColours(p)) sum += c.r + c.g + c.b;
            out.insert({p.name, p.mesh->vertices.size(), std::lround(sum * 1000)});
        }
        return out;
    }
    static Shown renderer(engine::GameObject& o, const char* bonePath) {
        auto* figure = o.getComponent<engine::PosedParts>();
        const int i = figure ? figure->find(bonePath) : -1;
        EXPECT_GE(i, 0) << bonePath;
        if (i < 0) return {bonePath, engine::meshgen::share(engine::Mesh{}), {}, {}};
        const engine::PartSpec& s = figure->spec(static_cast<size_t>(i));
        return {s.name, s.mesh, s.material, figure->partToWorld(static_cast<size_t>(i))};
    }
    // How far the bone's mesh reaches from the bone's origin along its own axes (metres, before scale).
    static float reach(engine::GameObject& o, const char* bonePath) {
        const engine::Bounds b = renderer(o, bonePath).mesh->bounds();
        return std::max({b.max.x, b.max.y, b.max.z, -b.min.x, -b.min.y, -b.min.z});
    }
    // The colours its vertices show: vertex colour times the material's.
    static std::vector<engine::Color> shownColours(const Shown& r) {
        std::vector<engine::Color> out;
        const engine::Color m = r.material.color;
        for (const auto& v : r.mesh->vertices) out.push_back({v.color.r * m.r, v.color.g * m.g, v.color.b * m.b, v.color.a * m.a});
        return out;
    }
    static bool shows(const Shown& r, engine::Color c) {
        for (const engine::Color& s : shownColours(r))
            if (std::abs(s.r - c.r) < 1e-4f && std::abs(s.g - c.g) < 1e-4f && std::abs(s.b - c.b) < 1e-4f &&
                std::abs(s.a - c.a) < 1e-4f)
                return true;
        return false;
    }
};

class EveryKind : public SkeletonArtTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryKind, EveryTrackOfItsClipsFindsItsBone) {
    const auto kind = static_cast<SkeletonNames>(GetParam());
    engine::GameObject& s = skeleton(kind);
    auto controller = game::art::skeletonController(game::art::fightStyle(kind));
    for (const auto& state : controller->states)
        for (const auto& track : state.clip->tracks)
            EXPECT_GE(s.getComponent<engine::PosedParts>()->find(track.path), 0) << state.name << " keys '" << track.path << "'";
}

TEST_P(EveryKind, StandsOnItsFeetAboutOneMetreEightyTall) {
    engine::GameObject& s = skeleton(static_cast<SkeletonNames>(GetParam()));
    frames(1);
    float lo = 1e9f, hi = -1e9f;
    for (const Shown& r : parts(s)) {
        // Raised weapons and their pennants stand over the head on purpose (they are part of the
        // weapon arm's forearm mesh); the body is measured.
        if (r.name == "ForearmR" || r.name == "StaffOrb") continue;
        const engine::Mat4& m = r.toWorld;
        for (const auto& v : r.mesh->vertices) {
            const float y = m.transformPoint(v.position).y;
            lo = std::min(lo, y), hi = std::max(hi, y);
        }
    }
    EXPECT_NEAR(lo, 0, 0.12f);
    EXPECT_GT(hi, 1.6f);
    EXPECT_LT(hi, 2.3f);
}

TEST_P(EveryKind, PartsAreSeparatePiecesThatCopiesShareMeshesFor) {
    const auto kind = static_cast<SkeletonNames>(GetParam());
    engine::GameObject& a = skeleton(kind);
    engine::GameObject& b = skeleton(kind);
    auto pa = parts(a), pb = parts(b);
    ASSERT_EQ(pa.size(), pb.size());
    // Skull, eyes, ribs, pelvis, spine, the limbs (hands and feet ride in their forearms and shins)
    // and the cloth at the hips, each free to fall away.
    EXPECT_GE(pa.size(), 14u);
    for (size_t i = 0; i < pa.size(); ++i) EXPECT_EQ(pa[i].mesh, pb[i].mesh) << pa[i].name;
    // One layout for both, and no object per bone: a horde's skeletons are one object each.
    EXPECT_EQ(a.getComponent<engine::PosedParts>()->layout(), b.getComponent<engine::PosedParts>()->layout());
    EXPECT_EQ(a.transform().childCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind, ::testing::Range(0, game::kSkeletonNameCount),
                         [](const auto& info) { return std::string(game::skeletonNameText(static_cast<SkeletonNames>(info.param))); });

TEST_F(SkeletonArtTest, NoTwoKindsLookAlike) {
    std::vector<std::set<std::tuple<std::string, size_t, long>>> kinds;
    for (int k = 0; k < game::kSkeletonNameCount; ++k) kinds.push_back(looks(skeleton(static_cast<SkeletonNames>(k))));
    for (size_t i = 0; i < kinds.size(); ++i)
        for (size_t j = i + 1; j < kinds.size(); ++j)
            EXPECT_NE(kinds[i], kinds[j]) << game::skeletonNameText(static_cast<SkeletonNames>(i)) << " and "
                                          << game::skeletonNameText(static_cast<SkeletonNames>(j)) << " wear the same gear";
}

// Gear rides in its bone's mesh: a carried weapon reaches far past the bare forearm and hand, a crown above the
// bare skull.
TEST_F(SkeletonArtTest, TheKindsCarryTheirWeapons) {
    namespace bone = game::art::bone;
    engine::GameObject& plain = skeleton(SkeletonNames::StandartSkeleton);
    const float bareArm = reach(plain, bone::kForearmR);
    for (SkeletonNames k : {SkeletonNames::SwordSkeleton, SkeletonNames::SpearSkeleton, SkeletonNames::WizardSkeleton,
                            SkeletonNames::TITAN, SkeletonNames::KING})
        EXPECT_GT(reach(skeleton(k), bone::kForearmR), bareArm + 0.3f) << game::skeletonNameText(k);
    EXPECT_GT(reach(skeleton(SkeletonNames::ArcherSkeleton), bone::kForearmL), reach(plain, bone::kForearmL) + 0.3f);
    EXPECT_TRUE(names(skeleton(SkeletonNames::WizardSkeleton)).count("Robe"));  // hangs from the hips, falls by itself
    EXPECT_GT(renderer(skeleton(SkeletonNames::KING), bone::kHead).mesh->bounds().max.y,
              renderer(plain, bone::kHead).mesh->bounds().max.y);  // the crown
    EXPECT_TRUE(names(skeleton(SkeletonNames::WizardSkeleton)).count("StaffOrb"));  // glows: its own part
}

TEST_F(SkeletonArtTest, BonesTakeTheTintAndGearKeepsItsColour) {
    namespace bone = game::art::bone;
    const engine::Color tint{0.5f, 0.6f, 0.7f, 1};
    engine::GameObject* o = world.createObject("Skeleton");
    game::art::buildSkeletonVisual(*o, SkeletonNames::SwordSkeleton, tint);
    // A bare bone is tinted by its material, so every tint shares its mesh.
    EXPECT_EQ(renderer(*o, bone::kSpine).material.color, tint);
    // The sword arm's forearm shows its hand in the tint and the sword in the sword's own colours.
    const Shown hand = renderer(*o, bone::kForearmR);
    for (const auto& v : game::art::skeleton_mesh::hand()->vertices)
        EXPECT_TRUE(shows(hand, {v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a}));
    for (const auto& v : game::art::skeleton_mesh::sword(0.85f)->vertices) EXPECT_TRUE(shows(hand, v.color));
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
    // The tabard on the ribs and the pennant on the spear.
    EXPECT_TRUE(shows(renderer(*o, game::art::bone::kChest), orange));
    EXPECT_TRUE(shows(renderer(*o, game::art::bone::kForearmR), orange));
    EXPECT_FALSE(shows(renderer(*o, game::art::bone::kHips), orange));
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

// The skeletons are posed from their clips' baked samples: every clip of every fighting style, on
// every bone, stays within half a degree (and a tenth of a millimetre) of its keyed curves.
TEST(SkeletonClipsTest, BakedPosesStayOnTheKeyedCurves) {
    using game::art::FightStyle;
    for (FightStyle style : {FightStyle::Swing, FightStyle::Thrust, FightStyle::Shoot, FightStyle::Cast})
        for (const auto& state : game::art::skeletonController(style)->states) {
            const engine::BakedClip& baked = engine::BakedClip::of(state.clip);
            float worst = 0;
            for (int k = 0; k <= 400; ++k) {
                const float t = state.clip->length * static_cast<float>(k) / 400.0f;
                for (size_t i = 0; i < state.clip->tracks.size(); ++i) {
                    const auto& track = state.clip->tracks[i];
                    engine::PartPose got, want;
                    baked.apply(i, baked.cursor(t), got);
                    if (track.property == engine::TrackProperty::Position) {
                        want.position = engine::sampleKeys(track.keys, t);
                        EXPECT_LT(distance(got.position, want.position), 1e-4f) << state.name << " " << track.path;
                    } else if (track.property == engine::TrackProperty::EulerAngles) {
                        want.setRotation(engine::Quat::euler(engine::sampleKeys(track.keys, t)));
                        worst = std::max(worst, engine::angleBetween(got.rotation(), want.rotation()));
                    }
                }
            }
            EXPECT_LT(worst, 0.5f) << static_cast<int>(style) << " " << state.name;
        }
}

}  // namespace
