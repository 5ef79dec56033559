// Pops placed each frame from their world points, so they stay on a walking skeleton's spot.
#include "game/art/hit_feedback.hpp"

#include <algorithm>
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_components.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/sprite_names.hpp"
#include "packages/ai/ai_agent.hpp"

namespace game::art {

namespace {
// Turns damage on an agent into short-lived pops on the canvas. A HitReporter hears onDamaged,
// works out a chest point in the world and calls the static report, which passes it to the enabled
// layers of the same world through the shared list kept here. Such a layer makes the UI objects in
// add; its lateUpdate then ages them, destroys those past their time and projects the rest through
// the main camera. Enabling a layer puts it in the list, and disabling, destroying or destructing
// it takes it out, so the list keeps no pointer to a layer that is gone.
std::vector<HitFeedbackLayer*>& layers() {
    static std::vector<HitFeedbackLayer*> list;
    return list;
}
constexpr engine::Color kHitWhite{1, 1, 1, 1};
constexpr engine::Color kKillRed{1, 0.3f, 0.22f, 1};
constexpr engine::Color kNumber{1, 0.93f, 0.7f, 1};
}  // namespace

void HitFeedbackLayer::report(engine::World& world, engine::Vec3 point, int damage, bool killed) {
    for (HitFeedbackLayer* l : layers())
        if (&l->world() == &world && l->isActiveAndEnabled()) l->add(point, damage, killed);
}

HitFeedbackLayer::~HitFeedbackLayer() { std::erase(layers(), this); }
void HitFeedbackLayer::onEnable() { layers().push_back(this); }
void HitFeedbackLayer::onDisable() {
    // Erasing a pointer that is not in the list does nothing, so this, onDestroy and the
    // destructor can follow one another.
    std::erase(layers(), this);
    for (Pop& p : pops_) drop(p);
    pops_.clear();
}
void HitFeedbackLayer::onDestroy() { std::erase(layers(), this); }

void HitFeedbackLayer::add(engine::Vec3 point, int damage, bool killed) {
    // Pops are appended, so the front is the oldest. With 24 there, one goes and the new one makes
    // 24 again; the empty test ends the loop when most is 0.
    while (!pops_.empty() && pops_.size() >= most) {
        drop(pops_.front());
        pops_.erase(pops_.begin());
    }
    engine::World& w = world();
    Pop p;
    p.point = point;
    engine::GameObject* m = w.createObject("HitMarker", &transform());
    auto* mrt = m->addComponent<engine::RectTransform>();
    mrt->setAnchors({0, 0}, {0, 0});
    mrt->sizeDelta = {markerSize, markerSize};
    auto* img = m->addComponent<engine::Image>();
    img->sprite = sprite::kHitMarker;
    img->color = killed ? kKillRed : kHitWhite;
    img->raycastTarget = false;
    img->preserveAspect = true;
    p.marker = img;
    p.markerRect = mrt;
    // Zero or negative damage gets a marker alone; the number handles stay empty and lateUpdate
    // skips them.
    if (damage > 0) {
        engine::GameObject* n = w.createObject("DamageNumber", &transform());
        auto* nrt = n->addComponent<engine::RectTransform>();
        nrt->setAnchors({0, 0}, {0, 0});
        nrt->pivot = {0, 0};
        nrt->sizeDelta = {160, numberSize * 1.3f};
        auto* t = n->addComponent<engine::Text>();
        t->text = std::to_string(damage);
        t->fontSize = numberSize;
        t->bold = true;
        t->alignment = engine::Text::Align::Left;
        t->color = killed ? kKillRed : kNumber;
        t->raycastTarget = false;
        p.number = t;
        p.numberRect = nrt;
    }
    pops_.push_back(p);
}

// Destroys the objects but leaves the entry in pops_, so the caller has to erase it.
void HitFeedbackLayer::drop(Pop& p) {
    if (engine::Image* m = p.marker.get()) world().destroy(&m->gameObject());
    if (engine::Text* n = p.number.get()) world().destroy(&n->gameObject());
}

void HitFeedbackLayer::lateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    if (!rect_) rect_ = gameObject().getComponent<engine::RectTransform>();
    engine::RectTransform* rt = rect_.get();
    engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    const float dt = engine::Time::deltaTime();
    // A pop lives as long as its longer half: by default the marker hides at 0.3 s and the number
    // runs on to 0.8 s.
    const float life = std::max(markerSeconds, numberSeconds);
    // Ageing and removal come before the camera test, so pops still run out while there is no main
    // camera.
    for (Pop& p : pops_) p.age += dt;
    auto gone = std::remove_if(pops_.begin(), pops_.end(), [&](Pop& p) {
        if (p.age < life) return false;
        drop(p);
        return true;
    });
    pops_.erase(gone, pops_.end());
    if (!cam || scale <= 0) return;
    for (Pop& p : pops_) {
        const engine::Vec3 s = cam->worldToScreenPoint(p.point);
        const bool inFront = s.z > 0;
        const engine::Vec2 at{s.x / scale, s.y / scale};
        if (engine::Image* m = p.marker.get()) {
            // The size factor starts at 1.35 (59.4 units for a 44 unit marker) and meets 1 exactly
            // at t = 0.2, so there is no jump.
            const float t = p.age / markerSeconds;
            m->gameObject().setActive(inFront && t < 1);
            // Snaps in a little large, settles, fades.
            const float size = markerSize * (t < 0.2f ? 1.35f - 1.75f * t : 1.0f);
            if (engine::RectTransform* mrt = p.markerRect.get()) {
                mrt->anchoredPosition = at;
                mrt->sizeDelta = {size, size};
            }
            // Opaque for the first third of its time, then a straight fade to 0 at t = 1.
            m->color.a = std::clamp(1.5f * (1 - t), 0.0f, 1.0f);
        }
        if (engine::Text* n = p.number.get()) {
            const float t = p.age / numberSeconds;
            n->gameObject().setActive(inFront && t < 1);
            // Starts 19.8 units right of the hit and 8.8 above it, clear of the marker's centre,
            // and climbs 70 more.
            if (engine::RectTransform* nrt = p.numberRect.get())
                nrt->anchoredPosition = at + engine::Vec2{markerSize * 0.45f, markerSize * 0.2f + numberRise * t};
            n->color.a = std::clamp(2.5f * (1 - t), 0.0f, 1.0f);
        }
    }
}

