// The floor on stock Bullet.
#include "bench/horde/stock_floor.hpp"

#include <algorithm>

#include <btBulletDynamicsCommon.h>

#include "bench/horde/cpu_clock.hpp"
#include "bench/horde/horde_battle.hpp"

namespace bench {

namespace {
// A step (0.02 s) is longer than a frame (1/60 s), so frame() carries leftover time in accumulator
// and some frames run no step at all.
constexpr btScalar kStep = 0.02f;          // seconds, as the engine steps
constexpr float kFrame = 1.0f / 60.0f;       // seconds
constexpr btScalar kWalkSpeed = 1.5f;      // metres per second
constexpr btScalar kShotSpeed = 150;       // metres per second
constexpr btScalar kShotRadius = 0.15f, kShotMass = 0.35f;
// Collision groups: shots never meet shots; Bullet itself keeps static and kinematic bodies apart.
constexpr int kShotGroup = 1 << 8;

btVector3 bt(engine::Vec3 v) { return {v.x, v.y, v.z}; }

// The look-ahead cast of one shot: the nearest hit of anything but the shot itself and other shots.
struct CastCallback final : btCollisionWorld::ClosestConvexResultCallback {
    // The shot that is casting, compared by address in needsCollision. The sweep starts inside
    // that shot's own sphere, so a hit on it would end every flight at once.
    const btCollisionObject* self;
    CastCallback(const btVector3& from, const btVector3& to, const btCollisionObject* s)
        : ClosestConvexResultCallback(from, to), self(s) {
        // Mirrors the group and mask that refill gives the shots, so the sweep meets walkers and
        // ground as a shot would.
        m_collisionFilterGroup = kShotGroup;
        m_collisionFilterMask = btBroadphaseProxy::AllFilter & ~kShotGroup;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self && ClosestConvexResultCallback::needsCollision(proxy);
    }
};
}  // namespace

// Bullet's world keeps plain pointers to the configuration, dispatcher, broadphase, solver and
// bodies, and the bodies point to the shared shapes. Member order therefore matters: what is
// pointed to by the world is declared before it, and the shapes before the bodies that use them.
struct StockBulletFloor::Impl {
    FloorSettings settings;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btStaticPlaneShape groundShape{btVector3(0, 1, 0), 0};
    // Bullet's capsule height leaves out the two round caps: 1.8 - 0.7 = 1.1 m of cylinder, plus
    // 0.35 m at each end, stands 1.8 m tall.
    btCapsuleShape walkerShape{0.35f, 1.8f - 2 * 0.35f};
    btSphereShape shotShape{kShotRadius};
    std::unique_ptr<btRigidBody> ground;
    std::vector<std::unique_ptr<btRigidBody>> walkers, shots;
    double accumulator = 0;
    uint64_t rng = 12345;
    size_t nextTarget = 0;

