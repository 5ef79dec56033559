// Rigid bodies and colliders on scene objects, kept in step with the physics world each fixed step.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/math/quat.hpp"
#include "engine/math/vec.hpp"
#include "engine/physics/physics_world.hpp"

namespace engine {

class World;
class GameObject;
class Rigidbody;
class Collider;
struct PhysicsBody;
struct PhysicsBodyPool;

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
};

struct Collision {
    GameObject* gameObject = nullptr;  // the other object
    Collider* collider = nullptr;      // the other object's collider
    Vec3 point;
    Vec3 normal;
    Vec3 relativeVelocity;
};

class PhysicsSystem {
public:
    explicit PhysicsSystem(World& w);
    ~PhysicsSystem();

    // One fixed step: bodies follow moved transforms, the simulation runs, dynamic bodies write back.
    void step(float dt);
    // Collision and trigger callbacks gathered during the step, to both objects.
    void deliverContacts();

    std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask = kAllLayers);
    std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                         uint32_t layerMask = kDefaultCastLayers);
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers);

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);
    size_t bodyCount() const { return bodies_.size(); }
    PhysicsWorld& backend() { return *backend_; }

    // Called by the components.
    void markDirty(GameObject& obj);
    Rigidbody* rigidbodyOf(GameObject& obj);
    // The object's body, or none while it has no collider or waits for a rebuild.
    BodyId bodyIdOf(const GameObject& obj) const;
    // Called when an object's transform changes or it is (de)activated; returns false when the
    // system does not need to hear of it (its own write-back after a step, or a move of an object
    // whose hand-off still waits: that entry stands for the move, now synced in full). Queries bring only
    // these objects, their subtrees and rebuilt bodies up to date, not every body.
    bool noteMoved(GameObject& obj);
    // A mover's hand-off right after its move (a walker's, once a step): when the body needs
    // nothing but the new pose, the pose is read now, while obj is at hand, and waits in obj's place
    // in the queue; the next sync gives it to the body without visiting obj again. Anything else
    // (or a change of obj before that sync) leaves the move to be synced as any move is.
    void handOff(GameObject& obj);
    // Hand-offs waiting for the next sync.
    size_t handOffsWaiting() const { return handed_.size(); }
    // Called when an object with a record becomes active or inactive in the hierarchy.
    void noteActivity(GameObject& obj);
    // Called on an object with a record when the count of records below it changes.
    void noteBodiesBelow(GameObject& obj);
    // Called by a rigid body given a force: the next step pays what is owed.
    void noteImpulseOwed(Rigidbody& rb);
    // Called by an object's destructor while it has a record or a move waiting: neither may point at it any more.
    void objectDestroyed(GameObject& obj);

