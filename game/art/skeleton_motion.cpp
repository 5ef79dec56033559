// Skeleton clips keyed by hand, and their playback from the agent.
#include "game/art/skeleton_motion.hpp"

#include <map>
#include <memory>

#include "engine/core/game_object.hpp"
#include "engine/render/posed_parts.hpp"
#include "game/art/mesh_kit.hpp"
#include "game/art/skeleton_art.hpp"
#include "game/core/prefetch_order.hpp"
#include "packages/ai/ai_agent.hpp"

namespace game::art {

namespace {
using engine::AnimationClip;
using engine::TrackProperty;
using engine::Vec3;

// The arm's rest pose (outward roll, bent elbow) plus a swing, as Euler keys.
Vec3 armL(float pitch, float roll = 0) { return {pitch, 0, -rest::kArmRoll + roll}; }
Vec3 armR(float pitch, float roll = 0) { return {pitch, 0, rest::kArmRoll + roll}; }

void keys(AnimationClip& c, const char* path, TrackProperty prop, std::initializer_list<engine::Vec3Key> k) {
    c.track(path, prop).keys = k;
}

// Shambling walk, one stride per second: legs swing, knees fold on the forward swing, arms swing
// against the legs, the body bobs twice and twists a little.
std::shared_ptr<AnimationClip> walk(FightStyle style) {
    auto c = std::make_shared<AnimationClip>();
    c->name = "SkeletonWalk";
    c->length = 1;
    c->loop = true;
    const Vec3 hip = rest::kHips;
    keys(*c, bone::kHips, TrackProperty::Position,
         {{0, hip}, {0.25f, hip + Vec3{0, 0.035f, 0}}, {0.5f, hip}, {0.75f, hip + Vec3{0, 0.035f, 0}}, {1, hip}});
    keys(*c, bone::kThighL, TrackProperty::EulerAngles, {{0, {-28, 0, 0}}, {0.5f, {22, 0, 0}}, {1, {-28, 0, 0}}});
    keys(*c, bone::kThighR, TrackProperty::EulerAngles, {{0, {22, 0, 0}}, {0.5f, {-28, 0, 0}}, {1, {22, 0, 0}}});
    keys(*c, bone::kShinL, TrackProperty::EulerAngles,
         {{0, {8, 0, 0}}, {0.5f, {12, 0, 0}}, {0.75f, {58, 0, 0}}, {1, {8, 0, 0}}});
    keys(*c, bone::kShinR, TrackProperty::EulerAngles,
         {{0, {12, 0, 0}}, {0.25f, {58, 0, 0}}, {0.5f, {8, 0, 0}}, {1, {12, 0, 0}}});
    keys(*c, bone::kSpine, TrackProperty::EulerAngles, {{0, {10, 0, 0}}, {0.5f, {12, 0, 0}}, {1, {10, 0, 0}}});
    keys(*c, bone::kChest, TrackProperty::EulerAngles, {{0, {0, 7, 0}}, {0.5f, {0, -7, 0}}, {1, {0, 7, 0}}});
    keys(*c, bone::kHead, TrackProperty::EulerAngles, {{0, {-8, -5, 0}}, {0.5f, {-4, 5, 3}}, {1, {-8, -5, 0}}});
    // Armed hands keep their weapon forward; free arms swing.
    const bool bow = style == FightStyle::Shoot;
    keys(*c, bone::kUpperArmL, TrackProperty::EulerAngles,
         {{0, armL(bow ? -10 : 22)}, {0.5f, armL(bow ? -18 : -22)}, {1, armL(bow ? -10 : 22)}});
    keys(*c, bone::kUpperArmR, TrackProperty::EulerAngles,
         {{0, armR(style == FightStyle::Swing ? -30 : -14)}, {0.5f, armR(style == FightStyle::Swing ? -10 : -4)},
          {1, armR(style == FightStyle::Swing ? -30 : -14)}});
    keys(*c, bone::kForearmL, TrackProperty::EulerAngles, {{0, {rest::kElbow - 10, 0, 0}}});
    keys(*c, bone::kForearmR, TrackProperty::EulerAngles,
         {{0, {style == FightStyle::Thrust ? -55.0f : rest::kElbow - 20, 0, 0}}});
    return c;
}

// Standing in reach: a slow sway with the weapon up.
std::shared_ptr<AnimationClip> ready(FightStyle style) {
    auto c = std::make_shared<AnimationClip>();
    c->name = "SkeletonReady";
    c->length = 2;
    c->loop = true;
    const Vec3 hip = rest::kHips;
    keys(*c, bone::kHips, TrackProperty::Position, {{0, hip}, {1, hip + Vec3{0, -0.02f, 0}}, {2, hip}});
    keys(*c, bone::kThighL, TrackProperty::EulerAngles, {{0, {-12, 0, -4}}});
    keys(*c, bone::kThighR, TrackProperty::EulerAngles, {{0, {8, 0, 4}}});
    keys(*c, bone::kShinL, TrackProperty::EulerAngles, {{0, {14, 0, 0}}});
    keys(*c, bone::kShinR, TrackProperty::EulerAngles, {{0, {10, 0, 0}}});
    keys(*c, bone::kSpine, TrackProperty::EulerAngles, {{0, {12, 0, 0}}, {1, {15, 0, 0}}, {2, {12, 0, 0}}});
    keys(*c, bone::kChest, TrackProperty::EulerAngles, {{0, {0, -4, 0}}, {1, {0, 4, 0}}, {2, {0, -4, 0}}});
    keys(*c, bone::kHead, TrackProperty::EulerAngles, {{0, {-12, 0, 0}}, {1, {-8, 0, -4}}, {2, {-12, 0, 0}}});
    const float armUp = style == FightStyle::Cast ? -60.0f : style == FightStyle::Shoot ? -70.0f : -40.0f;
    keys(*c, bone::kUpperArmR, TrackProperty::EulerAngles, {{0, armR(armUp)}, {1, armR(armUp - 5)}, {2, armR(armUp)}});
    keys(*c, bone::kForearmR, TrackProperty::EulerAngles, {{0, {-40, 0, 0}}});
    keys(*c, bone::kUpperArmL, TrackProperty::EulerAngles,
         {{0, armL(style == FightStyle::Shoot ? -80.0f : 10.0f)}, {2, armL(style == FightStyle::Shoot ? -80.0f : 10.0f)}});
    keys(*c, bone::kForearmL, TrackProperty::EulerAngles, {{0, {style == FightStyle::Shoot ? -5.0f : -20.0f, 0, 0}}});
    return c;
}

std::shared_ptr<AnimationClip> attack(FightStyle style) {
    auto c = std::make_shared<AnimationClip>();
    c->name = "SkeletonAttack";
    c->length = 0.8f;
    const Vec3 hip = rest::kHips;
    keys(*c, bone::kHips, TrackProperty::Position, {{0, hip}, {0.45f, hip + Vec3{0, -0.04f, 0.06f}}, {0.8f, hip}});
    keys(*c, bone::kThighL, TrackProperty::EulerAngles, {{0, {-12, 0, -4}}, {0.45f, {-30, 0, -4}}, {0.8f, {-12, 0, -4}}});
    keys(*c, bone::kThighR, TrackProperty::EulerAngles, {{0, {8, 0, 4}}, {0.45f, {18, 0, 4}}, {0.8f, {8, 0, 4}}});
    keys(*c, bone::kShinL, TrackProperty::EulerAngles, {{0, {14, 0, 0}}, {0.45f, {30, 0, 0}}, {0.8f, {14, 0, 0}}});
    switch (style) {
        case FightStyle::Swing:
            // Wind up over the shoulder, then cut down across the body.
            keys(*c, bone::kUpperArmR, TrackProperty::EulerAngles,
                 {{0, armR(-40)}, {0.3f, armR(-165, 10)}, {0.45f, armR(-60, -20)}, {0.6f, armR(-20, -25)}, {0.8f, armR(-40)}});
            keys(*c, bone::kForearmR, TrackProperty::EulerAngles, {{0, {-40, 0, 0}}, {0.3f, {-30, 0, 0}}, {0.5f, {-5, 0, 0}}, {0.8f, {-40, 0, 0}}});
            keys(*c, bone::kChest, TrackProperty::EulerAngles, {{0, {0, 0, 0}}, {0.3f, {-8, -22, 0}}, {0.5f, {10, 25, 0}}, {0.8f, {0, 0, 0}}});
            break;
        case FightStyle::Thrust:
            keys(*c, bone::kUpperArmR, TrackProperty::EulerAngles,
                 {{0, armR(-40)}, {0.3f, armR(-30)}, {0.45f, armR(-85)}, {0.6f, armR(-80)}, {0.8f, armR(-40)}});
            keys(*c, bone::kForearmR, TrackProperty::EulerAngles, {{0, {-40, 0, 0}}, {0.3f, {-80, 0, 0}}, {0.45f, {-5, 0, 0}}, {0.8f, {-40, 0, 0}}});
            keys(*c, bone::kChest, TrackProperty::EulerAngles, {{0, {0, 0, 0}}, {0.3f, {-5, 15, 0}}, {0.45f, {15, -10, 0}}, {0.8f, {0, 0, 0}}});
            break;
        case FightStyle::Shoot:
            // Bow arm held out; the string hand draws back to the jaw and lets go.
            keys(*c, bone::kUpperArmL, TrackProperty::EulerAngles, {{0, armL(-85)}, {0.8f, armL(-85)}});
            keys(*c, bone::kForearmL, TrackProperty::EulerAngles, {{0, {-5, 0, 0}}});
            keys(*c, bone::kUpperArmR, TrackProperty::EulerAngles,
                 {{0, armR(-70)}, {0.4f, armR(-88, -25)}, {0.5f, armR(-80, -30)}, {0.8f, armR(-70)}});
            keys(*c, bone::kForearmR, TrackProperty::EulerAngles, {{0, {-40, 0, 0}}, {0.4f, {-130, 0, 0}}, {0.5f, {-60, 0, 0}}, {0.8f, {-40, 0, 0}}});
            keys(*c, bone::kChest, TrackProperty::EulerAngles, {{0, {0, 0, 0}}, {0.4f, {0, 25, 0}}, {0.8f, {0, 0, 0}}});
            break;
        case FightStyle::Cast:
            // The staff goes high, then points at the target.
            keys(*c, bone::kUpperArmR, TrackProperty::EulerAngles,
                 {{0, armR(-60)}, {0.35f, armR(-170)}, {0.5f, armR(-95)}, {0.8f, armR(-60)}});
            keys(*c, bone::kForearmR, TrackProperty::EulerAngles, {{0, {-40, 0, 0}}, {0.35f, {-10, 0, 0}}, {0.8f, {-40, 0, 0}}});
            keys(*c, bone::kUpperArmL, TrackProperty::EulerAngles, {{0, armL(10)}, {0.35f, armL(-120, -20)}, {0.5f, armL(-70)}, {0.8f, armL(10)}});
            keys(*c, bone::kChest, TrackProperty::EulerAngles, {{0, {0, 0, 0}}, {0.35f, {-18, 0, 0}}, {0.5f, {12, 0, 0}}, {0.8f, {0, 0, 0}}});
            keys(*c, bone::kHead, TrackProperty::EulerAngles, {{0, {-12, 0, 0}}, {0.35f, {-30, 0, 0}}, {0.8f, {-12, 0, 0}}});
            break;
    }
    return c;
}

// Knocked back: chest and head snap back, arms fly out, then recover.
std::shared_ptr<AnimationClip> hit() {
    auto c = std::make_shared<AnimationClip>();
    c->name = "SkeletonHit";
    c->length = 0.35f;
    const Vec3 hip = rest::kHips;
    keys(*c, bone::kHips, TrackProperty::Position, {{0, hip}, {0.1f, hip + Vec3{0, 0.02f, -0.08f}}, {0.35f, hip}});
    keys(*c, bone::kSpine, TrackProperty::EulerAngles, {{0, {10, 0, 0}}, {0.1f, {-18, 0, 0}}, {0.35f, {10, 0, 0}}});
    keys(*c, bone::kChest, TrackProperty::EulerAngles, {{0, {0, 0, 0}}, {0.1f, {-14, 10, 0}}, {0.35f, {0, 0, 0}}});
    keys(*c, bone::kHead, TrackProperty::EulerAngles, {{0, {-8, 0, 0}}, {0.1f, {-35, 0, 12}}, {0.35f, {-8, 0, 0}}});
    keys(*c, bone::kUpperArmL, TrackProperty::EulerAngles, {{0, armL(0)}, {0.1f, armL(-40, -35)}, {0.35f, armL(0)}});
    keys(*c, bone::kUpperArmR, TrackProperty::EulerAngles, {{0, armR(-30)}, {0.1f, armR(-60, 35)}, {0.35f, armR(-30)}});
    return c;
}

uint32_t phaseCounter() {
    static uint32_t n = 0;
    return n++;
}
}  // namespace

namespace {
// The motions in the order they run, so that each reads the agent of one a few places on ahead.
PrefetchOrder& motionOrder() {
    // Never destroyed: a world torn down during the program's exit still unlists its motions here.
    static auto* order = new PrefetchOrder;
    return *order;
}
}  // namespace

FightStyle fightStyle(SkeletonNames kind) {
    switch (kind) {
        case SkeletonNames::SpearSkeleton:
        case SkeletonNames::SpearAndShieldSkeleton: return FightStyle::Thrust;
        case SkeletonNames::ArcherSkeleton: return FightStyle::Shoot;
        case SkeletonNames::WizardSkeleton: return FightStyle::Cast;
        default: return FightStyle::Swing;
    }
}

engine::AnimatorControllerRef skeletonController(FightStyle style) {
    static std::map<FightStyle, engine::AnimatorControllerRef> made;
    auto it = made.find(style);
    if (it != made.end()) return it->second;
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = "Skeleton";
    c->states = {{"Walk", walk(style), 1, ""}, {"Ready", ready(style), 1, ""}, {"Attack", attack(style), 1, "Ready"},
                 {"Hit", hit(), 1, "Ready"}};
    c->defaultState = "Walk";
    return made[style] = c;
}

// A world torn down skips the hooks; the order must still never hold a dead motion.
SkeletonMotion::~SkeletonMotion() { motionOrder().remove(listed_); }

void SkeletonMotion::onDestroy() { motionOrder().remove(listed_); }

void SkeletonMotion::start() {
    agent_ = gameObject().getComponent<ai::AIAgent>();
    animator_ = gameObject().getComponent<engine::Animator>();
    if (const ai::AIAgent* agent = agent_.get()) {
        PrefetchOrder::Places places;
        places.at[0] = agent->stateAddress();
        places.at[1] = &agent->WalkSpeed;
        // The animator a few on looks at its object's place and poses its figure before its motion
        // runs: the place and the figure's pose list are read ahead with the agent.
        places.at[2] = transform().positionAddress();
        if (const engine::PosedParts* figure = gameObject().getComponent<engine::PosedParts>())
            places.at[3] = figure->posesAddress();
        places.handles[0] = agent_.id();
        places.handles[1] = animator_.id();
        motionOrder().add(listed_, places);
    }
    if (engine::Animator* anim = animator_.get()) anim->play("Walk", walkPhase);
    // The parts come loose inside the death call; a pose applied after that would pull them back
    // to the skeleton's old place, so the animator stops at once rather than at the next update.
    if (ai::AIAgent* agent = agent_.get()) {
        engine::Handle<engine::Animator> anim = animator_;
        agent->onDeath.addListener([anim] {
            if (anim) anim->setEnabled(false);
        });
    }
}

void SkeletonMotion::update() {
    motionOrder().prefetchAfter(listed_);
    engine::Animator* anim = animator_.get();
    ai::AIAgent* agent = agent_.get();
    if (!anim || !agent) return;
    const auto state = agent->state();
    if (state == ai::AIAgent::State::Dead) {
        // The bones are loose now; the physics moves them.
        anim->setEnabled(false);
        return;
    }
    const float pace = state == ai::AIAgent::State::Walking ? std::max(agent->WalkSpeed, 0.3f) / kWalkClipSpeed : 1.0f;
    if (agent->attacksMade() == attacks_ && static_cast<int>(state) == state_) {
        anim->speed = pace;  // the common frame: nothing to start, the stride follows the pace
        return;
    }
    std::string want = playing_;
    if (agent->attacksMade() != attacks_) {
        // Every blow plays the swing from its start, also one that comes while the last still plays.
        attacks_ = agent->attacksMade();
        want = "Attack";
        anim->play(want);
    } else if (static_cast<int>(state) != state_) {
        want = state == ai::AIAgent::State::Walking ? "Walk" : state == ai::AIAgent::State::Hit ? "Hit" : "Ready";
        // A swing in progress ends on its own (into "Ready"); a state already playing goes on.
        const bool swinging = want == "Ready" && anim->currentState() == "Attack";
        if (!swinging && anim->currentState() != want) anim->play(want);
    }
    state_ = static_cast<int>(state);
    playing_ = want;
    anim->speed = pace;
}

void SkeletonMotion::reflect(engine::Reflector& r) {
    std::string s = playing_;
    r.field("playing", s);
}

void addSkeletonMotion(engine::GameObject& root, SkeletonNames kind) {
    auto* anim = root.addComponent<engine::Animator>();
    anim->controller = skeletonController(fightStyle(kind));
    // Each skeleton starts its stride at its own point, from a counter rather than the game's random
    // stream, so art never changes a seeded battle.
    root.addComponent<SkeletonMotion>()->walkPhase = hash01(static_cast<int>(phaseCounter()), 17) * 0.99f;
}

}  // namespace game::art
