// Building the king: rig parts by name, components, and the idle, entrance and walk clips.
#include "game/scenes/king_template.hpp"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "game/art/king_art.hpp"
#include "game/art/near_lens_fade.hpp"
#include "game/menu/item_manager.hpp"
#include "game/menu/king_controller.hpp"

namespace game::king {

namespace {
using engine::TrackProperty;
using engine::Vec3;

engine::GameObject& part(engine::GameObject& parent, std::string name, Vec3 localPosition) {
    engine::GameObject* o = parent.world().createObject(std::move(name), &parent.transform());
    o->transform().setLocalPosition(localPosition);
    return *o;
}

// A leg or arm swing: pitch `amplitude` degrees forward and back, one stride every `period` seconds,
// from `from` to `to` seconds; `phase` 0.5 swings opposite.
void swing(engine::AnimationClip& clip, const char* path, float from, float to, float period, float amplitude,
           float phase, Vec3 rest = {}) {
    auto& track = clip.track(path, TrackProperty::EulerAngles);
    const float quarter = period / 4;
    for (int i = 0; from + static_cast<float>(i) * quarter <= to + 1e-4f; ++i) {
        static constexpr float kShape[4] = {0, 1, 0, -1};
        int k = (i + static_cast<int>(phase * 4)) % 4;
        track.keys.push_back({from + static_cast<float>(i) * quarter, rest + Vec3{amplitude * kShape[k], 0, 0}});
    }
}

engine::AnimationClipRef idleClip() {
    auto c = std::make_shared<engine::AnimationClip>();
    c->name = "KingIdle";
    c->length = 2;
    c->loop = true;
    c->track("Rig/Body", TrackProperty::Scale).keys = {{0, {1, 1, 1}}, {1, {1, 1.02f, 1}}, {2, {1, 1, 1}}};
    c->track("Rig/Body/ArmL", TrackProperty::EulerAngles).keys = {{0, {0, 0, -6}}, {1, {0, 0, -10}}, {2, {0, 0, -6}}};
    c->track("Rig/Body/ArmR", TrackProperty::EulerAngles).keys = {{0, {0, 0, 6}}, {1, {0, 0, 10}}, {2, {0, 0, 6}}};
    return c;
}

engine::AnimationClipRef entranceClip() {
    auto c = std::make_shared<engine::AnimationClip>();
    c->name = "KingEntrance";
    c->length = kEntranceLength;
    // A salute with the sword arm while he turns, then the sword comes down as he walks off.
    c->track("Rig/Body/ArmR", TrackProperty::EulerAngles).keys = {
        {0, {0, 0, 6}}, {kRotateAt, {-80, 0, 10}}, {kSwordAt, {-80, 0, 10}}, {kSwordAt + 0.4f, {-20, 0, 6}}};
    c->track("Rig/Body", TrackProperty::Scale).keys = {{0, {1, 1, 1}}};
    swing(*c, "Rig/LegL", kRotateAt, kEntranceLength, 1, 25, 0);
    swing(*c, "Rig/LegR", kRotateAt, kEntranceLength, 1, 25, 0.5f);
    swing(*c, "Rig/Body/ArmL", kRotateAt, kEntranceLength, 1, 15, 0.5f, {0, 0, -6});
    c->event(kRotateAt, "KingRotate");
    c->event(kSwordAt, "DeactiveSword");
    c->event(kCameraMoveAt, "CameraMoveStart");
    c->event(kSpawnAt, "SpawnStart");
    return c;
}

engine::AnimationClipRef walkClip() {
    auto c = std::make_shared<engine::AnimationClip>();
    c->name = "KingWalk";
    c->length = 1;
    c->loop = true;
    swing(*c, "Rig/LegL", 0, 1, 1, 25, 0);
    swing(*c, "Rig/LegR", 0, 1, 1, 25, 0.5f);
    swing(*c, "Rig/Body/ArmL", 0, 1, 1, 15, 0.5f, {0, 0, -6});
    c->track("Rig/Body/ArmR", TrackProperty::EulerAngles).keys = {{0, {-20, 0, 6}}};
    return c;
}
}  // namespace

engine::AnimatorControllerRef controller() {
    static const engine::AnimatorControllerRef shared = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->name = "King";
        c->states = {{"Idle", idleClip(), 1, ""}, {"Entrance", entranceClip(), 1, "Walk"}, {"Walk", walkClip(), 1, ""}};
        c->transitions = {{"Idle", "Play", "Entrance"}};
        c->defaultState = "Idle";
        return c;
    }();
    return shared;
}

engine::TemplateRef makeTemplate() {
    auto t = std::make_shared<engine::Template>();
    t->name = "King";
    t->build = [](engine::GameObject& root) {
        engine::GameObject& rig = part(root, "Rig", {0, 0.95f, 0});
        engine::GameObject& body = part(rig, "Body", {0, 0, 0});
        engine::GameObject& head = part(body, "Head", {0, 1.05f, 0});
        engine::GameObject& crown = part(head, "Crown", {});
        engine::GameObject& helm = part(head, "Helm", {});
        part(body, "ArmL", {-0.5f, 0.95f, 0});
        engine::GameObject& armR = part(body, "ArmR", {0.5f, 0.95f, 0});
        engine::GameObject& sword1 = part(armR, "Sword1", {0, -0.75f, 0});
        engine::GameObject& sword2 = part(body, "Sword2", {0.3f, 0.35f, -0.3f});
        engine::GameObject& cloakDynamic = part(body, "CloakDynamic", {0, 0.8f, -0.28f});
        engine::GameObject& cloakStatic = part(body, "CloakStatic", {0, 0.8f, -0.28f});
        part(rig, "LegL", {-0.2f, 0, 0});
        part(rig, "LegR", {0.2f, 0, 0});
        sword1.setActive(false);  // in the scabbard until the entrance draws it
        art::dressKing(root);

        auto* anim = root.addComponent<engine::Animator>();
        anim->controller = controller();
        auto* kc = root.addComponent<KingController>();
        // He walks on down the middle lane into the middle spawn point's circle (about 40 m out by
        // his removal) and fades there, so the battle view never shows him vanish in the open.
        kc->WalkDistance = kExitWalkDistance;
        root.addComponent<art::KingExitFade>();
        kc->Sword1 = &sword1;
        kc->Sword2 = &sword2;
        kc->cloakDinamic = {&cloakDynamic};
        kc->cloakStatic = {&cloakStatic};
        auto* items = root.addComponent<ItemManager>();
        items->itemSet = {{"Crown", {&crown}}, {"Helm", {&helm}}};
    };
    return t;
}

}  // namespace game::king
