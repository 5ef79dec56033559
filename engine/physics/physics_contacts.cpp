// Turns Bullet's contact manifolds after a step into collision and trigger enter/exit events.
#include <utility>

#include "engine/physics/bullet_world.hpp"

namespace engine {

namespace {

// Bullet keeps manifold points up to 2 cm apart, and its solver already acts on the closer ones.
// A pair starts touching when a point overlaps or the solver pushed on it (a fast body is stopped
// before it reaches the surface), and stays touching while a point is within 1 cm, so a body
// resting on the ground does not flicker in and out of contact.
constexpr btScalar kKeepTouchingDistance = btScalar(0.01);  // metres

struct ManifoldContact {
    int deepest = -1;
    btScalar distance = BT_LARGE_FLOAT;  // of the deepest point, metres
    bool pushed = false;                 // the solver applied an impulse at some point
};

ManifoldContact summarise(const btPersistentManifold& m) {
    ManifoldContact c;
    for (int i = 0; i < m.getNumContacts(); ++i) {
        const btManifoldPoint& p = m.getContactPoint(i);
        if (p.getDistance() < c.distance) {
            c.deepest = i;
            c.distance = p.getDistance();
        }
        c.pushed = c.pushed || p.getAppliedImpulse() > 0;
    }
    return c;
}

// Dynamic bodies have already bounced off each other inside the step, so what hit is the velocity
// from before it; a kinematic body's velocity is the move it made during the step.
Vec3 impactVelocity(const PhysicsWorld::Impl& w, const BodyRecord& r) {
    if (r.dynamic()) return r.velocityBeforeStep;
    btVector3 linear, angular;
    w.velocities(r, linear, angular);
    return fromBt(linear);
}

ContactEvent enterEvent(const PhysicsWorld::Impl& w, ContactEvent::Type type, const TrackedPair& p,
                        const btManifoldPoint& cp, const btVector3& normal) {
    const BodyRecord& ra = w.records[p.a & (kMaxSlots - 1)];
    const BodyRecord& rb = w.records[p.b & (kMaxSlots - 1)];
    ContactEvent e;
    e.type = type;
    e.a = p.a;
    e.b = p.b;
    e.userA = p.userA;
    e.userB = p.userB;
    e.point = fromBt((cp.getPositionWorldOnA() + cp.getPositionWorldOnB()) * btScalar(0.5));
    e.normal = fromBt(normal);
    e.relativeVelocity = impactVelocity(w, ra) - impactVelocity(w, rb);
    return e;
}

ContactEvent exitEvent(const TrackedPair& p) {
    ContactEvent e;
    e.type = p.kind == PairKind::Trigger ? ContactEvent::TriggerExit : ContactEvent::CollisionExit;
    e.a = p.a;
    e.b = p.b;
    e.userA = p.userA;
    e.userB = p.userB;
    return e;
}

}  // namespace

void PhysicsWorld::Impl::gatherContacts() {
    touchingNow.clear();

    // Linear in the manifolds that exist: pairs the broadphase refused never get here.
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        if (m.getNumContacts() == 0) continue;
        const btCollisionObject& o0 = *m.getBody0();
        const btCollisionObject& o1 = *m.getBody1();
        if (isStaticBody(o0) && isStaticBody(o1)) continue;
        const bool trigger = isTriggerBody(o0) || isTriggerBody(o1);
        if (!trigger && !isDynamicBody(o0) && !isDynamicBody(o1)) continue;

        const ManifoldContact contact = summarise(m);
        const bool touches = contact.distance <= 0 || (!trigger && contact.pushed);
        if (!touches && contact.distance > kKeepTouchingDistance) continue;

        // Each manifold of a compound belongs to one of its parts (Bullet keeps one per child); a
        // part switched off keeps its last manifold, which no longer counts.
        const btManifoldPoint& cp = m.getContactPoint(contact.deepest);
        const int part0 = partIndex(o0, cp.m_index0), part1 = partIndex(o1, cp.m_index1);
        if (partShape(o0, part0)->getUserIndex() == kPartOff || partShape(o1, part1)->getUserIndex() == kPartOff) continue;
        TrackedPair pair;
        pair.a = idOf(o0);
        pair.b = idOf(o1);
        pair.userA = records[pair.a & (kMaxSlots - 1)].partUser(part0);
        pair.userB = records[pair.b & (kMaxSlots - 1)].partUser(part1);
        pair.kind = trigger ? PairKind::Trigger : PairKind::Collision;
        // Same kind of pair as before: a body can turn into a trigger mid-contact.
        const TrackedPair* before = touching.find(pair);
        const bool wasTouching = before != nullptr && before->kind == pair.kind;
        if (!touches && !wasTouching) continue;

        btVector3 normal = cp.m_normalWorldOnB;  // points from body1 toward body0
        // A trigger event names the trigger first; two triggers go lower id first.
        if (trigger && (isTriggerBody(o0) == isTriggerBody(o1) ? pair.b < pair.a : isTriggerBody(o1))) {
            std::swap(pair.a, pair.b);
            std::swap(pair.userA, pair.userB);
            normal = -normal;
        }
        if (!touchingNow.insert(pair)) continue;  // a compound's other manifolds
        if (wasTouching) continue;
        events.push_back(enterEvent(*this, trigger ? ContactEvent::TriggerEnter : ContactEvent::CollisionEnter,
                                    pair, cp, normal));
    }

    touching.forEach([this](const TrackedPair& p) {
        const TrackedPair* now = touchingNow.find(p);
        if (now != nullptr && now->kind == p.kind) return;
        // A body destroyed or disabled while touching ends its pairs without an event, and so does
        // a part switched off.
        if (!inSimulation(p.a) || !inSimulation(p.b)) return;
        if (partSwitchedOff(p.a, p.userA) || partSwitchedOff(p.b, p.userB)) return;
        events.push_back(exitEvent(p));
    });
    std::swap(touching, touchingNow);
}

}  // namespace engine
