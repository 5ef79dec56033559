// Frame loop, lifecycle order, deferred destruction and routine scheduling.
#include "engine/core/world.hpp"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "engine/app/scene_manager.hpp"
#include "engine/app/services.hpp"
#include "engine/audio/audio.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/render_backend.hpp"
#include "engine/ui/event_system.hpp"

namespace engine {

namespace {
World* gCurrent = nullptr;
}

struct World::RoutineEntry {
    uint64_t id;
    Handle<Component> owner;
    Routine routine;
    bool stopped = false;
};

// Per watched component (by its handle), who watches it and what to call.
struct World::Watches {
    struct Entry {
        Handle<Component> watcher;
        WatchCall changed;
    };
    std::unordered_map<uint64_t, std::vector<Entry>> byTarget;
};

World::World() {
    previous_ = gCurrent;
    gCurrent = this;
    physics_ = std::make_unique<PhysicsSystem>(*this);
    input_ = std::make_unique<Input>();
    eventSystem_ = std::make_unique<EventSystem>(*this);
    scenes_ = std::make_unique<SceneManager>(*this);
    services_ = std::make_unique<Services>();
}

World::~World() {
    gCurrent = this;
    routines_.clear();
    // Every component hears its teardown, newest first, as when a scene is unloaded; static
    // registrations thus never outlive the world. What the hooks queue is not run any more.
    for (size_t i = objects_.size(); i-- > 0;) {
        GameObject* o = objects_[i].get();
        if (!o) continue;
        for (size_t k = 0; k < o->components_.size(); ++k) {
            Component* c = o->components_[k].get();
            if (c->destroyed_) continue;
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->onDisable();
            }
            if (c->awoken_) c->onDestroy();
            c->destroyed_ = true;
        }
    }
    routines_.clear();
    for (auto& o : objects_)
        if (o) {
            o->transform_.forgetWorldPlacement();
            o->transform_.parent_ = nullptr;
            o->transform_.children_.clear();
        }
    objects_.clear();
    physics_.reset();
    if (gCurrent == this) gCurrent = previous_;
}

World& World::current() {
    assert(gCurrent && "No World exists: create an engine::World before running component code");
    return *gCurrent;
}
World* World::currentOrNull() { return gCurrent; }

GameObject* World::createObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    raw->slot_ = static_cast<uint32_t>(objects_.size());
    objects_.push_back(std::move(obj));
    if (parent) raw->transform_.setParent(parent, false);
    return raw;
}

GameObject* World::instantiate(const Template& t, Vec3 position, const Quat& rotation, Transform* parent) {
    BuildScope scope(*this);
    GameObject* root = createObject(t.name + kCloneSuffix, parent);
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
    if (t.build) t.build(*root);
    return root;
}

GameObject* World::instantiate(const Template& t, Transform* parent) {
    BuildScope scope(*this);
    GameObject* root = createObject(t.name + kCloneSuffix, parent);
    if (t.build) t.build(*root);
    return root;
}

void World::endBuild(size_t first) {
    if (--buildDepth_ > 0) return;
    // Closed inside an outer build's creation hooks: only this build's own entries, queued last, wake now.
    const bool nested = wakingBuild_;
    wakingBuild_ = true;
    // Creation hooks may add components or instantiate more; those join the queue in order.
    for (size_t i = nested ? first : 0; i < pendingAwake_.size(); ++i) {
        Component* c = pendingAwake_[i].get();
        if (c && !c->awoken_ && !c->destroyed_ && c->owner_->activeInHierarchy()) awaken(c);
    }
    if (nested) return;  // the outer walk goes on and skips what woke here
    wakingBuild_ = false;
    pendingAwake_.clear();
}

void World::onComponentAdded(Component* c) {
    c->slot_ = static_cast<uint32_t>(components_.size());
    components_.push_back(c);
    for (int k = 0; k < 3; ++k)
        if (c->frameHooks_ & (1u << k)) {
            c->hookSlots_[k] = static_cast<uint32_t>(hookLists_[k].size());
            hookLists_[k].push_back(c);
        }
    if (building()) {
        pendingAwake_.push_back(c);
        return;
    }
    if (c->owner_->activeInHierarchy()) awaken(c);
}