private:
    using Body = PhysicsBody;
    void rebuild(Body& b);
    // Riders: children whose colliders are parts of this object's bodies.
    bool ridesParent(const GameObject& obj) const;
    void rebuildHostOf(Body& rider);
    std::vector<Body*> takeRiders(GameObject& host, std::vector<ShapeDesc>& solid, std::vector<ShapeDesc>& triggers);
    void setRiderParts(Body& host, Body& rider, bool enabled);
    bool syncRider(Body& b, bool moved);
    void followPose(Body& b, Vec3 position, const Quat& rotation);
    // Brings one body in line with its object (rebuild, activation, layer, and its pose when the
    // object `moved`); false when the object is gone.
    bool syncOne(Body& b, bool moved);
    // Every body, at the start of a step.
    void syncBodies();
    // What changed since the last sync, before a query.
    void syncMoved();
    void syncSubtree(GameObject& obj);
    // The bodies of obj's children (and theirs), after obj moved; b is obj's own record, if any.
    void syncBelow(GameObject& obj, const Body* b);
    // The moved objects and hand-offs, in the order they moved; the list is empty after.
    void syncMovedList();
    void forgetMoves();
    // Gives the body what its rigid body is owed, when the simulation can take it.
    void payOwed(Body& b);
    GameObject* objectOf(uint64_t userData) const;

    std::unique_ptr<PhysicsWorld> backend_;
    std::unique_ptr<PhysicsBodyPool> pool_;          // where the records below live
    std::vector<Body*> bodies_;                      // creation order, for deterministic delivery
    // What each step's two passes over the records look at, in creation order as bodies_ has them:
    // rigid bodies without colliders (moved by the step itself) and dynamic bodies (written back).
    // A horde's kinematic walkers are in neither. Kept by relist at every rebuild and release.
    std::vector<Body*> loose_, simulated_;
    uint64_t bodiesMade_ = 0;  // the next record's place in creation order
    void relist(Body& b);
    void rebuildBody(Body& b);  // rebuild's work; rebuild relists the record after it
    void unlist(Body& b);
    // Objects moved since the last sync, in the order they first moved. The pointer is used as it
    // is unless a moved object has been destroyed since (movedGone_): then its handle must hold.
    // A hand-off's entry has no object; its id.index is its place in handed_.
    struct Moved {
        GameObject* obj;
        HandleId id;
    };
    struct HandedOff {
        Body* body;  // records go only in a step's sync, after the moves: it cannot dangle
        Vec3 position;
        Quat rotation;
    };
    std::vector<Moved> moved_;
    std::vector<HandedOff> handed_;
    bool movedGone_ = false;
    // Since the first hand-off: something that carries other bodies moved (it may carry a handed-off
    // one), and the count of layer changes then (a changed layer sends every hand-off the long way).
    bool handedAllStale_ = false;
    uint64_t layerChangesAtHandOff_ = 0;
    // What the step's look at the records must see (see syncBodies).
    bool activityNoted_ = false;     // some record's activity changed
    bool impulsesOwed_ = false;      // some rigid body may hold a velocity change owed to its body
    std::vector<Handle<Rigidbody>> pushed_;  // rigid bodies given a force since (once each force)
    bool recordsGone_ = false;       // some record's object was destroyed
    uint64_t layerChangesSeen_ = 0;  // ObjectLayer::changes() at the last step's sync
    std::vector<Handle<GameObject>> dirty_;          // objects whose body waits for a rebuild
    static constexpr size_t kDirtyRoomKept = 1024;   // entries of room dirty_ keeps when drained
    bool writingBack_ = false;                       // poses are being copied from the simulation
    Vec3 gravity_{0, -9.81f, 0};
    struct PendingContact;
    std::vector<PendingContact> pending_;
};

class Rigidbody : public Component {
    BS_COMPONENT(Rigidbody)
public:
    float mass = 1;
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    float drag = 0;  // per second

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(Vec3 w);
    // Force: applied over one physics step (dv = F/m * step). Impulse: dv = J/m.
    void addForce(Vec3 f, ForceMode mode = ForceMode::Force);
    // Call after changing mass, gravity or kinematic flags at run time.
    void applySettings();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void reflect(Reflector& r) override;

private:
    friend class PhysicsSystem;
    Vec3 velocity_{};   // used while no body exists
    Vec3 angular_{};
    Vec3 pendingImpulse_{};  // velocity change owed to the body
};

class Collider : public Component {
public:
    Vec3 center{};
    bool isTrigger = false;  // beside the flag below, so that a capsule's sizes fill no hole
    // The object's colliders become parts of its parent's bodies (when the parent has a collider or
    // a rigid body, and this object no active rigid body of its own): one body moves instead of
    // two, and contacts, hits and triggers still name this object and its layer. The object may be
    // deactivated and activated again at no cost; a change of its local pose rebuilds the parent's body.
    bool partOfParentBody = false;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    // Call after changing size, centre, trigger or partOfParentBody at run time.
    void applySettings();
    Rigidbody* attachedRigidbody();
    void reflect(Reflector& r) override;
};

class BoxCollider : public Collider {
    BS_COMPONENT(BoxCollider)
public:
    Vec3 size{1, 1, 1};
    void reflect(Reflector& r) override;
};

class SphereCollider : public Collider {
    BS_COMPONENT(SphereCollider)
public:
    float radius = 0.5f;
    void reflect(Reflector& r) override;
};

// Endless flat ground: the object's local XZ plane at center.y, solid below it. Only on an object
// without a rigid body, as its only collider; anything else is an error logged at the rebuild, and
// the plane is left out.
class PlaneCollider : public Collider {
    BS_COMPONENT(PlaneCollider)
};

class CapsuleCollider : public Collider {
    BS_COMPONENT(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2;  // total, along local Y
    void reflect(Reflector& r) override;
};

// Static views for component code.
namespace physics {
std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask = kAllLayers);
std::optional<RaycastHit> sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                     uint32_t layerMask = kDefaultCastLayers);
}  // namespace physics

}  // namespace engine
