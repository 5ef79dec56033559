// A scene object: name, tag, layer, active flag, transform and an ordered list of components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/component_list.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/interned_text.hpp"
#include "engine/core/transform.hpp"

namespace engine {

class World;
struct PhysicsBody;

// An object's layer (0..31), read and written as an int. The physics keeps each body's layer in its
// own record and has no other way to learn of a change: a change of the layer of an object it keeps
// a record for is counted, so that a step compares the layers of all its records only after one.
class ObjectLayer {
public:
    ObjectLayer(int value = 0) : value_(value), watched_(0) {}
    // A copy takes the value only: the watch belongs to the object the layer is on.
    ObjectLayer(const ObjectLayer& o) : value_(o.value_), watched_(0) {}
    ObjectLayer& operator=(const ObjectLayer& o) { return *this = static_cast<int>(o); }
    ObjectLayer& operator=(int value) {
        if (watched_ && value != value_) countChange();
        value_ = value;
        return *this;
    }
    operator int() const { return value_; }
    // Changes counted so far, on every world's objects.
    static uint64_t changes();

private:
    friend class PhysicsSystem;
    static void countChange();
    int value_ : 31;
    unsigned watched_ : 1;  // the physics keeps a record for the object
};
static_assert(sizeof(ObjectLayer) == sizeof(int), "a layer fills one int, beside the object's flags");

class GameObject : public Trackable {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    std::string name;
    InternedText tag = "Untagged";  // one of a few words, stored once for every object that has it
    ObjectLayer layer = 0;  // 0..31
    // Survives scene loads (only meaningful on root objects).
    bool dontDestroyOnLoad = false;

private:
    // Here, beside the public flag, the state flags fill the word the layer starts (a horde holds
    // tens of thousands of objects).
    bool activeSelf_ : 1 = true;
    bool activeInHierarchy_ : 1 = true;
    bool destroyRequested_ : 1 = false;
    bool movedQueued_ : 1 = false;  // the physics has been told of a move it has not synced yet

public:

    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    // It and every ancestor are active (kept up to date by setActive and reparenting).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool destroyRequested() const { return destroyRequested_; }
    bool compareTagContains(std::string_view s) const { return tag.find(s) != std::string::npos; }

    // Adds a component; its creation hook runs inside this call unless the world is building a scene
    // or template, in which case it runs when the build ends.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "addComponent needs a Component type");
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        raw->frameHooks_ = frameHooksOf<T>();
        attach(std::move(c));
        return raw;
    }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        return out;
    }
    // Searches this object, then its descendants depth-first in child order.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (Transform* ch : transform_.children())
            if (T* t = ch->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy()) return;
        for (T* t : getComponents<T>()) out.push_back(t);
        for (Transform* ch : transform_.children()) ch->gameObject().getComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* getComponentInParent() {
        for (Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }
    Component* getComponentByTypeName(std::string_view typeName) const;
    const ComponentList& components() const { return components_; }

    // Orders objects by creation: an earlier object has a smaller rank (ranks close up as objects
    // go, keeping their order).
    size_t creationRank() const { return slot_; }

private:
    friend class World;
    friend class Component;
    friend class Transform;
    friend class PhysicsSystem;
    // A hook counts as overridden when name lookup from T finds it below Component (a pointer to a
    // hook declared in Component itself has type void (Component::*)()).
    template <class T>
    static constexpr uint8_t frameHooksOf() {
        using Hook = void (Component::*)();
        uint8_t m = 0;
        if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), Hook>) m |= kFixedUpdateHook;
        if constexpr (!std::is_same_v<decltype(&T::update), Hook>) m |= kUpdateHook;
        if constexpr (!std::is_same_v<decltype(&T::lateUpdate), Hook>) m |= kLateUpdateHook;
        return m;
    }
    // Tells the physics that the transform moved (once until the physics has caught up).
    void queueMoved();
    void attach(std::unique_ptr<Component> c);

    // Recomputes activeInHierarchy_ for this object and its subtree from the parent's.
    void refreshActiveInHierarchy();

    // Laid out largest first (the flags are above, beside the layer): a horde holds tens of thousands of these.
    World* world_;
    Transform transform_;
    ComponentList components_;
    PhysicsBody* physicsBody_ = nullptr;  // the physics system's record of this object, if any
    uint32_t slot_ = 0;                   // index in the world's object list
    uint32_t bodiesBelow_ = 0;            // physics records among its descendants
    // Only moves that can carry a body matter to the physics (an animated bone with no body below does not).
    bool carriesBodies() const { return physicsBody_ != nullptr || bodiesBelow_ != 0; }
    // The transform keeps the answer to "tell the physics about a move?" beside its own data, so
    // that animating a bone touches no other memory. Call after any of the three inputs changes.
    void refreshMoveNotice() { transform_.noticeMoves_ = carriesBodies() && !movedQueued_; }
    // Adds delta to the count of every ancestor (a record appeared or left below them).
    void countBodiesAbove(int delta);
};

}  // namespace engine
