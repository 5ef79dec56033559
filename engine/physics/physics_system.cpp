// Glue between scene objects and the physics world: one body per object that has colliders.
#include "engine/physics/physics_system.hpp"

#include <algorithm>

#include "engine/app/log.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/record_pool.hpp"

namespace engine {

// The system's record of one object with colliders or a rigid body; the object points back at it.
struct PhysicsBody {
    GameObject* obj = nullptr;  // cleared by the object's destructor (objectDestroyed)
    BodyId id = kNoBody;
    // Trigger colliders of an object that also has solid ones: a second body, a trigger volume that
    // follows the first, so that each collider stays solid or trigger as it was made.
    BodyId triggerId = kNoBody;
    // The active rigid body as of the last rebuild. Its enabling, disabling and destruction mark the
    // body dirty, and every use follows a sync that rebuilds dirty bodies first, so it never dangles.
    Rigidbody* rb = nullptr;
    // What the back-end was last told, so an unchanged state costs no call.
    bool enabled = true;
    // Beside the flag above, in what was padding: notices since the last sync.
    bool look = false;         // its object's activity changed (the step's sync looks at it)
    bool handed = false;       // a hand-off of its pose waits in the moved list
    bool handedStale = false;  // its object changed after that hand-off: it is synced the long way
    int layer = 0;
    bool dirty = true;
    bool dynamic = false;
    // Riders whose parts this body took at its last rebuild. While every body below the object is
    // one of them, a move of the object needs no walk of its children: a rider's parts follow the
    // body, and a rider's own changes (local pose, parent, activity) are reported as its own moves.
    uint16_t riders = 0;
    // A rider: an object whose colliders are parts of its parent's bodies (Collider::partOfParentBody)
    // has no body of its own while `host` lives. Its local pose when the host took its shapes: a
    // change of it rebuilds the host, a move of the host costs nothing.
    Handle<GameObject> host;
    Vec3 bakedPosition, bakedScale;
    Quat bakedRotation;
    uint64_t made = 0;  // its place in creation order (PhysicsSystem::bodiesMade_)
    bool loose = false, simulated = false;  // listed in PhysicsSystem::loose_, simulated_
};

// The records side by side: every step walks all of them, up to three times.
struct PhysicsBodyPool : RecordPool<PhysicsBody> {};

namespace {
// A body the sync can hand a pose to and be done: built, of its own (not a rider's shapes), not
// moved by the simulation, and in the back-end.
bool takesPoseAlone(const PhysicsBody& b) { return !b.dirty && !b.host && !b.dynamic && b.id != kNoBody; }
}  // namespace

struct PhysicsSystem::PendingContact {
    ContactEvent::Type type;
    Handle<GameObject> a, b;
    Vec3 point, normal, relativeVelocity;
};

PhysicsSystem::PhysicsSystem(World& /*world*/)
    : backend_(std::make_unique<PhysicsWorld>()), pool_(std::make_unique<PhysicsBodyPool>()) {}
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::setGravity(Vec3 g) {
    gravity_ = g;
    backend_->setGravity(g);
}

void PhysicsSystem::markDirty(GameObject& obj) {
    Body* b = obj.physicsBody_;
    if (!b) {
        b = pool_->acquire();
        b->made = bodiesMade_++;
        bodies_.push_back(b);
        b->obj = &obj;
        obj.physicsBody_ = b;
        obj.layer.watched_ = 1;  // records stay for the object's life, and so does the watch
        obj.refreshMoveNotice();
        obj.countBodiesAbove(1);
    }
    b->dirty = true;
    dirty_.push_back(&obj);
}

void PhysicsSystem::objectDestroyed(GameObject& obj) {
    if (obj.physicsBody_) {
        obj.physicsBody_->obj = nullptr;  // the record goes at the next step's sync
        recordsGone_ = true;
    }
    if (obj.movedQueued_) movedGone_ = true;
}

bool PhysicsSystem::noteMoved(GameObject& obj) {
    // The write-back puts bodies where they already are, and carries the bodies riding on them itself.
    if (writingBack_) return false;
    Body* b = obj.physicsBody_;
    if (!handed_.empty()) {
        // Its hand-off keeps its place in the queue and is now synced the long way; the object is
        // told nothing, so that each later move comes here too.
        if (b && b->handed) {
            b->handedStale = true;
            return false;
        }
        if (obj.bodiesBelow_ != 0 && !(b && b->riders == obj.bodiesBelow_)) handedAllStale_ = true;
    }
    moved_.push_back({&obj, obj.handleId()});
    return true;
}

void PhysicsSystem::handOff(GameObject& obj) {
    // Its entry is the last one (nothing else moved since its own first move) and still its own.
    if (moved_.empty() || moved_.back().obj != &obj) return;
    if (movedGone_ && moved_.back().id != obj.handleId()) return;  // a destroyed object's entry at the same address
    Body* b = obj.physicsBody_;
    // Nothing but the pose to hand: no rebuild, rider, body of the simulation's, (de)activation,
    // new layer, or body below it other than its riders.
    if (!b || !takesPoseAlone(*b) || b->riders != obj.bodiesBelow_) return;
    if (!obj.activeInHierarchy() || !b->enabled || b->layer != obj.layer) return;
    if (handed_.empty()) layerChangesAtHandOff_ = ObjectLayer::changes();
    moved_.back() = {nullptr, {static_cast<uint32_t>(handed_.size()), 0}};
    handed_.push_back({b, obj.transform().position(), obj.transform().rotation()});
    b->handed = true;
    b->handedStale = false;
    obj.movedQueued_ = false;
    obj.refreshMoveNotice();
}

void PhysicsSystem::noteActivity(GameObject& obj) {
    Body* b = obj.physicsBody_;
    b->look = true;
    if (b->handed) b->handedStale = true;
    activityNoted_ = true;
}

void PhysicsSystem::noteBodiesBelow(GameObject& obj) {
    if (Body* b = obj.physicsBody_; b && b->handed) b->handedStale = true;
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
    if (dynamic_cast<PlaneCollider*>(c)) shapes.push_back(ShapeDesc::plane(c->center.y));
}

// A plane stands alone on a static object; on anything else it is left out, and said so.
void keepPlanesAlone(const GameObject& obj, bool hasRigidbody, std::vector<ShapeDesc>& shapes) {
    const auto isPlane = [](const ShapeDesc& s) { return s.kind == ShapeDesc::Plane; };
    if (std::none_of(shapes.begin(), shapes.end(), isPlane)) return;
    if (!hasRigidbody && shapes.size() == 1) return;
    log::error("PlaneCollider on '" + obj.name + "' left out: a plane must be the only collider of an object "
               "without a Rigidbody; give the plane an object of its own");
    std::erase_if(shapes, isPlane);
}
}  // namespace

