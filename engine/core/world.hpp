// The running world: owns every scene object, runs the frame loop and the lifecycle of components.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/template.hpp"
#include "engine/time/routine.hpp"
#include "engine/time/time.hpp"

namespace engine {

class PhysicsSystem;
class Input;
class EventSystem;
class SceneManager;
class Services;
class RenderBackend;
class AudioBackend;
class VideoBackend;

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world component code runs in (the one created last).
    static World& current();
    static World* currentOrNull();

    // Objects.
    GameObject* createObject(std::string name, Transform* parent = nullptr);
    GameObject* instantiate(const Template& t, Vec3 position, const Quat& rotation, Transform* parent = nullptr);
    GameObject* instantiate(const Template& t, Transform* parent = nullptr);
    // Takes effect at the end of the current frame (hooks still run until then), or after a delay in
    // game seconds. Destroys the children too. Delayed destructions that fall due together are
    // spread: at most kDelayedDestroysPerFrame a frame, the rest in the frames after, in the order
    // they were asked for (a hundred skeletons killed by one blast would otherwise all go in one frame).
    void destroy(GameObject* obj, float delaySeconds = 0);
    static constexpr size_t kDelayedDestroysPerFrame = 24;
    void destroy(Component* c);

    // Calls `changed(watcher)` each time `target`'s enabled flag changes and once when `target` is
    // destroyed (alone or with its object), until unwatch: a component that would otherwise look at
    // another's state every frame looks again only after this told it of a change. Watching a
    // target again replaces the call.
    using WatchCall = void (*)(Component& watcher);
    void watch(Component& target, Component& watcher, WatchCall changed);
    // Ends a watch; a target that is gone, or was never watched by `watcher`, is fine.
    void unwatch(HandleId target, const Component& watcher);

    // Finds look only at objects active in the hierarchy. A name with '/' is a path from a root.
    GameObject* find(std::string_view name) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_)
            if (o && !o->destroyRequested() && (includeInactive || o->activeInHierarchy()))
                if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    Component* findComponentByTypeName(std::string_view typeName) const;
    std::vector<GameObject*> rootObjects() const;
    size_t objectCount() const;

    // While a build scope is open, creation hooks wait and run in build order when it closes, so that
    // scene data can fill in fields first.
    // A build opened by a creation hook while an outer build's hooks run (an instantiate in awake) wakes
    // only its own objects when it closes, before the call returns; the outer build's later components
    // keep their turn.
    class BuildScope {
    public:
        explicit BuildScope(World& w) : w_(w), first_(w.pendingAwake_.size()) { ++w_.buildDepth_; }
        ~BuildScope() { w_.endBuild(first_); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& w_;
        size_t first_;  // this build's first entry in the creation queue
    };
    bool building() const { return buildDepth_ > 0; }

    // One frame of `realDeltaSeconds` real time; see the frame order in the platform notes.
    void tick(float realDeltaSeconds);
    TimeState& timeState() { return time_; }
    const TimeState& timeState() const { return time_; }

    // Routines (the owner is the component that started them).
    RoutineHandle startRoutine(Component* owner, Routine routine);
    void stopRoutine(RoutineHandle h);
    void stopRoutinesOf(const Component* owner);
    size_t routineCount() const { return routines_.size(); }

    // Subsystems.
    PhysicsSystem& physics() { return *physics_; }
    Input& input() { return *input_; }
    EventSystem& eventSystem() { return *eventSystem_; }
    SceneManager& scenes() { return *scenes_; }
    Services& services() { return *services_; }

    void setRenderBackend(RenderBackend* r) { render_ = r; }
    RenderBackend* renderBackend() const { return render_; }
    void setAudioBackend(AudioBackend* a) { audio_ = a; }
    AudioBackend* audioBackend() const { return audio_; }
    void setVideoBackend(VideoBackend* v) { video_ = v; }
    VideoBackend* videoBackend() const { return video_; }

    // Destroys every object except those marked to survive scene loads, immediately. Used by scene loads.
    void clearScene();

private:
    friend class GameObject;
    friend class Component;
    struct RoutineEntry;
    struct Watches;
    struct DelayedDestroy {
        Handle<GameObject> obj;
        double dueTime;
    };

    void onComponentAdded(Component* c);
    void unlistComponent(Component* c);
    template <class Hook>
    void runHook(int list, Hook call);
    void awaken(Component* c);
    void propagateActive(GameObject& obj, bool nowActive);
    void setComponentEnabled(Component& c, bool enabled);
    void endBuild(size_t first);
    void runPendingStarts();
    void runFixedSteps();
    void runRoutines();
    void endOfFrame();
    void destroyNow(GameObject* obj);
    void destroyBatch(const std::vector<Handle<GameObject>>& objs);
    void disableTree(GameObject& obj);
    void notifyDestroyTree(GameObject& obj);
    void deleteTree(GameObject* obj);
    void compact(bool force = false);
    void tellWatchers(Component& target, bool destroyed);

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null where destroyed
    std::vector<Component*> components_;                // creation order; null where destroyed
    // Per frame hook (fixed, update, late): the components whose class overrides it, creation order,
    // null where destroyed; the frame loop walks these instead of every component.
    std::vector<Component*> hookLists_[3];
    std::vector<Handle<Component>> pendingAwake_;
    std::vector<Handle<Component>> pendingStart_;
    std::vector<Handle<GameObject>> destroyQueue_;
    std::vector<Handle<Component>> componentDestroyQueue_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::unique_ptr<Watches> watches_;  // made at the first watch
    uint64_t nextRoutineId_ = 1;
    uint64_t runningRoutine_ = 0;
    int buildDepth_ = 0;
    bool wakingBuild_ = false;  // a closed build's creation hooks are running
    bool needsCompact_ = false;
    size_t objectHoles_ = 0;     // destroyed entries not yet compacted away
    size_t componentHoles_ = 0;
    TimeState time_;

    std::unique_ptr<PhysicsSystem> physics_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<EventSystem> eventSystem_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Services> services_;
    RenderBackend* render_ = nullptr;
    AudioBackend* audio_ = nullptr;
    VideoBackend* video_ = nullptr;
    World* previous_ = nullptr;
};

}  // namespace engine