    explicit Impl(const FloorSettings& s) : settings(s) {
        world.setGravity(btVector3(0, btScalar(-9.81), 0));
        ground = std::make_unique<btRigidBody>(0, nullptr, &groundShape);
        world.addRigidBody(ground.get());
        for (int i = 0; i < s.walkers; ++i) {
            auto w = std::make_unique<btRigidBody>(0, nullptr, &walkerShape);
            // The kinematic flag has to be set before addRigidBody, which picks the default
            // collision group and mask from it.
            w->setCollisionFlags(w->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            w->setActivationState(DISABLE_DEACTIVATION);
            btTransform t = btTransform::getIdentity();
            t.setOrigin(bt(floorStartSpot(i)));
            w->setWorldTransform(t);
            // Bullet derives a kinematic body's velocity from the change between its interpolation
            // transform and its world transform. Without this line the first step would see a jump
            // from the origin to the start spot.
            w->setInterpolationWorldTransform(t);
            world.addRigidBody(w.get());
            walkers.push_back(std::move(w));
        }
    }

    // The body pointers are freed before the world, as they are declared after it, so each body
    // must leave the world here first.
    ~Impl() {
        for (auto& s : shots) world.removeRigidBody(s.get());
        for (auto& w : walkers) world.removeRigidBody(w.get());
        world.removeRigidBody(ground.get());
    }

    // Tops the shots up to the configured number, once per frame and before its steps. With no
    // walkers the loop ends at once, which also keeps the modulo below from dividing by zero.
    void refill() {
        const btVector3 muzzle = bt(settings.muzzle);
        while (static_cast<int>(shots.size()) < settings.projectiles && !walkers.empty()) {
            // Strides through the walkers so that successive shots spread out: with 1000 of them
            // the targets are 0, 919, 838 and so on.
            const btVector3 target = walkers[nextTarget++ * 7919 % walkers.size()]->getWorldTransform().getOrigin();
            btVector3 inertia(0, 0, 0);
            shotShape.calculateLocalInertia(kShotMass, inertia);
            auto s = std::make_unique<btRigidBody>(kShotMass, nullptr, &shotShape, inertia);
            btTransform t = btTransform::getIdentity();
            t.setOrigin(muzzle);
            s->setWorldTransform(t);
            s->setLinearVelocity((target + btVector3(0, 0.2f, 0) - muzzle).normalized() * kShotSpeed);
            world.addRigidBody(s.get(), kShotGroup, btBroadphaseProxy::AllFilter & ~kShotGroup);
            shots.push_back(std::move(s));
        }
    }

    void step() {
        const btVector3 player = bt(settings.player);
        for (auto& w : walkers) {
            btTransform t = w->getWorldTransform();
            // Distance and direction are taken flat, with y at 0, so a walker keeps its height.
            // Each step moves it 1.5 * 0.02 = 0.03 m.
            btVector3 to(player.x() - t.getOrigin().x(), 0, player.z() - t.getOrigin().z());
            if (to.length() <= HordeBattle::kRecycleDistance)
                t.setOrigin(bt(floorFarSpot(rng)));
            else
                t.setOrigin(t.getOrigin() + to.normalized() * (kWalkSpeed * kStep));
            w->setWorldTransform(t);
        }
        // Look-ahead of each shot, as FloorWorld's, then the step.
        const btTransform identity = btTransform::getIdentity();
        // The predicate takes a spent shot out of the world before erase_if frees it. The next
        // frame's refill replaces it.
        std::erase_if(shots, [&](std::unique_ptr<btRigidBody>& s) {
            const btVector3 v = s->getLinearVelocity();
            const btVector3 from = s->getWorldTransform().getOrigin();
            bool spent = from.y() < -20;
            if (!spent && v.length2() > 0) {
                // At 150 m/s a shot covers 3 m in a step, twenty times its radius, so it could
                // pass through a walker between two steps. The sweep covers that path, with
                // gravity bending the direction but not the length.
                const btVector3 to = from + (v + world.getGravity() * kStep).normalized() * (v.length() * kStep);
                btTransform a = identity, b = identity;
                a.setOrigin(from);
                b.setOrigin(to);
                CastCallback hit(from, to, s.get());
                world.convexSweepTest(&shotShape, a, b, hit);
                spent = hit.hasHit();
            }
            if (spent) world.removeRigidBody(s.get());
            return spent;
        });
        // Zero substeps makes Bullet advance by exactly the time given, in one step, without its
        // own accumulator running beside ours.
        world.stepSimulation(kStep, 0, kStep);
    }
};

StockBulletFloor::StockBulletFloor(const FloorSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}
StockBulletFloor::~StockBulletFloor() = default;

size_t StockBulletFloor::bodies() const { return static_cast<size_t>(impl_->world.getNumCollisionObjects()); }

double StockBulletFloor::frame() {
    const double t0 = threadCpuMs();
    Impl& w = *impl_;
    w.refill();
    w.accumulator += kFrame;
    // From an empty accumulator the first frame runs no step and the next five run one each: six
    // frames make 0.1 s, as do five steps. The small tolerance keeps rounding from pushing a due
    // step into the next frame.
    while (w.accumulator >= kStep - 1e-7) {
        w.accumulator -= kStep;
        w.step();
    }
    return threadCpuMs() - t0;
}

}  // namespace bench