bool PhysicsSystem::ridesParent(const GameObject& obj) const {
    const Transform* parent = obj.transform().parent();
    if (!parent || !parent->gameObject().physicsBody_) return false;
    bool asked = false;
    for (const Collider* c : obj.getComponents<Collider>()) asked = asked || c->partOfParentBody;
    if (!asked) return false;
    const auto* rb = obj.getComponent<Rigidbody>();
    return !(rb && rb->isActiveAndEnabled());
}

void PhysicsSystem::rebuildHostOf(Body& rider) {
    GameObject* host = rider.host.get();
    rider.host = {};
    if (host && host->physicsBody_) {
        Body& h = *host->physicsBody_;
        h.dirty = true;
        syncOne(h, false);
    }
}

void PhysicsSystem::rebuild(Body& b) {
    rebuildBody(b);
    relist(b);
}

namespace {
// Puts b in `list` (kept in creation order) or takes it out, as `wanted` says; `listed` tracks it.
void keepListed(std::vector<PhysicsBody*>& list, PhysicsBody& b, bool wanted, bool& listed) {
    if (wanted == listed) return;
    listed = wanted;
    const auto at = std::lower_bound(list.begin(), list.end(), b.made,
                                     [](const PhysicsBody* x, uint64_t made) { return x->made < made; });
    if (wanted) list.insert(at, &b);
    else list.erase(at);
}
}  // namespace

void PhysicsSystem::relist(Body& b) {
    keepListed(loose_, b, b.id == kNoBody && b.rb != nullptr, b.loose);
    keepListed(simulated_, b, b.id != kNoBody && b.dynamic, b.simulated);
}

