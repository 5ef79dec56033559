// Glue between scene objects and the physics world: one body per object that has colliders.
#include "engine/physics/physics_system.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace engine {

struct PhysicsSystem::Body {
    Handle<GameObject> obj;
    BodyId id = kNoBody;
    // Trigger colliders of an object that also has solid ones: a second body, a trigger volume that
    // follows the first, so that each collider stays solid or trigger as it was made.
    BodyId triggerId = kNoBody;
    bool dirty = true;
    bool dynamic = false;
    uint64_t syncedVersion = ~0ull;
};

struct PhysicsSystem::PendingContact {
    ContactEvent::Type type;
    Handle<GameObject> a, b;
    Vec3 point, normal, relativeVelocity;
};

PhysicsSystem::PhysicsSystem(World& w) : world_(w), backend_(std::make_unique<PhysicsWorld>()) {}
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::setGravity(Vec3 g) {
    gravity_ = g;
    backend_->setGravity(g);
}

void PhysicsSystem::markDirty(GameObject& obj) {
    uint64_t key = obj.handleId().packed();
    auto it = bodies_.find(key);
    if (it == bodies_.end()) {
        auto b = std::make_unique<Body>();
        b->obj = &obj;
        it = bodies_.emplace(key, std::move(b)).first;
        order_.push_back(key);
    }
    it->second->dirty = true;
}

void PhysicsSystem::removeObject(GameObject& obj) {
    uint64_t key = obj.handleId().packed();
    auto it = bodies_.find(key);
    if (it == bodies_.end()) return;
    backend_->destroyBody(it->second->id);
    backend_->destroyBody(it->second->triggerId);
    bodies_.erase(it);
    std::erase(order_, key);
}