void HitFeedbackLayer::reflect(engine::Reflector& r) {
    int n = popsShown();
    r.field("popsShown", n);
}

void HitReporter::start() {
    auto* agent = gameObject().getComponent<ai::AIAgent>();
    if (!agent) return;
    // The listener holds handles, not raw pointers, so a call after either component has gone does
    // nothing.
    engine::Handle<HitReporter> self = this;
    engine::Handle<ai::AIAgent> who = agent;
    agent->onDamaged.addListener([self, who](int amount) {
        HitReporter* me = self.get();
        ai::AIAgent* a = who.get();
        if (!me || !a) return;
        // The chest height follows the object's scale: at scale 2 the point is 2.5 m above the
        // feet.
        const float scale = me->transform().lossyScale().y;
        const engine::Vec3 chest = me->transform().position() + engine::Vec3{0, me->chestHeight * scale, 0};
        HitFeedbackLayer::report(me->world(), chest, amount, a->CurrentHealth <= 0);
    });
}

HitFeedbackLayer& buildHitFeedbackLayer(engine::GameObject& battleCanvas) {
    engine::GameObject* o = battleCanvas.world().createObject("HitFeedback", &battleCanvas.transform());
    o->addComponent<engine::RectTransform>()->stretch();
    return *o->addComponent<HitFeedbackLayer>();
}

}  // namespace game::art