void PhysicsSystem::unlist(Body& b) {
    keepListed(loose_, b, false, b.loose);
    keepListed(simulated_, b, false, b.simulated);
}

void PhysicsSystem::rebuildBody(Body& b) {
    b.dirty = false;
    b.riders = 0;
    GameObject* obj = b.obj;
    if (obj && ridesParent(*obj)) {
        backend_->destroyBody(b.id);
        backend_->destroyBody(b.triggerId);
        b.id = b.triggerId = kNoBody;
        b.rb = nullptr;
        b.dynamic = false;
        b.host = &obj->transform().parent()->gameObject();
        rebuildHostOf(b);  // the host takes this object's shapes in
        return;
    }
    if (b.host) rebuildHostOf(b);  // it rode before: the host lets its shapes go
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
    std::vector<Body*> riders = takeRiders(*obj, d.shapes, triggerShapes);
    b.riders = static_cast<uint16_t>(std::min<size_t>(riders.size(), UINT16_MAX));
    Rigidbody* rb = rigidbodyOf(*obj);
    keepPlanesAlone(*obj, rb != nullptr, d.shapes);
    keepPlanesAlone(*obj, rb != nullptr, triggerShapes);
    b.rb = rb;
    b.dynamic = rb && !rb->isKinematic;
    if (b.dynamic && rb->pendingImpulse_ != Vec3{}) impulsesOwed_ = true;  // owed before it could be paid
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
    b.enabled = true;
    b.layer = d.layer;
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
    // Riders that are inactive now keep their parts, switched off until they are back.
    for (Body* r : riders)
        if (!r->enabled) setRiderParts(b, *r, false);
}

std::vector<PhysicsSystem::Body*> PhysicsSystem::takeRiders(GameObject& host, std::vector<ShapeDesc>& solid,
                                                             std::vector<ShapeDesc>& triggers) {
    std::vector<Body*> riders;
    if (host.bodiesBelow_ == 0) return riders;
    for (Transform* ch : host.transform().children()) {
        GameObject& o = ch->gameObject();
        Body* r = o.physicsBody_;
        if (!r || !r->obj || !ridesParent(o)) continue;
        backend_->destroyBody(r->id);
        backend_->destroyBody(r->triggerId);
        r->id = r->triggerId = kNoBody;
        r->rb = nullptr;
        r->dynamic = false;
        unlist(*r);
        r->dirty = false;
        r->host = &host;
        r->enabled = o.activeInHierarchy();
        r->layer = o.layer;
        r->bakedPosition = ch->localPosition();
        r->bakedRotation = ch->localRotation();
        r->bakedScale = ch->localScale();
        // Its shapes in the host's body space, before the host's scale (which the body applies).
        const uint64_t owner = o.handleId().packed();
        for (Collider* c : o.getComponents<Collider>()) {
            if (!c->enabled()) continue;
            std::vector<ShapeDesc>& into = c->isTrigger ? triggers : solid;
            const size_t first = into.size();
            addShape(c, into);
            for (size_t i = first; i < into.size(); ++i) {
                ShapeDesc& s = into[i];
                const Vec3 k = r->bakedScale;
                s.halfExtents = scale(s.halfExtents, k);
                s.radius *= s.kind == ShapeDesc::Capsule ? std::max(k.x, k.z) : std::max({k.x, k.y, k.z});
                s.height *= k.y;
                s.center = r->bakedPosition + r->bakedRotation * scale(s.center, k);
                s.rotation = r->bakedRotation * s.rotation;
                s.userData = owner;
                s.layer = o.layer;
            }
        }
        riders.push_back(r);
    }
    return riders;
}

void PhysicsSystem::setRiderParts(Body& host, Body& rider, bool enabled) {
    const uint64_t owner = rider.obj->handleId().packed();
    if (backend_->isValid(host.id)) backend_->setPartsEnabled(host.id, owner, enabled);
    if (backend_->isValid(host.triggerId)) backend_->setPartsEnabled(host.triggerId, owner, enabled);
}

