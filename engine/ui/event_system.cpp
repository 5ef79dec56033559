// Hit testing through the canvas scaler and delivery of pointer events.
#include "engine/ui/event_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/world.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"

namespace engine {

namespace {
// Walks from start up through its parents to the first active, enabled component of type H, so a
// press on a button's label reaches the button. A null start or no match returns null and leaves
// where as it was.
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

// Looks on obj alone: the target was chosen at the press, and delivery must check again that its
// handler is still enabled.
template <class H>
H* handlerOn(GameObject* obj) {
    if (!obj) return nullptr;
    for (auto& c : obj->components())
        if (c->isActiveAndEnabled())
            if (auto* h = dynamic_cast<H*>(c.get())) return h;
    return nullptr;
}
}  // namespace

namespace {
// Child indices from the root object down to obj: depth-first draw order compares them in turn.
void treePath(const GameObject& obj, std::vector<int>& out) {
    out.clear();
    const Transform* t = &obj.transform();
    // Collected from obj upward and reversed afterwards. The root's entry is its creation rank:
    // child 2 of child 0 of the root with rank 5 gives {5, 0, 2}.
    for (; t->parent(); t = t->parent()) out.push_back(t->siblingIndex());
    out.push_back(static_cast<int>(t->gameObject().creationRank()));
    std::reverse(out.begin(), out.end());
}

}  // namespace

// Removes in constant time by moving the last entry into the gap. This changes the list's order,
// so draw order has to come from sorting keys and not from the list.
template <class T>
void EventSystem::unlist(std::vector<T*>& list, T& item) {
    const int i = item.registryIndex_;
    if (i < 0 || static_cast<size_t>(i) >= list.size() || list[static_cast<size_t>(i)] != &item) return;
    list[static_cast<size_t>(i)] = list.back();
    list[static_cast<size_t>(i)]->registryIndex_ = i;
    list.pop_back();
    // Reset last: when item was itself the last entry, the line that renumbers the moved entry
    // wrote i into it.
    item.registryIndex_ = -1;
}

template <class T>
void EventSystem::enlist(std::vector<T*>& list, T& item) {
    if (item.registryIndex_ >= 0) return;
    item.registryIndex_ = static_cast<int>(list.size());
    list.push_back(&item);
}

void EventSystem::addCanvas(Canvas& c) { enlist(canvases_, c); }
void EventSystem::removeCanvas(Canvas& c) { unlist(canvases_, c); }
void EventSystem::addGraphic(Graphic& g) { enlist(graphics_, g); }
void EventSystem::removeGraphic(Graphic& g) { unlist(graphics_, g); }

std::vector<Canvas*> EventSystem::rootCanvases() const {
    // Sorting order first; equal orders keep the scene's order (roots by creation, then depth first).
    std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
    for (Canvas* c : canvases_)
        if (c->rootCanvas() == c && c->isActiveAndEnabled()) {
            keyed.emplace_back();
            treePath(c->gameObject(), keyed.back().first);
            keyed.back().second = c;
        }
    // Vectors compare element by element and a prefix comes first, so {5} sorts before {5, 0}. Low
    // entries are drawn first and end up underneath.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.second->sortingOrder != b.second->sortingOrder) return a.second->sortingOrder < b.second->sortingOrder;
        return a.first < b.first;
    });
    std::vector<Canvas*> out;
    out.reserve(keyed.size());
    for (auto& k : keyed) out.push_back(k.second);
    return out;
}

bool EventSystem::DrawKey::operator<(const DrawKey& o) const {
    if (canvas != o.canvas) return canvas < o.canvas;
    return path < o.path;  // a parent (a prefix) draws before its children
}

