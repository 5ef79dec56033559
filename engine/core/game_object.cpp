// Scene objects: activation, component attachment and lookups.
#include "engine/core/game_object.hpp"

#include <atomic>

#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"

namespace engine {

namespace {
// One count shared by all worlds. Relaxed order is enough because the number orders no other
// memory: a reader only compares it with the value it saw before.
std::atomic<uint64_t> gLayerChanges{0};
}  // namespace

uint64_t ObjectLayer::changes() { return gLayerChanges.load(std::memory_order_relaxed); }
void ObjectLayer::countChange() { gLayerChanges.fetch_add(1, std::memory_order_relaxed); }

GameObject::GameObject(World& world, std::string n) : name(std::move(n)), world_(&world), transform_(*this) {}

GameObject::~GameObject() {
    // Components go first, while the name, the transform and the world pointer are still alive for
    // their destructors; the physics hears of the object after that.
    components_.clear();
    if (physicsBody_ || movedQueued_) world_->physics().objectDestroyed(*this);
}

// Reads only the parent's cached flag, so the parent must be up to date first; the walk therefore
// goes from the top down.
void GameObject::refreshActiveInHierarchy() {
    const Transform* p = transform_.parent();
    const bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    // Children follow only their own flag and this one's, so an unchanged flag leaves them right.
    if (now == activeInHierarchy_) return;
    // Set before the recursion below, since each child reads this flag through its parent pointer.
    activeInHierarchy_ = now;
    if (physicsBody_) world_->physics().noteActivity(*this);
    for (auto& c : components_) c->ownerActive_ = now;
    for (Transform* ch : transform_.children()) ch->gameObject().refreshActiveInHierarchy();
}

void GameObject::countBodiesAbove(int delta) {
    for (Transform* t = transform_.parent(); t; t = t->parent()) {
        GameObject& a = t->gameObject();
        // Widened to signed 64 bits so that a negative delta subtracts: 3 with -1 gives 2.
        a.bodiesBelow_ = static_cast<uint32_t>(static_cast<int64_t>(a.bodiesBelow_) + delta);
        a.refreshMoveNotice();
        if (a.physicsBody_) world_->physics().noteBodiesBelow(a);
    }
}

void GameObject::queueMoved() {
    if (world_->physics().noteMoved(*this)) {
        // Set only if the physics took the note; the refresh then turns the transform's move
        // notice off until this flag is cleared.
        movedQueued_ = true;
        refreshMoveNotice();
    }
}

void GameObject::setActive(bool active) {
    if (active == activeSelf_) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    refreshActiveInHierarchy();
    if (!movedQueued_ && carriesBodies()) queueMoved();  // bodies in its subtree join or leave the queries
    bool now = activeInHierarchy();
    // Under an inactive parent only activeSelf_ changes, so was equals now and nothing is
    // propagated. Otherwise the whole subtree's flags are already final here.
    if (was != now) world_->propagateActive(*this, now);
}

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Owner and active copy are filled in before the world is told, because the component's
    // creation hook may run inside that call and use them.
    raw->owner_ = this;
    raw->ownerActive_ = activeInHierarchy_;
    components_.push_back(std::move(c));
    world_->onComponentAdded(raw);
}

Component* GameObject::getComponentByTypeName(std::string_view typeName) const {
    for (auto& c : components_)
        if (!c->destroyed_ && c->typeName() == typeName) return c.get();
    return nullptr;
}

Transform* Transform::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* ch : children_) {
        if (ch->gameObject().name != head) continue;
        if (slash == std::string_view::npos) return ch;
        // Siblings may share a name: for "a/b", if the first "a" has no "b", the loop goes on to
        // the next "a".
        if (Transform* t = ch->find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

void Component::setEnabled(bool e) { owner_->world().setComponentEnabled(*this, e); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_ && ownerActive_;
}

RoutineHandle Component::startRoutine(Routine routine) { return world().startRoutine(this, std::move(routine)); }
void Component::stopRoutine(RoutineHandle h) { world().stopRoutine(h); }
void Component::stopAllRoutines() { world().stopRoutinesOf(this); }

namespace {
// Repeats are anchored to the first call's due time, so they do not drift by a frame each time.
Routine invokeRoutine(std::function<void()> fn, float delay, float rate, bool repeat) {
    // fn is a by-value parameter, so it lives in the coroutine's frame across every wait.
    double due = Time::timeAsDouble() + delay;
    co_await WaitForSeconds{delay};
    fn();
    while (repeat) {
        due += rate;
        // With delay 1 and rate 0.5, a first call landing at 1.02 waits 0.48, aiming at 1.5 rather
        // than 1.52.
        co_await WaitForSeconds{static_cast<float>(due - Time::timeAsDouble())};
        fn();
    }
}
}  // namespace

RoutineHandle Component::invoke(std::function<void()> fn, float delaySeconds) {
    return startRoutine(invokeRoutine(std::move(fn), delaySeconds, 0, false));
}

RoutineHandle Component::invokeRepeating(std::function<void()> fn, float delaySeconds, float rateSeconds) {
    return startRoutine(invokeRoutine(std::move(fn), delaySeconds, rateSeconds, true));
}

}  // namespace engine