bool PhysicsSystem::syncRider(Body& b, bool moved) {
    GameObject* obj = b.obj;
    GameObject* host = b.host.get();
    Transform* parent = obj->transform().parent();
    Body* h = host ? host->physicsBody_ : nullptr;
    if (!h || !parent || &parent->gameObject() != host || obj->layer != b.layer) {
        b.dirty = true;  // it left its host, or the host is gone: rebuilt as what it is now
        rebuild(b);
        return true;
    }
    const bool active = obj->activeInHierarchy();
    if (b.enabled != active) {
        b.enabled = active;
        setRiderParts(*h, b, active);
    }
    if (moved) {
        const Transform& t = obj->transform();
        if (!(t.localPosition() == b.bakedPosition) || !(t.localRotation() == b.bakedRotation) ||
            !(t.localScale() == b.bakedScale)) {
            h->dirty = true;
            syncOne(*h, false);
        }
    }
    return true;
}

void PhysicsSystem::followPose(Body& b, Vec3 position, const Quat& rotation) {
    if (b.triggerId != kNoBody) backend_->setPose(b.triggerId, position, rotation);
}

bool PhysicsSystem::syncOne(Body& b, bool moved) {
    GameObject* obj = b.obj;
    if (!obj) return false;
    if (moved) b.handed = false;  // synced in full here: a hand-off of it, if one waits, is spent
    const bool rebuilt = b.dirty;
    if (rebuilt) rebuild(b);  // a rebuilt body starts where its object stands
    if (b.host) return syncRider(b, moved && !rebuilt);
    if (b.id == kNoBody) return true;
    const bool active = obj->activeInHierarchy();
    if (b.enabled != active) {
        backend_->setEnabled(b.id, active);
        if (b.triggerId != kNoBody) backend_->setEnabled(b.triggerId, active);
        b.enabled = active;
    }
    // An inactive body is placed when it comes back: its activation is reported as a move.
    if (!active) return true;
    if (b.layer != obj->layer) {
        backend_->setLayer(b.id, obj->layer);
        if (b.triggerId != kNoBody) backend_->setLayer(b.triggerId, obj->layer);
        b.layer = obj->layer;
    }
    if (moved && !rebuilt) {
        const Vec3 p = obj->transform().position();
        const Quat q = obj->transform().rotation();
        backend_->setPose(b.id, p, q);
        followPose(b, p, q);
    }
    return true;
}

void PhysicsSystem::syncMovedList() {
    const bool layers = !handed_.empty() && ObjectLayer::changes() != layerChangesAtHandOff_;
    // A long run of hand-offs gives poses to bodies scattered in memory: each is asked for a few
    // entries ahead, its record first and then (once that is in) its shape.
    constexpr size_t kBodyAhead = 16, kRecordAhead = 8, kShapeAhead = 4;
    const auto ahead = [this](size_t j, bool near) {
        if (j >= moved_.size() || moved_[j].obj) return;
        const Body& b = *handed_[moved_[j].id.index].body;
        if (!b.handed || !b.obj) return;
        backend_->prefetchPose(b.id, near);
        if (b.triggerId != kNoBody) backend_->prefetchPose(b.triggerId, near);  // its trigger volume follows
    };
    for (size_t i = 0; i < moved_.size(); ++i) {
        // Further ahead still, its own entry of ours, which the record's look-ahead reads.
        if (const size_t j = i + kBodyAhead; j < moved_.size() && !moved_[j].obj)
            __builtin_prefetch(handed_[moved_[j].id.index].body);
        ahead(i + kRecordAhead, false);
        ahead(i + kShapeAhead, true);
        GameObject* o = moved_[i].obj;
        if (!o) {
            const HandedOff& h = handed_[moved_[i].id.index];
            Body& b = *h.body;
            if (!b.handed || !b.obj) continue;  // synced in full since (a walk from above), or gone
            b.handed = false;
            // A rebuild since (waiting or done) may have made it something else than the body it handed to.
            if (b.handedStale || !takesPoseAlone(b) || handedAllStale_ || layers) {
                syncSubtree(*b.obj);  // as the move would have been
                continue;
            }
            backend_->setPose(b.id, h.position, h.rotation);
            followPose(b, h.position, h.rotation);
            continue;
        }
        if (movedGone_) {  // some moved object went since: only entries whose handle still holds
            Trackable* t = detail::slotTable().get(moved_[i].id);
            o = t ? static_cast<GameObject*>(t) : nullptr;
            if (!o) continue;
        }
        o->movedQueued_ = false;
        o->refreshMoveNotice();
        syncSubtree(*o);
    }
    moved_.clear();
    handed_.clear();
    movedGone_ = handedAllStale_ = false;
}

