// The dances, keyed on the king's rig ("Rig", "Rig/Body", the arms under the body, the legs under the rig).
#include "game/scenes/dancing_figure.hpp"

#include <memory>

#include "engine/core/game_object.hpp"
#include "game/scenes/king_template.hpp"
#include "game/ui/ui_about_us_dancing.hpp"

namespace game::dancer {

namespace {
using engine::AnimationClip;
using engine::TrackProperty;
using engine::Vec3;

// A looping clip of `beats` beats of `beat` seconds; each track's keys repeat its `poses` beat by beat
// and come back to the first at the end, so the loop is seamless.
struct Move {
    const char* path;
    TrackProperty property;
    std::vector<Vec3> poses;
};

engine::AnimationClipRef dance(const char* name, float beat, int beats, const std::vector<Move>& moves) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = beat * static_cast<float>(beats);
    c->loop = true;
    for (const Move& m : moves) {
        auto& keys = c->track(m.path, m.property).keys;
        for (int i = 0; i <= beats; ++i)
            keys.push_back({beat * static_cast<float>(i), m.poses[static_cast<size_t>(i) % m.poses.size()]});
    }
    return c;
}

constexpr float kHips = 0.95f;  // the rig's rest height

engine::AnimationClipRef idle() {
    return dance("DancerIdle", 1, 2,
                 {{"Rig/Body", TrackProperty::Scale, {{1, 1, 1}, {1, 1.02f, 1}}},
                  {"Rig/Body/ArmL", TrackProperty::EulerAngles, {{0, 0, -6}, {0, 0, -10}}},
                  {"Rig/Body/ArmR", TrackProperty::EulerAngles, {{0, 0, 6}, {0, 0, 10}}}});
}

// Both arms wave overhead in turn while the body bounces.
engine::AnimationClipRef armHipHop() {
    return dance("ArmHipHop", 0.3f, 4,
                 {{"Rig", TrackProperty::Position, {{0, kHips, 0}, {0, kHips - 0.08f, 0}}},
                  {"Rig/Body/ArmL", TrackProperty::EulerAngles, {{0, 0, -160}, {0, 0, -120}, {0, 0, -60}, {0, 0, -120}}},
                  {"Rig/Body/ArmR", TrackProperty::EulerAngles, {{0, 0, 60}, {0, 0, 120}, {0, 0, 160}, {0, 0, 120}}}});
}

// Knees bent on every beat, fists pumping forward, the head nodding.
engine::AnimationClipRef hipHop() {
    return dance("HipHop", 0.35f, 4,
                 {{"Rig", TrackProperty::Position, {{0, kHips, 0}, {0, kHips - 0.14f, 0}}},
                  {"Rig/LegL", TrackProperty::EulerAngles, {{0, 0, 0}, {-25, 0, -6}}},
                  {"Rig/LegR", TrackProperty::EulerAngles, {{0, 0, 0}, {-25, 0, 6}}},
                  {"Rig/Body", TrackProperty::EulerAngles, {{0, 0, 0}, {12, 0, 0}}},
                  {"Rig/Body/ArmL", TrackProperty::EulerAngles, {{-80, 0, -10}, {-20, 0, -10}}},
                  {"Rig/Body/ArmR", TrackProperty::EulerAngles, {{-20, 0, 10}, {-80, 0, 10}}}});
}

// Hips swaying side to side, arms out and rolling with them.
engine::AnimationClipRef samba() {
    return dance("Samba", 0.4f, 4,
                 {{"Rig", TrackProperty::Position, {{-0.12f, kHips, 0}, {0, kHips - 0.05f, 0}, {0.12f, kHips, 0}, {0, kHips - 0.05f, 0}}},
                  {"Rig/Body", TrackProperty::EulerAngles, {{0, 0, 10}, {0, 0, 0}, {0, 0, -10}, {0, 0, 0}}},
                  {"Rig/Body/ArmL", TrackProperty::EulerAngles, {{-30, 0, -70}, {-50, 0, -50}, {-30, 0, -30}, {-50, 0, -50}}},
                  {"Rig/Body/ArmR", TrackProperty::EulerAngles, {{-30, 0, 30}, {-50, 0, 50}, {-30, 0, 70}, {-50, 0, 50}}},
                  {"Rig/LegL", TrackProperty::EulerAngles, {{-15, 0, 0}, {0, 0, 0}, {10, 0, 0}, {0, 0, 0}}},
                  {"Rig/LegR", TrackProperty::EulerAngles, {{10, 0, 0}, {0, 0, 0}, {-15, 0, 0}, {0, 0, 0}}}});
}

// The upper body twists one way while the legs twist the other.
engine::AnimationClipRef twist() {
    return dance("Twist", 0.3f, 2,
                 {{"Rig/Body", TrackProperty::EulerAngles, {{0, 35, 0}, {0, -35, 0}}},
                  {"Rig/LegL", TrackProperty::EulerAngles, {{-10, -25, 0}, {-10, 25, 0}}},
                  {"Rig/LegR", TrackProperty::EulerAngles, {{-10, -25, 0}, {-10, 25, 0}}},
                  {"Rig", TrackProperty::Position, {{0, kHips - 0.1f, 0}, {0, kHips - 0.1f, 0}}},
                  {"Rig/Body/ArmL", TrackProperty::EulerAngles, {{-60, 0, -40}, {-60, 0, -40}}},
                  {"Rig/Body/ArmR", TrackProperty::EulerAngles, {{-60, 0, 40}, {-60, 0, 40}}}});
}
}  // namespace

engine::AnimatorControllerRef controller() {
    static const engine::AnimatorControllerRef shared = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "Dancer";
        c->states = {{"Idle", idle(), 1, ""},
                     {"ArmHipHop", armHipHop(), 1, ""},
                     {"HipHop", hipHop(), 1, ""},
                     {"Samba", samba(), 1, ""},
                     {"Twist", twist(), 1, ""}};
        for (const char* d : {"ArmHipHop", "HipHop", "Samba", "Twist"}) c->transitions.push_back({"", d, d});
        c->defaultState = "Idle";
        return c;
    }();
    return shared;
}

engine::TemplateRef makeTemplate(std::vector<bool> danceSelect) {
    auto t = std::make_shared<engine::Template>();
    t->name = "DancingFigure";
    t->build = [danceSelect](engine::GameObject& root) {
        // The king's rig and dress, his animator given the dances instead of his entrance.
        king::makeTemplate()->build(root);
        if (auto* anim = root.getComponent<engine::Animator>()) anim->controller = controller();
        root.addComponent<UIAboutUsDancing>()->danceSelect = danceSelect;
    };
    return t;
}

}  // namespace game::dancer