void World::awaken(Component* c) {
    c->awoken_ = true;
    c->awake();
    if (c->destroyed_ || c->owner_->destroyRequested()) return;
    if (c->enabled_ && !c->enableCalled_ && c->owner_->activeInHierarchy()) {
        c->enableCalled_ = true;
        c->onEnable();
    }
    if (!c->started_ && !c->wantsStart_) {
        c->wantsStart_ = true;
        pendingStart_.push_back(c);
    }
}

void World::propagateActive(GameObject& obj, bool nowActive) {
    // Index loop: hooks may add components to this object.
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component* c = obj.components_[i].get();
        if (c->destroyed_) continue;
        if (nowActive) {
            if (!c->awoken_) {
                if (!building()) awaken(c);
            } else if (c->enabled_ && !c->enableCalled_) {
                c->enableCalled_ = true;
                c->onEnable();
            }
        } else {
            stopRoutinesOf(c);
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->onDisable();
            }
        }
    }
    std::vector<Transform*> kids = obj.transform_.children_;
    for (Transform* ch : kids)
        if (ch->owner_->activeSelf_) propagateActive(*ch->owner_, nowActive);
}

void World::watch(Component& target, Component& watcher, WatchCall changed) {
    if (!watches_) watches_ = std::make_unique<Watches>();
    std::vector<Watches::Entry>& entries = watches_->byTarget[target.handleId().packed()];
    for (Watches::Entry& e : entries)
        if (e.watcher.get() == &watcher) {
            e.changed = changed;
            return;
        }
    entries.push_back({&watcher, changed});
    target.watched_ = true;
}

void World::unwatch(HandleId target, const Component& watcher) {
    if (!watches_) return;
    auto it = watches_->byTarget.find(target.packed());
    if (it == watches_->byTarget.end()) return;
    std::erase_if(it->second, [&watcher](const Watches::Entry& e) { return e.watcher.get() == &watcher; });
    if (!it->second.empty()) return;
    watches_->byTarget.erase(it);
    if (Trackable* t = detail::slotTable().get(target)) static_cast<Component*>(t)->watched_ = false;
}

void World::tellWatchers(Component& target, bool destroyed) {
    auto it = watches_->byTarget.find(target.handleId().packed());
    if (it == watches_->byTarget.end()) return;
    // A call may watch or unwatch: it runs on a copy of the list, and the target's entry is looked
    // up again afterwards.
    const std::vector<Watches::Entry> entries = it->second;
    for (const Watches::Entry& e : entries)
        if (Component* w = e.watcher.get()) e.changed(*w);
    if (!destroyed) return;
    watches_->byTarget.erase(target.handleId().packed());
    target.watched_ = false;
}

void World::setComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    if (c.watched_) tellWatchers(c, false);
    if (!c.awoken_ || c.destroyed_ || !c.owner_->activeInHierarchy()) return;
    if (enabled && !c.enableCalled_) {
        c.enableCalled_ = true;
        c.onEnable();
        if (!c.started_ && !c.wantsStart_) {
            c.wantsStart_ = true;
            pendingStart_.push_back(&c);
        }
    } else if (!enabled && c.enableCalled_) {
        c.enableCalled_ = false;
        c.onDisable();
    }
}

void World::runPendingStarts() {
    if (pendingStart_.empty()) return;
    std::vector<Handle<Component>> waiting;
    // start() may create components; those wait for the next pass.
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& h : batch) {
        Component* c = h.get();
        if (!c || c->started_ || c->destroyed_) continue;
        if (!c->isActiveAndEnabled()) {
            waiting.push_back(h);
            continue;
        }
        c->started_ = true;
        c->wantsStart_ = false;
        c->start();
    }
    pendingStart_.insert(pendingStart_.begin(), waiting.begin(), waiting.end());
}