void PhysicsSystem::forgetMoves() {
    dirty_.clear();
    // A horde's spawn marks every new body many times over (each collider and body added): the
    // list's room for that burst goes back once it is drained, while the few a frame marks later keep theirs.
    if (dirty_.capacity() > kDirtyRoomKept) std::vector<Handle<GameObject>>().swap(dirty_);
}

void PhysicsSystem::noteImpulseOwed(Rigidbody& rb) { pushed_.emplace_back(&rb); }

void PhysicsSystem::payOwed(Body& b) {
    Rigidbody* rb = b.rb;
    if (!rb || !b.dynamic || b.id == kNoBody || rb->pendingImpulse_ == Vec3{}) return;
    // An inactive body keeps what it is owed until it is back in the simulation.
    if (!b.enabled) {
        impulsesOwed_ = true;
        return;
    }
    backend_->addForce(b.id, rb->pendingImpulse_, ForceMode::VelocityChange);
    rb->pendingImpulse_ = {};
}

void PhysicsSystem::syncBodies() {
    // Poses only of what moved (every move of an object that carries a body is reported); then
    // the records, in creation order, for their life, rebuilds, activation, layer and what their
    // rigid bodies are owed. A record is looked at only when it can have something to do: its
    // object gone, a rebuild or an activity change waiting (each marked on the record), or a layer
    // changed somewhere (counted, not marked: then every record compares).
    syncMovedList();
    const uint64_t layerChanges = ObjectLayer::changes();
    const bool layers = layerChanges != layerChangesSeen_;
    layerChangesSeen_ = layerChanges;
    // Velocity changes owed since a rebuild found one waiting or an inactive body kept its debt:
    // every record pays; owed only by the bodies given a force since: those pay, from their list.
    const bool impulses = impulsesOwed_;
    const bool looks = activityNoted_;
    activityNoted_ = impulsesOwed_ = false;
    if (!layers && !looks && !impulses && !recordsGone_ && dirty_.empty()) {
        for (const Handle<Rigidbody>& h : pushed_)
            if (Rigidbody* rb = h.get(); rb && rb->gameObject().physicsBody_) payOwed(*rb->gameObject().physicsBody_);
        pushed_.clear();
        forgetMoves();
        return;
    }
    const bool pushed = !pushed_.empty();
    pushed_.clear();
    recordsGone_ = false;
    size_t kept = 0;
    std::vector<Handle<GameObject>> hostsLeft;  // hosts whose riders went with their objects
    for (size_t i = 0; i < bodies_.size(); ++i) {
        Body& b = *bodies_[i];
        const bool look = layers || b.look || b.dirty || !b.obj;
        b.look = false;
        if (look && !syncOne(b, false)) {
            backend_->destroyBody(b.id);
            backend_->destroyBody(b.triggerId);
            if (GameObject* host = b.host.get(); host && host->physicsBody_) {
                host->physicsBody_->dirty = true;  // its parts go with the host's rebuild, below
                hostsLeft.emplace_back(host);
            }
            unlist(b);
            pool_->release(&b);
            continue;  // its object is gone, and with it the object's pointer to this record
        }
        if (impulses || pushed || impulsesOwed_) payOwed(b);
        if (kept != i) bodies_[kept] = bodies_[i];
        ++kept;
    }
    bodies_.resize(kept);
    for (auto& h : hostsLeft)
        if (GameObject* o = h.get(); o && o->physicsBody_) syncOne(*o->physicsBody_, false);
    forgetMoves();
}

void PhysicsSystem::syncSubtree(GameObject& obj) {
    Body* b = obj.physicsBody_;
    if (b) syncOne(*b, true);
    syncBelow(obj, b);
}