// Finds one element's screen rect by climbing to its root canvas and placing just that chain,
// without visiting the whole tree. key is written on success alone. The caller passes the sorted
// canvases so that hitTest sorts once for all graphics.
std::optional<Rect> EventSystem::locate(const RectTransform& target, const std::vector<Canvas*>& canvases,
                                        DrawKey* key) const {
    // Up to the root canvas: every object on the way is walked only when it is active and has a rect.
    const RectTransform* chain[64];
    size_t depth = 0;
    const Transform* t = &target.transform();
    Canvas* canvas = nullptr;
    for (; t; t = t->parent()) {
        GameObject& o = t->gameObject();
        if (auto* c = o.getComponent<Canvas>(); c && c->rootCanvas() == c) {
            canvas = c;
            break;
        }
        auto* rt = o.getComponent<RectTransform>();
        // The depth test comes before the write, so chain never takes more than its 64 entries; a
        // deeper element has no rect.
        if (!rt || !o.activeSelf() || depth == 64) return std::nullopt;
        chain[depth++] = rt;
    }
    if (!canvas || depth == 0) return std::nullopt;
    auto at = std::find(canvases.begin(), canvases.end(), canvas);
    if (at == canvases.end()) return std::nullopt;  // not an active, enabled root canvas
    const float s = canvas->scaleFactor();
    const Vec2 size = canvas->size();
    UiFrame frame;
    frame.scale = {s, s};
    Rect parentRect{0, 0, size.x, size.y};
    Rect screen{};
    // The same placement as visitTree, from the canvas down.
    for (size_t i = depth; i-- > 0;) {
        const RectTransform& rt = *chain[i];
        Rect local = rt.localRect(parentRect);
        Vec2 pp{local.x + local.width * rt.pivot.x, local.y + local.height * rt.pivot.y};
        Vec3 s3 = rt.transform().localScale();
        UiFrame next;
        next.scale = {frame.scale.x * s3.x, frame.scale.y * s3.y};
        // Scaling must leave the pivot in place, so the offset makes up for its shift. With parent
        // scale 1 and offset 0, a pivot at 100 and scale 2 give offset -100: 100 lands on 100 and
        // 50 on 0.
        next.offset = {frame.offset.x + frame.scale.x * pp.x * (1 - s3.x), frame.offset.y + frame.scale.y * pp.y * (1 - s3.y)};
        Vec2 a = next.apply({local.x, local.y});
        Vec2 b = next.apply({local.x + local.width, local.y + local.height});
        // A negative scale swaps the corners; min and fabs keep the rect's size from going
        // negative.
        screen = {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
        frame = next;
        // Children are laid out in the unscaled local rect, as the scale travels in frame; passing
        // screen would apply it twice.
        parentRect = local;
    }
    if (key) {
        key->canvas = static_cast<size_t>(at - canvases.begin());
        key->path.clear();
        for (size_t i = depth; i-- > 0;) key->path.push_back(chain[i]->transform().siblingIndex());
    }
    return screen;
}

std::optional<Rect> EventSystem::screenRectOf(const RectTransform& rt) const { return locate(rt, rootCanvases(), nullptr); }

// The formulas must stay the same as in locate, or pointer hits would drift from what is drawn.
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

GameObject* EventSystem::hitTest(Vec2 p) const {
    ++hitTests_;
    const std::vector<Canvas*> canvases = rootCanvases();
    GameObject* best = nullptr;
    DrawKey bestKey, key;
    for (Graphic* g : graphics_) {
        if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
        GameObject& o = g->gameObject();
        auto* rt = o.getComponent<RectTransform>();
        if (!rt) continue;
        std::optional<Rect> r = locate(*rt, canvases, &key);
        if (!r || !r->contains(p)) continue;
        if (!best || bestKey < key) best = &o, bestKey = key;  // the last drawn is on top
    }
    return best;
}

GameObject* EventSystem::raycast(Vec2 p) const {
    const uint64_t frame = world_.timeState().frameCount;
    if (frame != hitsFrame_) {
        hits_.clear();
        hitsFrame_ = frame;
    }
    // any tells a recorded miss from a hit whose object is gone: a miss is answered with null
    // again, while a gone object leads to a fresh test.
    for (const Hit& h : hits_)
        if (h.at == p && (!h.any || h.what)) return h.what.get();
    GameObject* hit = hitTest(p);
    hits_.push_back({p, hit, hit != nullptr});
    return hit;
}

bool EventSystem::isPointerOverUI() const { return raycast(world_.input().mousePosition()) != nullptr; }

// The Began phase picks a finger's targets and stores them in presses_; later phases go to those
// targets wherever the finger is, and a finger without a stored press is skipped.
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
            // Each kind of handler is searched for on its own, so a drag may go to an outer object
            // while the click stays with an inner one.
            if (findHandler<PointerDownHandler>(hit, &where)) p.down = where;
            if (findHandler<PointerUpHandler>(hit, &where)) p.up = where;
            if (findHandler<PointerClickHandler>(hit, &where)) p.click = where;
            if (findHandler<DragHandler>(hit, &where)) p.drag = where;
            presses_[t.fingerId] = p;
            e.pressPosition = t.position;
            e.pressed = p.down.get();
            // A handler may move or hide elements, so cached hits are dropped after each delivery.
            if (auto* h = handlerOn<PointerDownHandler>(p.down.get())) h->onPointerDown(e), forgetHits();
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
            if (auto* h = handlerOn<DragHandler>(p.drag.get())) h->onDrag(e), forgetHits();
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            // Erasing ends the life of p, so the targets are copied out first.
            Press done = p;
            presses_.erase(it);
            if (auto* h = handlerOn<PointerUpHandler>(done.up.get())) h->onPointerUp(e), forgetHits();
            // A canceled touch still gets its pointer-up, but no click.
            if (t.phase == TouchPhase::Ended && done.click) {
                GameObject* where = nullptr;
                // The release is resolved through the parents again: pressing a button's label and
                // letting go on its icon both lead to the button, so it counts as a click. Letting
                // go elsewhere does not.
                findHandler<PointerClickHandler>(raycast(t.position), &where);
                if (where == done.click.get())
                    if (auto* h = handlerOn<PointerClickHandler>(where)) h->onPointerClick(e), forgetHits();
            }
        }
    }
}

bool isPointerOverUI() { return World::current().eventSystem().isPointerOverUI(); }

}  // namespace engine
