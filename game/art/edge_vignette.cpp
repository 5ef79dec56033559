// Blows on the player turned into edge glows over the view.
#include "game/art/edge_vignette.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/math/mathf.hpp"
#include "engine/render/render_components.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/art/sprite_names.hpp"
#include "game/core/battle_manager.hpp"
#include "packages/ai/player_damage.hpp"

namespace game::art {

namespace {
constexpr float kGlowDepth = 300;  // canvas units the glow reaches in from its edge
constexpr const char* kEdgeNames[3] = {"EdgeGlowLeft", "EdgeGlowRight", "EdgeGlowBottom"};
constexpr const char* kEdgeSprites[3] = {sprite::kEdgeGlowLeft, sprite::kEdgeGlowRight, sprite::kEdgeGlowBottom};

// Half the horizontal view angle of the main camera, degrees; a portrait phone's when there is none.
float halfViewDegrees(const engine::Camera* cam) {
    if (!cam) return 18;
    const float halfV = 0.5f * cam->fieldOfView * engine::mathf::kDeg2Rad;
    return std::atan(std::tan(halfV) * cam->aspect()) * engine::mathf::kRad2Deg;
}
}  // namespace

HitEdge edgeForBearing(float bearingDegrees, float halfViewDegrees) {
    if (std::fabs(bearingDegrees) <= std::fabs(halfViewDegrees) / 3) return HitEdge::Bottom;
    return bearingDegrees < 0 ? HitEdge::Left : HitEdge::Right;
}

float levelBearing(const engine::Transform& view, engine::Vec3 point) {
    const engine::Vec3 d = point - view.position();
    const engine::Vec3 f = view.forward();
    const engine::Vec3 r = view.right();
    // Level components: a view pitched down keeps its heading.
    const float ahead = d.x * f.x + d.z * f.z;
    const float side = d.x * r.x + d.z * r.z;
    const float levelF = std::sqrt(f.x * f.x + f.z * f.z), levelR = std::sqrt(r.x * r.x + r.z * r.z);
    if (levelF <= 0 || levelR <= 0) return 0;
    return std::atan2(side / levelR, ahead / levelF) * engine::mathf::kRad2Deg;
}

void EdgeVignette::blowFrom(engine::Vec3 attacker) {
    BattleManager* battle = BattleManager::Instance;
    if (!battle || !battle->ALIVE) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const HitEdge edge = edgeForBearing(levelBearing(cam->transform(), attacker), halfViewDegrees(cam));
    float& s = strength_[static_cast<size_t>(edge)];
    s = std::min(peak, s + perBlow);
    show();
}

void EdgeVignette::start() {
    // The scene's builders have all run by now, the combat's receiver of enemy attacks among them.
    engine::GameObject* player = BattleManager::Instance ? BattleManager::Instance->Player.get() : nullptr;
    auto* receiver = player ? player->getComponent<ai::PlayerDamage>() : nullptr;
    if (!receiver) return;
    engine::Handle<EdgeVignette> self = this;
    receiver->attackedBy = [self](engine::GameObject* attacker) {
        if (self && attacker) self->blowFrom(attacker->transform().position());
    };
}

void EdgeVignette::update() {
    // Real time: the player's pace in slow time, and a glow never hangs over the paused settings panel.
    const float fall = fadeSeconds > 0 ? peak / fadeSeconds * engine::Time::unscaledDeltaTime() : peak;
    bool lit = false;
    for (float& s : strength_) {
        lit = lit || s > 0;
        s = std::max(0.0f, s - fall);
    }
    if (lit) show();
}

void EdgeVignette::show() {
    for (size_t i = 0; i < edges.size(); ++i) {
        engine::Image* img = edges[i].get();
        if (!img) continue;
        img->color = {color.r, color.g, color.b, color.a * strength_[i]};
        // A dark edge is not drawn at all.
        img->gameObject().setActive(strength_[i] > 0);
    }
}

void EdgeVignette::reflect(engine::Reflector& r) {
    float left = strength(HitEdge::Left), right = strength(HitEdge::Right), bottom = strength(HitEdge::Bottom);
    r.field("left", left);
    r.field("right", right);
    r.field("bottom", bottom);
    r.field("perBlow", perBlow);
    r.field("peak", peak);
    r.field("fadeSeconds", fadeSeconds);
}

EdgeVignette& buildEdgeVignette(engine::GameObject& rootCanvas) {
    engine::World& w = rootCanvas.world();
    engine::GameObject* root = w.createObject("EdgeVignette", &rootCanvas.transform());
    root->addComponent<engine::RectTransform>()->stretch();
    auto* vignette = root->addComponent<EdgeVignette>();
    // Anchors per edge: along its whole side, kGlowDepth deep.
    const engine::Vec2 anchorMin[3] = {{0, 0}, {1, 0}, {0, 0}};
    const engine::Vec2 anchorMax[3] = {{0, 1}, {1, 1}, {1, 0}};
    const engine::Vec2 pivot[3] = {{0, 0.5f}, {1, 0.5f}, {0.5f, 0}};
    const engine::Vec2 size[3] = {{kGlowDepth, 0}, {kGlowDepth, 0}, {0, kGlowDepth}};
    for (size_t i = 0; i < 3; ++i) {
        engine::GameObject* o = w.createObject(kEdgeNames[i], &root->transform());
        auto* rt = o->addComponent<engine::RectTransform>();
        rt->setAnchors(anchorMin[i], anchorMax[i]);
        rt->pivot = pivot[i];
        rt->sizeDelta = size[i];
        auto* img = o->addComponent<engine::Image>();
        img->sprite = kEdgeSprites[i];
        img->raycastTarget = false;
        img->color = {vignette->color.r, vignette->color.g, vignette->color.b, 0};
        o->setActive(false);
        vignette->edges[i] = img;
    }
    return *vignette;
}

}  // namespace game::art