void PhysicsSystem::syncBelow(GameObject& obj, const Body* b) {
    // Only riders below (a skeleton's shield): nothing there changed with this move. A rider's
    // layer, which no move reports, is looked at by every step's sync of all bodies.
    if (obj.bodiesBelow_ == 0 || (b != nullptr && b->riders == obj.bodiesBelow_)) return;
    for (Transform* ch : obj.transform().children())
        if (ch->gameObject().carriesBodies()) syncSubtree(ch->gameObject());
}

void PhysicsSystem::syncMoved() {
    // Bodies that wait for a rebuild, then whatever moved (a moved parent moves its children's bodies).
    for (auto& h : dirty_)
        if (GameObject* o = h.get())
            if (Body* b = o->physicsBody_; b && b->dirty) syncOne(*b, false);
    syncMovedList();
    forgetMoves();
}

void PhysicsSystem::step(float dt) {
    syncBodies();
    // Bodies without colliders integrate here (what they carry follows through the moves they report).
    for (size_t i = 0; i < loose_.size(); ++i) {
        Body& b = *loose_[i];
        if (b.id != kNoBody || !b.rb) continue;  // as listed; the test costs nothing on a short list
        GameObject* obj = b.obj;
        if (!obj || !obj->activeInHierarchy()) continue;
        Rigidbody* rb = b.rb;
        if (rb->isKinematic) continue;
        rb->velocity_ += rb->pendingImpulse_;
        rb->pendingImpulse_ = {};
        if (rb->useGravity) rb->velocity_ += gravity_ * dt;
        if (rb->drag > 0) rb->velocity_ *= std::max(0.0f, 1 - rb->drag * dt);
        obj->transform().setPosition(obj->transform().position() + rb->velocity_ * dt);
    }
    backend_->step(dt);
    writingBack_ = true;
    // No rebuild happens in here (every dirty body was rebuilt by the sync above, and no layer or
    // parent can change in the meantime), so the list holds still while it is walked.
    for (size_t i = 0; i < simulated_.size(); ++i) {
        Body& b = *simulated_[i];
        if (b.id == kNoBody || !b.dynamic || !b.enabled) continue;
        GameObject* obj = b.obj;
        if (!obj) continue;
        Rigidbody* rb = b.rb;
        if (rb && rb->drag > 0) backend_->setVelocity(b.id, backend_->velocity(b.id) * std::max(0.0f, 1 - rb->drag * dt));
        if (rb && rb->freezeRotation) backend_->setAngularVelocity(b.id, {});
        BodyPose pose = backend_->getPose(b.id);
        obj->transform().setPosition(pose.position);
        if (!(rb && rb->freezeRotation)) obj->transform().setRotation(pose.rotation);
        if (b.triggerId != kNoBody) followPose(b, pose.position, obj->transform().rotation());
        syncBelow(*obj, &b);  // bodies on its children move with it
    }
    writingBack_ = false;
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
    syncMoved();
    auto hit = backend_->rayCast(origin, dir, maxDistance, mask);
    if (!hit) return std::nullopt;
    GameObject* o = objectOf(hit->userData);
    if (!o) return std::nullopt;
    return RaycastHit{hit->point, hit->normal, hit->distance, firstCollider(o), o};
}

std::optional<RaycastHit> PhysicsSystem::sphereCast(Vec3 origin, float radius, Vec3 dir, float maxDistance,
                                                    uint32_t mask) {
    syncMoved();
    auto hit = backend_->sphereCast(origin, radius, dir, maxDistance, mask);
    if (!hit) return std::nullopt;
    GameObject* o = objectOf(hit->userData);
    if (!o) return std::nullopt;
    return RaycastHit{hit->point, hit->normal, hit->distance, firstCollider(o), o};
}

std::vector<Collider*> PhysicsSystem::overlapSphere(Vec3 center, float radius, uint32_t mask) {
    syncMoved();
    std::vector<Collider*> out;
    for (uint64_t owner : backend_->overlapSphereOwners(center, radius, mask, true))
        if (GameObject* o = objectOf(owner))
            if (Collider* c = firstCollider(o); c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return out;
}

// --- components ---

BodyId PhysicsSystem::bodyIdOf(const GameObject& obj) const {
    const Body* b = obj.physicsBody_;
    return b && !b->dirty ? b->id : kNoBody;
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
    systemOf(*this).noteImpulseOwed(*this);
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