void World::tick(float realDt) {
    World* saved = gCurrent;
    gCurrent = this;
    TimeState& t = time_;
    t.unscaledDeltaTime = std::min(std::max(realDt, 0.0f), t.maximumDeltaTime);
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.frameCount++;
    t.time += t.deltaTime;
    t.unscaledTime += t.unscaledDeltaTime;

    input_->beginFrame();
    runFixedSteps();
    runPendingStarts();
    eventSystem_->process();
    runHook(1, [](Component& c) { c.update(); });
    runHook(2, [](Component& c) { c.lateUpdate(); });
    runRoutines();
    if (render_) render_->render(*this);
    endOfFrame();
    scenes_->applyPendingLoad();
    if (audio_) audio_->advance(t.unscaledDeltaTime);
    gCurrent = saved;
}

template <class Hook>
void World::runHook(int list, Hook call) {
    // Components added during the walk wait for the next one, as before.
    std::vector<Component*>& v = hookLists_[list];
    const size_t n = v.size();
    // A horde's components lie scattered in memory and each first read of one waits for memory:
    // asking a few entries ahead overlaps those waits with the hooks that run meanwhile.
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < n && i < kAhead; ++i)
        if (v[i]) __builtin_prefetch(v[i]);
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n)
            if (Component* ahead = v[i + kAhead]) {
                // Its own fields reach past the first line (a component starts anywhere in one).
                __builtin_prefetch(ahead);
                __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
            }
        Component* c = v[i];
        // isActiveAndEnabled() spelled out: a call per listed component per hook adds up in a horde.
        if (c && c->started_ && c->enabled_ && !c->destroyed_ && c->owner_ && c->ownerActive_) call(*c);
    }
}

void World::unlistComponent(Component* c) {
    components_[c->slot_] = nullptr;
    for (int k = 0; k < 3; ++k)
        if (c->frameHooks_ & (1u << k)) hookLists_[k][c->hookSlots_[k]] = nullptr;
}

void World::runFixedSteps() {
    TimeState& t = time_;
    t.fixedAccumulator += t.deltaTime;
    int steps = 0;
    // The cap keeps a long hitch from spiralling: at most one capped frame's worth of steps.
    const int maxSteps = static_cast<int>(t.maximumDeltaTime / t.fixedDeltaTime) + 1;
    while (t.fixedAccumulator >= t.fixedDeltaTime - 1e-7 && steps < maxSteps) {
        t.fixedAccumulator -= t.fixedDeltaTime;
        ++steps;
        ++t.fixedStepCount;
        t.inFixedStep = true;
        runPendingStarts();
        runHook(0, [](Component& c) { c.fixedUpdate(); });
        physics_->step(t.fixedDeltaTime);
        t.inFixedStep = false;
        physics_->deliverContacts();
    }
    if (steps == maxSteps && t.fixedAccumulator > t.fixedDeltaTime) t.fixedAccumulator = 0;
}

RoutineHandle World::startRoutine(Component* owner, Routine routine) {
    if (!routine.valid()) return {};
    auto e = std::make_unique<RoutineEntry>();
    e->id = nextRoutineId_++;
    e->owner = owner;
    if (owner) ++owner->routinesListed_;
    e->routine = std::move(routine);
    RoutineHandle h{e->id};
    RoutineEntry* raw = e.get();
    routines_.push_back(std::move(e));
    uint64_t outer = runningRoutine_;
    runningRoutine_ = raw->id;
    raw->routine.runFirstStep();
    runningRoutine_ = outer;
    return h;
}

void World::stopRoutine(RoutineHandle h) {
    if (!h) return;
    for (auto& e : routines_)
        if (e && e->id == h.id) e->stopped = true;
}

void World::stopRoutinesOf(const Component* owner) {
    // Destroying a tree asks this of every component in it; most never started one.
    if (owner && owner->routinesListed_ == 0) return;
    for (auto& e : routines_)
        if (e && e->owner.get() == owner) e->stopped = true;
}

