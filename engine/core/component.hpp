// Base of every behaviour attached to a scene object, with the lifecycle hooks the engine calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/handle.hpp"
#include "engine/core/reflect.hpp"
#include "engine/time/routine.hpp"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider;
struct Collision;

// Declares the component's type name, used by the automation and by lookups by name.
#define BS_COMPONENT(Name)                                               \
public:                                                                  \
    static constexpr std::string_view kTypeName = #Name;                 \
    std::string_view typeName() const override { return kTypeName; }    \
                                                                         \
private:

// The per-frame hooks a component class overrides; the frame loop calls only those.
enum FrameHook : uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kLateUpdateHook = 4, kAllFrameHooks = 7 };

class Component : public Trackable {
public:
    Component() = default;
    ~Component() override;

    virtual std::string_view typeName() const = 0;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // Enabled, on an object active in the hierarchy, not yet destroyed.
    bool isActiveAndEnabled() const;

    // Lifecycle hooks, in the order they first run.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Contact callbacks, delivered after the physics step to both objects.
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}

    // Public fields for the automation.
    virtual void reflect(Reflector&) {}

    // Timed routines owned by this component. Starting one runs its first step at once.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();
    // Calls fn once after delay seconds of game time, or repeatedly every rate seconds after that.
    RoutineHandle invoke(std::function<void()> fn, float delaySeconds);
    RoutineHandle invokeRepeating(std::function<void()> fn, float delaySeconds, float rateSeconds);

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    // One bit each: a horde carries tens of thousands of components, most of them a bone's mesh.
    bool enabled_ : 1 = true;
    bool awoken_ : 1 = false;
    bool started_ : 1 = false;
    bool enableCalled_ : 1 = false;  // onEnable ran and onDisable is owed
    bool destroyed_ : 1 = false;
    bool wantsStart_ : 1 = false;
    bool ownerActive_ : 1 = false;         // copy of the owner's activeInHierarchy, kept by the owner
    bool watched_ : 1 = false;             // some component watches it (World::watch)
    uint8_t frameHooks_ = kAllFrameHooks;  // set from the class when added through addComponent
    uint32_t hookSlots_[3] = {0, 0, 0};    // index in the world's list of each hook it has
    uint32_t slot_ = 0;                    // index in the world's component list
    uint32_t routinesListed_ = 0;          // entries in the world's routine list that it owns
};

}  // namespace engine
