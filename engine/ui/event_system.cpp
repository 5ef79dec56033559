// Hit testing through the canvas scaler and delivery of pointer events.
#include "engine/ui/event_system.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {

namespace {
template <class H>
H* findHandler(GameObject* start, GameObject** where) {
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent()) {
        for (auto& c : t->gameObject().components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<H*>(c.get())) {
                if (where) *where = &t->gameObject();
                return h;
            }
        }
    }
    return nullptr;
}

template <class H>
H* handlerOn(GameObject* obj) {
    if (!obj) return nullptr;
    for (auto& c : obj->components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<H*>(c.get())) return h;
    return nullptr;
}
}  // namespace

std::vector<Canvas*> EventSystem::rootCanvases() const {
    std::vector<Canvas*> out;
    for (GameObject* root : world_.rootObjects()) {
        std::vector<Canvas*> found;
        root->getComponentsInChildren<Canvas>(found);
        for (Canvas* c : found)
            if (c->rootCanvas() == c && c->isActiveAndEnabled()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void EventSystem::visitTree(RectTransform& rt, const UiFrame& parentFrame, const Rect& parentRect,
                            const std::function<void(RectTransform&, const Rect&)>& visit) const {
    if (!rt.gameObject().activeSelf()) return;
    Rect local = rt.localRect(parentRect);
    Vec2 pp{local.x + local.width * rt.pivot.x, local.y + local.height * rt.pivot.y};
    Vec3 s3 = rt.transform().localScale();
    Vec2 sc{s3.x, s3.y};
    UiFrame frame;
    frame.scale = {parentFrame.scale.x * sc.x, parentFrame.scale.y * sc.y};
    frame.offset = {parentFrame.offset.x + parentFrame.scale.x * pp.x * (1 - sc.x),
                    parentFrame.offset.y + parentFrame.scale.y * pp.y * (1 - sc.y)};
    Vec2 a = frame.apply({local.x, local.y});
    Vec2 b = frame.apply({local.x + local.width, local.y + local.height});
    Rect screenRect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    visit(rt, screenRect);
    for (Transform* ch : rt.transform().children())
        if (auto* crt = ch->gameObject().getComponent<RectTransform>()) visitTree(*crt, frame, local, visit);
}

void EventSystem::forEachElement(const std::function<void(RectTransform&, const Rect&)>& visit) const {
    for (Canvas* c : rootCanvases()) {
        float s = c->scaleFactor();
        Vec2 size = c->size();
        UiFrame root;
        root.scale = {s, s};
        Rect rootRect{0, 0, size.x, size.y};
        for (Transform* ch : c->transform().children())
            if (auto* rt = ch->gameObject().getComponent<RectTransform>()) visitTree(*rt, root, rootRect, visit);
    }
}

GameObject* EventSystem::raycast(Vec2 p) const {
    GameObject* hit = nullptr;
    forEachElement([&](RectTransform& rt, const Rect& r) {
        if (!r.contains(p)) return;
        for (auto& c : rt.gameObject().components()) {
            auto* g = dynamic_cast<Graphic*>(c.get());
            if (g && g->raycastTarget && g->isActiveAndEnabled()) {
                hit = &rt.gameObject();
                return;
            }
        }
    });
    return hit;
}

bool EventSystem::isPointerOverUI() const { return raycast(world_.input().mousePosition()) != nullptr; }

void EventSystem::process() {
    for (const Touch& t : world_.input().touches()) {
        PointerEventData e;
        e.pointerId = t.fingerId;
        e.position = t.position;
        if (t.phase == TouchPhase::Began) {
            GameObject* hit = raycast(t.position);
            Press p;
            p.pressPosition = p.last = t.position;
            GameObject* where = nullptr;
            if (findHandler<PointerDownHandler>(hit, &where)) p.down = where;
            if (findHandler<PointerUpHandler>(hit, &where)) p.up = where;
            if (findHandler<PointerClickHandler>(hit, &where)) p.click = where;
            if (findHandler<DragHandler>(hit, &where)) p.drag = where;
            presses_[t.fingerId] = p;
            e.pressPosition = t.position;
            e.pressed = p.down.get();
            if (auto* h = handlerOn<PointerDownHandler>(p.down.get())) h->onPointerDown(e);
            continue;
        }
        auto it = presses_.find(t.fingerId);
        if (it == presses_.end()) continue;
        Press& p = it->second;
        e.pressPosition = p.pressPosition;
        e.delta = t.position - p.last;
        e.pressed = p.down.get();
        if (t.phase == TouchPhase::Moved) {
            p.last = t.position;
            if (auto* h = handlerOn<DragHandler>(p.drag.get())) h->onDrag(e);
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            Press done = p;
            presses_.erase(it);
            if (auto* h = handlerOn<PointerUpHandler>(done.up.get())) h->onPointerUp(e);
            if (t.phase == TouchPhase::Ended && done.click) {
                GameObject* where = nullptr;
                findHandler<PointerClickHandler>(raycast(t.position), &where);
                if (where == done.click.get())
                    if (auto* h = handlerOn<PointerClickHandler>(where)) h->onPointerClick(e);
            }
        }
    }
}

bool isPointerOverUI() { return World::current().eventSystem().isPointerOverUI(); }

}  // namespace engine