void World::runRoutines() {
    const bool timeRuns = time_.timeScale > 0;
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry* e = routines_[i].get();
        if (!e || e->stopped || e->routine.done()) continue;
        Component* owner = e->owner.get();
        if (!owner || owner->destroyed_ || !owner->owner_->activeInHierarchy()) {
            e->stopped = true;
            continue;
        }
        runningRoutine_ = e->id;
        e->routine.step(time_.time, time_.frameCount, timeRuns);
        runningRoutine_ = 0;
    }
    std::erase_if(routines_, [](const std::unique_ptr<RoutineEntry>& e) {
        if (e && !e->stopped && !e->routine.done()) return false;
        if (e)
            if (Component* owner = e->owner.get()) --owner->routinesListed_;
        return true;
    });
}

void World::destroy(GameObject* obj, float delaySeconds) {
    if (!obj || obj->destroyRequested_) return;
    if (delaySeconds > 0) {
        delayedDestroys_.push_back({obj, time_.time + delaySeconds});
        return;
    }
    obj->destroyRequested_ = true;
    destroyQueue_.push_back(obj);
}

void World::destroy(Component* c) {
    if (!c || c->destroyed_) return;
    componentDestroyQueue_.push_back(c);
}

void World::disableTree(GameObject& obj) {
    for (auto& c : obj.components_) {
        stopRoutinesOf(c.get());
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->onDisable();
        }
    }
    for (Transform* ch : std::vector<Transform*>(obj.transform_.children_)) disableTree(*ch->owner_);
}

void World::notifyDestroyTree(GameObject& obj) {
    obj.destroyRequested_ = true;
    for (auto& c : obj.components_) {
        if (c->destroyed_) continue;
        if (c->awoken_) c->onDestroy();
        c->destroyed_ = true;
        if (c->watched_) tellWatchers(*c, true);
    }
    for (Transform* ch : std::vector<Transform*>(obj.transform_.children_)) notifyDestroyTree(*ch->owner_);
}

void World::deleteTree(GameObject* obj) {
    // The whole subtree goes: its children need not leave this object's list one by one.
    std::vector<Transform*> kids = std::move(obj->transform_.children_);
    obj->transform_.children_.clear();
    for (Transform* ch : kids) {
        ch->parent_ = nullptr;
        ch->forgetWorldPlacement();
        deleteTree(ch->owner_);
    }
    obj->transform_.detachFromParent();
    for (auto& c : obj->components_) unlistComponent(c.get());
    componentHoles_ += obj->components_.size();
    objects_[obj->slot_].reset();
    ++objectHoles_;
    needsCompact_ = true;
}

void World::destroyNow(GameObject* obj) {
    disableTree(*obj);
    notifyDestroyTree(*obj);
    deleteTree(obj);
}

void World::destroyBatch(const std::vector<Handle<GameObject>>& objs) {
    // Every hook first, as one destroy after another would run them; the objects still exist.
    for (auto& h : objs)
        if (GameObject* o = h.get()) {
            disableTree(*o);
            notifyDestroyTree(*o);
        }
    // Then out of their parents' child lists in one pass per parent, so that removing hundreds of
    // children of one parent (a mass death under the spawn points) costs one sweep, not one each.
    std::vector<Transform*> parents;
    for (auto& h : objs) {
        GameObject* o = h.get();
        if (!o || !o->transform_.parent_) continue;
        Transform& t = o->transform_;
        if (const uint32_t carried = o->bodiesBelow_ + (o->physicsBody_ ? 1 : 0)) o->countBodiesAbove(-static_cast<int>(carried));
        if (!t.parent_->sweepPending_) parents.push_back(t.parent_);
        t.parent_->sweepPending_ = true;
        t.leaving_ = true;
    }
    for (Transform* p : parents) {
        p->sweepPending_ = false;
        std::erase_if(p->children_, [](Transform* ch) {
            if (!ch->leaving_) return false;
            ch->leaving_ = false;
            ch->parent_ = nullptr;
            ch->forgetWorldPlacement();
            return true;
        });
    }
    for (auto& h : objs)
        if (GameObject* o = h.get()) deleteTree(o);
}