Rigidbody* PhysicsSystem::rigidbodyOf(GameObject& obj) {
    auto* rb = obj.getComponent<Rigidbody>();
    return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

namespace {
void addShape(Collider* c, std::vector<ShapeDesc>& shapes) {
    if (auto* b = dynamic_cast<BoxCollider*>(c)) shapes.push_back(ShapeDesc::box(b->size * 0.5f, b->center));
    if (auto* s = dynamic_cast<SphereCollider*>(c)) shapes.push_back(ShapeDesc::sphere(s->radius, s->center));
    if (auto* k = dynamic_cast<CapsuleCollider*>(c))
        shapes.push_back(ShapeDesc::capsule(k->radius, std::max(k->height, 2 * k->radius), k->center));
}
}  // namespace

void PhysicsSystem::rebuild(Body& b) {
    b.dirty = false;
    GameObject* obj = b.obj.get();
    if (b.id != kNoBody) {
        if (obj && b.dynamic && backend_->isValid(b.id))
            if (auto* old = obj->getComponent<Rigidbody>()) {
                old->velocity_ = backend_->velocity(b.id);
                old->angular_ = backend_->angularVelocity(b.id);
            }
        backend_->destroyBody(b.id);
        b.id = kNoBody;
    }
    backend_->destroyBody(b.triggerId);
    b.triggerId = kNoBody;
    if (!obj) return;
    BodyDesc d;
    std::vector<ShapeDesc> triggerShapes;
    for (Collider* c : obj->getComponents<Collider>()) {
        if (!c->isActiveAndEnabled()) continue;
        addShape(c, c->isTrigger ? triggerShapes : d.shapes);
    }
    Rigidbody* rb = rigidbodyOf(*obj);
    b.dynamic = rb && !rb->isKinematic;
    // Only triggers: the body itself is the trigger volume.
    const bool allTriggers = d.shapes.empty();
    if (allTriggers) d.shapes = std::move(triggerShapes);
    if (d.shapes.empty()) return;  // a rigid body without colliders moves without the simulation
    d.isTrigger = allTriggers;
    d.layer = obj->layer;
    d.userData = obj->handleId().packed();
    d.position = obj->transform().position();
    d.rotation = obj->transform().rotation();
    d.scale = obj->transform().lossyScale();
    if (rb) {
        d.mass = rb->isKinematic ? 0 : std::max(rb->mass, 1e-4f);
        d.kinematic = rb->isKinematic;
        d.useGravity = rb->useGravity;
    }
    b.id = backend_->createBody(d);
    if (rb && b.dynamic) {
        backend_->setVelocity(b.id, rb->velocity_);
        backend_->setAngularVelocity(b.id, rb->freezeRotation ? Vec3{} : rb->angular_);
    }
    if (!triggerShapes.empty()) {
        BodyDesc t;
        t.shapes = std::move(triggerShapes);
        t.isTrigger = true;
        // Kinematic when the object moves as a body, so it also meets static objects' colliders.
        t.kinematic = rb != nullptr;
        t.useGravity = false;
        t.layer = d.layer;
        t.userData = d.userData;
        t.position = d.position;
        t.rotation = d.rotation;
        t.scale = d.scale;
        b.triggerId = backend_->createBody(t);
    }
    b.syncedVersion = obj->transform().version();
}

void PhysicsSystem::followPose(Body& b, Vec3 position, const Quat& rotation) {
    if (b.triggerId != kNoBody) backend_->setPose(b.triggerId, position, rotation);
}

void PhysicsSystem::syncBodies() {
    for (auto it = order_.begin(); it != order_.end();) {
        Body& b = *bodies_[*it];
        GameObject* obj = b.obj.get();
        if (!obj) {
            backend_->destroyBody(b.id);
            backend_->destroyBody(b.triggerId);
            bodies_.erase(*it);
            it = order_.erase(it);
            continue;
        }
        ++it;
        if (b.dirty) rebuild(b);
        bool active = obj->activeInHierarchy();
        if (b.id != kNoBody) {
            if (backend_->isEnabled(b.id) != active) backend_->setEnabled(b.id, active);
            if (b.triggerId != kNoBody && backend_->isEnabled(b.triggerId) != active)
                backend_->setEnabled(b.triggerId, active);
            if (!active) continue;
            if (backend_->layer(b.id) != obj->layer) {
                backend_->setLayer(b.id, obj->layer);
                if (b.triggerId != kNoBody) backend_->setLayer(b.triggerId, obj->layer);
            }
            uint64_t v = obj->transform().version();
            if (v != b.syncedVersion) {
                const Vec3 p = obj->transform().position();
                const Quat q = obj->transform().rotation();
                backend_->setPose(b.id, p, q);
                followPose(b, p, q);
                b.syncedVersion = v;
            }
        }
        Rigidbody* rb = rigidbodyOf(*obj);
        if (rb && b.dynamic && b.id != kNoBody && rb->pendingImpulse_ != Vec3{}) {
            backend_->addForce(b.id, rb->pendingImpulse_, ForceMode::VelocityChange);
            rb->pendingImpulse_ = {};
        }
    }
}

void PhysicsSystem::step(float dt) {
    syncBodies();
    // Bodies without colliders integrate here.
    for (uint64_t key : order_) {
        Body& b = *bodies_[key];
        GameObject* obj = b.obj.get();
        if (!obj || b.id != kNoBody || !obj->activeInHierarchy()) continue;
        Rigidbody* rb = rigidbodyOf(*obj);
        if (!rb || rb->isKinematic) continue;
        rb->velocity_ += rb->pendingImpulse_;
        rb->pendingImpulse_ = {};
        if (rb->useGravity) rb->velocity_ += gravity_ * dt;
        if (rb->drag > 0) rb->velocity_ *= std::max(0.0f, 1 - rb->drag * dt);
        obj->transform().setPosition(obj->transform().position() + rb->velocity_ * dt);
        b.syncedVersion = obj->transform().version();
    }
    backend_->step(dt);
    for (uint64_t key : order_) {
        Body& b = *bodies_[key];
        GameObject* obj = b.obj.get();
        if (!obj || b.id == kNoBody || !b.dynamic || !backend_->isEnabled(b.id)) continue;
        Rigidbody* rb = rigidbodyOf(*obj);
        if (rb && rb->drag > 0) backend_->setVelocity(b.id, backend_->velocity(b.id) * std::max(0.0f, 1 - rb->drag * dt));
        if (rb && rb->freezeRotation) backend_->setAngularVelocity(b.id, {});
        BodyPose pose = backend_->getPose(b.id);
        obj->transform().setPosition(pose.position);
        if (!(rb && rb->freezeRotation)) obj->transform().setRotation(pose.rotation);
        followPose(b, obj->transform().position(), obj->transform().rotation());
        b.syncedVersion = obj->transform().version();
    }
    for (const ContactEvent& e : backend_->events()) {
        if (e.userA == e.userB) continue;  // an object's own trigger volume touching its solid body
        GameObject* a = objectOf(e.userA);
        GameObject* b = objectOf(e.userB);
        if (!a || !b) continue;
        pending_.push_back({e.type, a, b, e.point, e.normal, e.relativeVelocity});
    }
}

GameObject* PhysicsSystem::objectOf(uint64_t userData) const {
    Trackable* t = detail::slotTable().get(HandleId::unpack(userData));
    return dynamic_cast<GameObject*>(t);
}

namespace {
Collider* firstCollider(GameObject* o) {
    for (Collider* c : o->getComponents<Collider>())
        if (c->isActiveAndEnabled()) return c;
    return o->getComponent<Collider>();
}

void sendCollision(GameObject* to, GameObject* other, ContactEvent::Type type, Vec3 point, Vec3 normal, Vec3 rel) {
    Collision c{other, firstCollider(other), point, normal, rel};
    auto comps = to->getComponents<Component>();
    for (Component* comp : comps) {
        if (!Handle<Component>(comp) || !comp->isActiveAndEnabled()) continue;
        if (type == ContactEvent::CollisionEnter)
            comp->onCollisionEnter(c);
        else
            comp->onCollisionExit(c);
    }
}

void sendTrigger(GameObject* to, GameObject* other, ContactEvent::Type type) {
    Collider* oc = firstCollider(other);
    if (!oc) return;
    Handle<Collider> hc(oc);
    auto comps = to->getComponents<Component>();
    for (Component* comp : comps) {
        if (!Handle<Component>(comp) || !comp->isActiveAndEnabled() || !hc) continue;
        if (type == ContactEvent::TriggerEnter)
            comp->onTriggerEnter(*oc);
        else
            comp->onTriggerExit(*oc);
    }
}
}  // namespace

void PhysicsSystem::deliverContacts() {
    auto events = std::move(pending_);
    pending_.clear();
    for (auto& e : events) {
        GameObject* a = e.a.get();
        GameObject* b = e.b.get();
        if (!a || !b) continue;
        Handle<GameObject> hb(b);
        switch (e.type) {
            case ContactEvent::CollisionEnter:
            case ContactEvent::CollisionExit:
                sendCollision(a, b, e.type, e.point, e.normal, e.relativeVelocity);
                if (hb && e.a) sendCollision(b, a, e.type, e.point, -e.normal, -e.relativeVelocity);
                break;
            case ContactEvent::TriggerEnter:
            case ContactEvent::TriggerExit:
                sendTrigger(a, b, e.type);
                if (hb && e.a) sendTrigger(b, a, e.type);
                break;
        }
    }
}

std::optional<RaycastHit> PhysicsSystem::raycast(Vec3 origin, Vec3 dir, float maxDistance, uint32_t mask) {
    syncBodies();
    auto hit = backend_->rayCast(origin, dir, maxDistance, mask);
    if (!hit) return std::nullopt;
    GameObject* o = objectOf(hit->userData);
    if (!o) return std::nullopt;
    return RaycastHit{hit->point, hit->normal, hit->distance, firstCollider(o), o};
}

std::optional<RaycastHit> PhysicsSystem::sphereCast(Vec3 origin, float radius, Vec3 dir, float maxDistance,
                                                    uint32_t mask) {
    syncBodies();
    auto hit = backend_->sphereCast(origin, radius, dir, maxDistance, mask);
    if (!hit) return std::nullopt;
    GameObject* o = objectOf(hit->userData);
    if (!o) return std::nullopt;
    return RaycastHit{hit->point, hit->normal, hit->distance, firstCollider(o), o};
}

std::vector<Collider*> PhysicsSystem::overlapSphere(Vec3 center, float radius, uint32_t mask) {
    syncBodies();
    std::vector<Collider*> out;
    for (BodyId id : backend_->overlapSphere(center, radius, mask, true))
        if (GameObject* o = objectOf(backend_->userData(id)))
            if (Collider* c = firstCollider(o); c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return out;
}

// --- components ---

BodyId PhysicsSystem::bodyIdOf(const GameObject& obj) const {
    auto it = bodies_.find(obj.handleId().packed());
    if (it == bodies_.end() || it->second->dirty) return kNoBody;
    return it->second->id;
}

namespace {
PhysicsSystem& systemOf(const Component& c) { return c.world().physics(); }
}  // namespace

Vec3 Rigidbody::velocity() const {
    auto& ps = systemOf(*this);
    BodyId id = ps.bodyIdOf(gameObject());
    return id != kNoBody && ps.backend().isDynamic(id) ? ps.backend().velocity(id) : velocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    velocity_ = v;
    auto& ps = systemOf(*this);
    BodyId id = ps.bodyIdOf(gameObject());
    if (id != kNoBody && ps.backend().isDynamic(id)) ps.backend().setVelocity(id, v);
}

Vec3 Rigidbody::angularVelocity() const {
    auto& ps = systemOf(*this);
    BodyId id = ps.bodyIdOf(gameObject());
    return id != kNoBody && ps.backend().isDynamic(id) ? ps.backend().angularVelocity(id) : angular_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    angular_ = w;
    auto& ps = systemOf(*this);
    BodyId id = ps.bodyIdOf(gameObject());
    if (id != kNoBody && ps.backend().isDynamic(id)) ps.backend().setAngularVelocity(id, w);
}

void Rigidbody::addForce(Vec3 f, ForceMode mode) {
    if (isKinematic) return;
    float m = std::max(mass, 1e-4f);
    float step = world().timeState().fixedDeltaTime;
    switch (mode) {
        case ForceMode::Force: pendingImpulse_ += f * (step / m); break;
        case ForceMode::Impulse: pendingImpulse_ += f / m; break;
        case ForceMode::VelocityChange: pendingImpulse_ += f; break;
        case ForceMode::Acceleration: pendingImpulse_ += f * step; break;
    }
}

void Rigidbody::applySettings() { systemOf(*this).markDirty(gameObject()); }
void Rigidbody::onEnable() { systemOf(*this).markDirty(gameObject()); }
void Rigidbody::onDisable() { systemOf(*this).markDirty(gameObject()); }
void Rigidbody::onDestroy() { systemOf(*this).markDirty(gameObject()); }

void Rigidbody::reflect(Reflector& r) {
    r.field("mass", mass);
    r.field("useGravity", useGravity);
    r.field("isKinematic", isKinematic);
    Vec3 v = velocity();
    r.field("velocity", v);
}

void Collider::onEnable() { systemOf(*this).markDirty(gameObject()); }
void Collider::onDisable() { systemOf(*this).markDirty(gameObject()); }
void Collider::onDestroy() { systemOf(*this).markDirty(gameObject()); }
void Collider::applySettings() { systemOf(*this).markDirty(gameObject()); }
Rigidbody* Collider::attachedRigidbody() { return systemOf(*this).rigidbodyOf(gameObject()); }

void Collider::reflect(Reflector& r) {
    r.field("isTrigger", isTrigger);
    r.field("center", center);
}
void BoxCollider::reflect(Reflector& r) {
    Collider::reflect(r);
    r.field("size", size);
}
void SphereCollider::reflect(Reflector& r) {
    Collider::reflect(r);
    r.field("radius", radius);
}
void CapsuleCollider::reflect(Reflector& r) {
    Collider::reflect(r);
    r.field("radius", radius);
    r.field("height", height);
}

namespace physics {
std::optional<RaycastHit> raycast(Vec3 o, Vec3 d, float dist, uint32_t mask) {
    return World::current().physics().raycast(o, d, dist, mask);
}
std::optional<RaycastHit> sphereCast(Vec3 o, float r, Vec3 d, float dist, uint32_t mask) {
    return World::current().physics().sphereCast(o, r, d, dist, mask);
}
}  // namespace physics

}  // namespace engine
