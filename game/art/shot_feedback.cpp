// Shots are counted from the gun, so every kind and both ways of firing are answered alike.
#include "game/art/shot_feedback.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_components.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/sprite_names.hpp"
#include "game/core/battle_manager.hpp"
#include "game/menu/menu_manager.hpp"
#include "game/weapons/bullet_manager.hpp"

namespace game::art {

namespace {
// Turns changes in the gun's fired-bullet count into short visual effects. In late update both
// components compare the count with the last one they saw: a change can restart a timer, otherwise
// unscaled time is added to it, and the recoil, the view kick and the ring's fade follow from that
// timer. addShotFeedback adds the components and links the model and the ring they drive.
BulletManager* gun() {
    BattleManager* b = BattleManager::Instance;
    engine::GameObject* g = b ? b->bulletManager.get() : nullptr;
    return g ? g->getComponent<BulletManager>() : nullptr;
}
}  // namespace

// Falls linearly: 0.03 s into a 0.12 s kick gives 1 - 0.25 = 0.75. A duration of zero or less
// returns 0 before the division.
float ShotKick::decay(float since, float seconds) {
    if (seconds <= 0 || since >= seconds || since < 0) return 0;
    return 1 - since / seconds;
}

void ShotKick::lateUpdate() {
    BulletManager* g = gameObject().getComponent<BulletManager>();
    if (!g) return;
    if (g->bulletsFired() != seen_) {
        // seen_ starts at -1, so the first count read is only a baseline and causes no kick.
        if (seen_ >= 0) since_ = 0;
        seen_ = g->bulletsFired();
    } else {
        since_ += engine::Time::unscaledDeltaTime();
    }
    // The position is overwritten, not offset, so the model's rest place is its parent's origin.
    if (engine::GameObject* m = model.get()) m->transform().setLocalPosition({0, 0, -recoilMetres * decay(since_, recoilSeconds)});
    if (engine::Camera* cam = engine::Camera::main())
        cam->viewKick = engine::Quat::euler(-kickDegrees * decay(since_, kickSeconds), 0, 0);
}

void ShotKick::reflect(engine::Reflector& r) {
    float kick = decay(since_, kickSeconds);
    r.field("kick", kick);
}

bool AimReticle::shown() const { return since_ < showSeconds; }

void AimReticle::lateUpdate() {
    engine::Image* img = reticle.get();
    BulletManager* g = gun();
    MenuManager* menu = MenuManager::Instance;
    if (!img || !g || !menu) return;
    if (g->bulletsFired() != seen_) {
        // Tap mode sends the shot to the tapped spot; the joystick's own aim target marks its aim.
        if (seen_ >= 0 && menu->SwipeActive) {
            since_ = 0;
            spot_ = g->lastHit().point;
        }
        // Taken for joystick shots too, so a later switch to tap mode shows no ring for an old
        // shot.
        seen_ = g->bulletsFired();
    } else {
        since_ += engine::Time::unscaledDeltaTime();
    }
    engine::Camera* cam = engine::Camera::main();
    auto* canvas = img->gameObject().getComponent<engine::RectTransform>()->canvas();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const engine::Vec3 s = cam ? cam->worldToScreenPoint(spot_) : engine::Vec3{};
    const bool show = shown() && cam && s.z > 0 && scale > 0;
    if (img->gameObject().activeSelf() != show) img->gameObject().setActive(show);
    if (!show) return;
    // Screen pixels become canvas units: 960 px at scale 1.5 is 640.
    img->gameObject().getComponent<engine::RectTransform>()->anchoredPosition = {s.x / scale, s.y / scale};
    // Full strength for the first half, then a fade: at three quarters of the time alpha is 2 *
    // 0.25 = 0.5.
    img->color.a = std::clamp(2 * (1 - since_ / showSeconds), 0.0f, 1.0f);
}

void AimReticle::reflect(engine::Reflector& r) {
    bool on = shown();
    r.field("shown", on);
}

void addShotFeedback(engine::GameObject& gunObject, engine::GameObject& battleCanvas) {
    auto* kick = gunObject.addComponent<ShotKick>();
    if (engine::Transform* m = gunObject.transform().find("GunModel")) kick->model = &m->gameObject();

    engine::World& w = battleCanvas.world();
    engine::GameObject* layer = w.createObject("AimReticle", &battleCanvas.transform());
    layer->addComponent<engine::RectTransform>()->stretch();
    auto* aim = layer->addComponent<AimReticle>();
    engine::GameObject* ring = w.createObject("Reticle", &layer->transform());
    auto* rt = ring->addComponent<engine::RectTransform>();
    // Both anchors in the corner make anchoredPosition count from there, as the screen coordinates
    // in lateUpdate do.
    rt->setAnchors({0, 0}, {0, 0});
    rt->sizeDelta = {64, 64};
    auto* img = ring->addComponent<engine::Image>();
    img->sprite = sprite::kAimReticle;
    img->raycastTarget = false;
    img->preserveAspect = true;
    // Only the ring's object is switched, so the layer holding AimReticle stays active and keeps
    // updating.
    ring->setActive(false);
    aim->reticle = img;
}

}  // namespace game::art