void World::endOfFrame() {
    // One pass that keeps the waiting entries in order: erasing each due one in place would shift
    // the rest every time, quadratic when many fall due together.
    // Only an entry that may go now looks up its object: the battle's hundreds of effects waiting
    // out their time stay untouched. One whose object has already gone takes no share of the budget
    // and leaves once it falls due; until then it waits with the others.
    size_t kept = 0, budget = kDelayedDestroysPerFrame;
    for (size_t i = 0; i < delayedDestroys_.size(); ++i) {
        const DelayedDestroy& d = delayedDestroys_[i];
        if (budget > 0 && time_.time >= d.dueTime - 1e-9) {
            GameObject* o = d.obj.get();
            if (!o) continue;
            destroy(o);  // queues it for below; never adds a delayed entry
            --budget;
            continue;
        }
        delayedDestroys_[kept++] = d;
    }
    delayedDestroys_.resize(kept);
    // onDestroy may destroy more; loop until the queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& h : comps) {
            Component* c = h.get();
            if (!c || c->destroyed_) continue;
            stopRoutinesOf(c);
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->onDisable();
            }
            if (c->awoken_) c->onDestroy();
            c->destroyed_ = true;
            if (c->watched_) tellWatchers(*c, true);
            unlistComponent(c);
            ++componentHoles_;
            auto& list = c->owner_->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
            needsCompact_ = true;
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        destroyBatch(objs);
    }
    compact();
}

void World::clearScene() {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (o && !o->transform_.parent_ && !o->dontDestroyOnLoad) roots.push_back(o.get());
    for (GameObject* r : roots)
        if (Handle<GameObject>(r)) destroyNow(r);
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), [](auto& h) { return !h; }),
                        pendingStart_.end());
    compact(true);
}

void World::compact(bool force) {
    if (!needsCompact_) return;
    // The loops skip holes; closing them walks every object and component, so wait until holes are
    // a real share of the lists (objects come and go every frame in a battle).
    if (!force && objectHoles_ * 4 < objects_.size() && componentHoles_ * 4 < components_.size() &&
        objectHoles_ + componentHoles_ < 4096)
        return;
    needsCompact_ = false;
    objectHoles_ = 0;
    componentHoles_ = 0;
    std::erase_if(objects_, [](auto& o) { return !o; });
    std::erase(components_, nullptr);
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->slot_ = static_cast<uint32_t>(i);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->slot_ = static_cast<uint32_t>(i);
    for (int k = 0; k < 3; ++k) {
        std::erase(hookLists_[k], nullptr);
        for (size_t i = 0; i < hookLists_[k].size(); ++i) hookLists_[k][i]->hookSlots_[k] = static_cast<uint32_t>(i);
    }
}

GameObject* World::find(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) {
        size_t slash = name.find('/');
        std::string_view head = name.substr(0, slash);
        for (auto& o : objects_)
            if (o && !o->transform_.parent_ && o->name == head && o->activeInHierarchy()) {
                Transform* t = o->transform_.find(name.substr(slash + 1));
                if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
            }
        return nullptr;
    }
    for (auto& o : objects_)
        if (o && !o->destroyRequested_ && o->name == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* World::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o && !o->destroyRequested_ && o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && !o->destroyRequested_ && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

Component* World::findComponentByTypeName(std::string_view typeName) const {
    Component* inactive = nullptr;
    for (auto& o : objects_) {
        if (!o || o->destroyRequested_) continue;
        if (Component* c = o->getComponentByTypeName(typeName)) {
            if (o->activeInHierarchy()) return c;
            if (!inactive) inactive = c;
        }
    }
    return inactive;
}

std::vector<GameObject*> World::rootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && !o->transform_.parent_) out.push_back(o.get());
    return out;
}

size_t World::objectCount() const {
    size_t n = 0;
    for (auto& o : objects_)
        if (o) ++n;
    return n;
}

}  // namespace engine
