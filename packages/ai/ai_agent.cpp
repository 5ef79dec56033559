// Walking, attacking, hit reactions and death of the enemy agent.
#include "packages/ai/ai_agent.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/world.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/portable_math.hpp"
#include "engine/math/random.hpp"
#include "engine/math/saturate.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/posed_parts.hpp"
#include "engine/render/render_components.hpp"
#include "engine/time/time.hpp"
#include "packages/ai/crowd.hpp"
#include "packages/ai/debris.hpp"
#include "packages/ai/enemy_projectile.hpp"
#include "packages/ai/player_damage.hpp"

namespace ai {

using engine::GameObject;
using engine::Vec3;

namespace {

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

// The rigid body when the physics moves it; null when the agent walks by transform.
engine::Rigidbody* dynamicBody(engine::Rigidbody* rb) {
    return rb && rb->isActiveAndEnabled() && !rb->isKinematic ? rb : nullptr;
}

// What a body can break into: an object (part < 0), or one part of an object's PosedParts.
struct Piece {
    engine::Transform* t;
    int part;
};

engine::PosedParts* figureOf(engine::Transform& t) {
    auto* f = t.gameObject().getComponent<engine::PosedParts>();
    return f && f->enabled() && f->layout() ? f : nullptr;
}

// What hangs directly from a piece: an object's own parts at the top of their tree, then its active
// children; a part's child parts. Only parts still drawn count.
void piecesBelow(const Piece& p, std::vector<Piece>& out) {
    if (engine::PosedParts* f = figureOf(*p.t))
        for (size_t i = 0; i < f->count(); ++i)
            if (f->drawn(i) && f->spec(i).parent == p.part) out.push_back({p.t, static_cast<int>(i)});
    if (p.part >= 0) return;
    for (engine::Transform* ch : p.t->children())
        if (ch->gameObject().activeInHierarchy()) out.push_back({ch, -1});
}

bool hasOwnMesh(const Piece& p) {
    if (p.part >= 0) return figureOf(*p.t)->spec(static_cast<size_t>(p.part)).mesh != nullptr;
    return p.t->gameObject().getComponent<engine::MeshRenderer>() != nullptr;
}

size_t meshesIn(const Piece& p) {
    size_t n = hasOwnMesh(p) ? 1 : 0;
    std::vector<Piece> below;
    piecesBelow(p, below);
    for (const Piece& b : below) n += meshesIn(b);
    return n;
}

// The body breaks into about `wanted` chunks, each a subtree of its bones: the biggest chunk splits
// into its own bone and its children's subtrees until there are enough (or nothing is left to split).
std::vector<Piece> chunksOf(engine::Transform& root, size_t wanted) {
    struct Chunk {
        Piece p;
        size_t meshes;
    };
    std::vector<Chunk> chunks;
    std::vector<Piece> below;
    piecesBelow({&root, -1}, below);
    for (const Piece& b : below)
        if (size_t n = meshesIn(b)) chunks.push_back({b, n});
    while (chunks.size() < wanted) {
        auto big = std::max_element(chunks.begin(), chunks.end(), [](const Chunk& a, const Chunk& b) { return a.meshes < b.meshes; });
        if (big == chunks.end() || big->meshes <= 1) break;
        const Piece p = big->p;
        if (hasOwnMesh(p)) big->meshes = 1;
        else chunks.erase(big);
        below.clear();
        piecesBelow(p, below);
        for (const Piece& b : below)
            if (size_t n = meshesIn(b)) chunks.push_back({b, n});
    }
    std::vector<Piece> out;
    for (const Chunk& c : chunks) out.push_back(c.p);
    return out;
}

// Turns the chunks into objects of their own, in the same order: an object chunk is itself; a part
// chunk breaks off with the parts below it that no other chunk took.
std::vector<GameObject*> looseObjects(const std::vector<Piece>& chunks) {
    struct Break {
        engine::PosedParts* figure;
        size_t top;
        uint32_t parts;
    };
    std::vector<Break> breaks;
    for (const Piece& c : chunks)
        if (c.part >= 0) breaks.push_back({figureOf(*c.t), static_cast<size_t>(c.part), 0});
    // Each drawn part goes with the nearest chunk at or above it (parents come before children).
    for (Break& b : breaks) {
        engine::PosedParts& f = *b.figure;
        std::vector<int> owner(f.count(), -1);
        for (const Break& other : breaks)
            if (other.figure == b.figure) owner[other.top] = static_cast<int>(other.top);
        for (size_t i = 0; i < f.count(); ++i) {
            const int parent = f.spec(i).parent;
            if (owner[i] < 0 && parent >= 0) owner[i] = owner[static_cast<size_t>(parent)];
            if (owner[i] == static_cast<int>(b.top) && f.drawn(i)) b.parts |= 1u << i;
        }
    }
    std::vector<GameObject*> out;
    size_t next = 0;
    for (const Piece& c : chunks) {
        if (c.part < 0) {
            out.push_back(&c.t->gameObject());
            continue;
        }
        const Break& b = breaks[next++];
        if (GameObject* o = b.figure->breakOff(b.top, b.parts)) out.push_back(o);
    }
    return out;
}

// How far its meshes reach from its origin (metres, world scale): what it lies on when it rests.
float reachOf(engine::Transform& t, Vec3 origin) {
    float r = 0;
    const Vec3 s = t.lossyScale();
    if (auto* mr = t.gameObject().getComponent<engine::MeshRenderer>(); mr && mr->mesh) {
        engine::Bounds b = mr->mesh->bounds();
        const Vec3 half = engine::scale(b.size() * 0.5f, s);
        r = distance(t.transformPoint(b.center()), origin) + half.length();
    }
    if (engine::PosedParts* f = figureOf(t))
        for (size_t i = 0; i < f->count(); ++i) {
            const engine::MeshRef& mesh = f->spec(i).mesh;
            if (!f->drawn(i) || !mesh) continue;
            engine::Bounds b = mesh->bounds();
            const Vec3 half = engine::scale(b.size() * 0.5f, s);
            r = std::max(r, distance(f->partToWorld(i).transformPoint(b.center()), origin) + half.length());
        }
    for (engine::Transform* ch : t.children()) r = std::max(r, reachOf(*ch, origin));
    return r;
}

}  // namespace

void AIAgent::awake() { CurrentHealth = StartingHealth; }

// A world torn down without the hooks must not leave the crowd pointing at this agent.
AIAgent::~AIAgent() { leaveCrowd(); }

void AIAgent::onEnable() {
    if (KeepApart && state_ != State::Dead) Crowd::of(world()).add(*this);
}

void AIAgent::onDisable() { leaveCrowd(); }

void AIAgent::leaveCrowd() {
    if (crowd_) crowd_->remove(*this);
}

void AIAgent::start() {
    if (!Target && !TargetTag.empty()) Target = world().findWithTag(TargetTag.str());
}

Vec3 AIAgent::destination(Vec3 here, const Vec3* target) const {
    if (waypoint_ < Waypoints.size()) return Waypoints[waypoint_];
    return target ? *target : here;
}

// Everything runs in the physics step, in game time: one visit per agent and step.
void AIAgent::fixedUpdate() {
    if (state_ == State::Dead) return;
    if (crowd_) crowd_->prefetchAfter(*this);
    const float dt = engine::Time::deltaTime();
    const Vec3 here = transform().position();
    while (waypoint_ < Waypoints.size() && flat(Waypoints[waypoint_] - here).length() <= WaypointRadius) ++waypoint_;
    // The target's place is read once a step: the range test and the walk both use it (the walk
    // only out of range, where no attack came between that could have moved it).
    GameObject* target = Target.get();
    const Vec3 targetAt = target ? target->transform().position() : Vec3{};
    const bool inRange = target && flat(targetAt - here).length() <= AttackRange;
    decide(dt, inRange);
    if (state_ == State::Dead) return;
    steer(dt, here, inRange, target ? &targetAt : nullptr);
    if (crowd_) crowd_->noteStepped(*this);
}

void AIAgent::steer(float dt, Vec3 here, bool inRange, const Vec3* targetAt) {
    Vec3 desired{};
    if (stunTimer_ <= 0 && !inRange) {
        Vec3 to = flat(destination(here, targetAt) - here);
        if (to.length() > 0.05f) desired = to.normalized() * WalkSpeed;
    }
    if (inRange) {
        faceTowards(here, Target->transform().position(), dt);
    } else if (desired != Vec3{}) {
        faceTowards(here, here + desired, dt);
    }
    if (!bodyLooked_) {  // once: a crowd's agents would otherwise search their components every step
        body_ = gameObject().getComponent<engine::Rigidbody>();
        bodyLooked_ = true;
    }
    if (engine::Rigidbody* rb = dynamicBody(body_.get())) {
        Vec3 v = rb->velocity();
        Vec3 walk = engine::mathf::moveTowards(flat(v), desired, SteeringAcceleration * dt);
        if (walk.x != v.x || walk.z != v.z) rb->setVelocity({walk.x, v.y, walk.z});
    } else {
        Vec3 step = (desired + knock_) * dt;
        knock_ = engine::mathf::moveTowards(knock_, Vec3{}, SteeringAcceleration * dt);
        if (crowd_) step += crowd_->separation(*this, SeparationSpeed * dt);
        if (step != Vec3{}) transform().setPosition(here + step);
        // The new pose is read for its body now, while this walker's data is at hand: the next
        // query or step gives it to the body without coming back to this walker.
        world().physics().handOff(gameObject());
    }
}

void AIAgent::onCollisionEnter(const engine::Collision& c) {
    if (!KnockedBackByHits || state_ == State::Dead || !c.gameObject) return;
    engine::Rigidbody* self = body_ ? body_.get() : gameObject().getComponent<engine::Rigidbody>();
    if (!self || !self->isKinematic) return;  // a dynamic body is pushed by the physics itself
    auto* other = c.gameObject->getComponent<engine::Rigidbody>();
    if (!other || other->isKinematic || !other->isActiveAndEnabled()) return;
    // c.normal points from the other toward this agent; c.relativeVelocity is ours minus theirs.
    const float closing = -dot(c.relativeVelocity, c.normal);
    if (closing <= 0) return;
    const float share = other->mass / (other->mass + std::max(self->mass, 1e-3f));
    knockBack(c.normal * (closing * share));
}

void AIAgent::faceTowards(Vec3 here, Vec3 point, float dt) {
    Vec3 to = flat(point - here);
    const float toSq = to.sqrLength();
    if (toSq < 1e-6f) return;
    // The heading it set last, unless something else has turned it since (or it never turned: a
    // walker spawned facing its way). Then the heading is read from the rotation once and kept as
    // if it had set it, so that a walker that never needs to turn does not pay the Euler read-back
    // and the arc tangent every step.
    if (!(transform().localRotation() == facing_)) {
        yaw_ = transform().eulerAngles().y;
        facing_ = transform().localRotation();
        const Vec3 forward = engine::Quat::euler(0, yaw_, 0) * Vec3{0, 0, 1};
        facingX_ = forward.x, facingZ_ = forward.z;
        // This step takes the exact way below, as a turn it did not set itself always has.
    } else {
        // Still facing the way it set (a walker mostly is): well under the degree that is left
        // alone, the angle is told from the direction it faces without the arc tangent. The margin
        // (a tenth of a degree) is far above the rounding of either way, so both give the same answer.
        constexpr float kCosSq = 0.99975328f;  // cos(0.9 degrees), squared
        const float along = to.x * facingX_ + to.z * facingZ_;
        if (along > 0 && along * along > toSq * kCosSq) return;
    }
    const float want = engine::pmath::atan2(to.x, to.z) * engine::mathf::kRad2Deg;
    const float have = yaw_;
    float turn = std::fmod(want - have + 540.0f, 360.0f) - 180.0f;  // shortest way, -180..180
    // Near enough facing it (a degree is not seen): leave the transform alone, so the physics need
    // not move the body again.
    if (std::fabs(turn) < 1.0f) return;
    const float step = TurnSpeed * dt;
    turn = std::clamp(turn, -step, step);
    yaw_ = have + turn;
    const engine::Quat heading = engine::Quat::euler(0, yaw_, 0);
    transform().setRotation(heading);
    facing_ = transform().localRotation();
    const Vec3 forward = heading * Vec3{0, 0, 1};
    facingX_ = forward.x, facingZ_ = forward.z;
}

void AIAgent::decide(float dt, bool inRange) {
    if (stunTimer_ > 0) {
        stunTimer_ -= dt;
        state_ = State::Hit;
        return;
    }
    if (!inRange) {
        state_ = State::Walking;
        return;
    }
    if (state_ != State::Attacking) {
        state_ = State::Attacking;
        attackTimer_ = AttackWindup;
    }
    attackTimer_ -= dt;
    if (attackTimer_ <= 0) {
        attackTimer_ += AttackInterval;
        attack();
    }
}

void AIAgent::attack() {
    GameObject* target = Target.get();
    if (!target) return;
    ++attacks_;
    onAttack.invoke();
    if (Style == AttackStyle::Ranged && Projectile && Projectile->valid()) {
        Vec3 muzzle = transform().transformPoint(MuzzleOffset);
        GameObject* shot = world().instantiate(*Projectile, muzzle, transform().rotation());
        auto* p = shot->getComponent<EnemyProjectile>();
        if (!p) p = shot->addComponent<EnemyProjectile>();
        p->target = target;
        p->attacker = &gameObject();
        p->damage = AttackDamage;
        p->speed = ProjectileSpeed;
        p->launch();
        return;
    }
    // Melee, or a ranged agent given no shot to fire: the blow lands at once.
    if (auto* receiver = target->getComponent<PlayerDamage>()) receiver->SendPlayerDamage(AttackDamage, &gameObject());
}

void AIAgent::Damage(int amount, std::optional<TargetType> attackerType, engine::Transform* attackerTransform,
                     int ragdollForce) {
    lastAttacker_ = attackerType;
    lastAttackerObject_ = attackerTransform ? &attackerTransform->gameObject() : nullptr;
    lastRagdollForce_ = ragdollForce;
    CurrentHealth = engine::saturatingSub(CurrentHealth, amount);  // a huge negative amount must not wrap
    onDamaged.invoke(amount);
    if (state_ == State::Dead) return;
    if (CurrentHealth <= 0) {
        die(attackerTransform, ragdollForce);
        return;
    }
    stunTimer_ = HitStunSeconds;
    state_ = State::Hit;
}

void AIAgent::die(engine::Transform* attackerTransform, int ragdollForce) {
    state_ = State::Dead;
    leaveCrowd();
    const Vec3 here = transform().position();
    // Pushed away from an attacker in front of it; an attacker behind it (a hit handler may pass its
    // own hierarchy's root) or on it, or none, gives no useful direction: it falls backwards.
    const Vec3 back = flat(-transform().forward()).normalized();
    Vec3 away = attackerTransform ? flat(here - attackerTransform->position()) : Vec3{};
    if (away.length() < 0.1f || dot(away, back) < 0) away = back;
    away = away.normalized();
    // Newtons over one physics step on each part: about 2 m/s for a 2 kg part at the usual 200.
    const float force = static_cast<float>(ragdollForce);
    fallApart(away * force + Vec3::up() * (force * 0.35f));
    onDeath.invoke();
}

void AIAgent::fallApart(Vec3 push) {
    const std::vector<Piece> chunks = chunksOf(transform(), static_cast<size_t>(std::max(DebrisChunks, 1)));
    auto* rootBody = gameObject().getComponent<engine::Rigidbody>();
    if (chunks.empty()) {
        // Nothing to break off: the whole body topples, tipped over by the push (dynamic from now on).
        if (rootBody) {
            rootBody->isKinematic = false;
            rootBody->freezeRotation = false;
            rootBody->applySettings();
            rootBody->addForce(push, engine::ForceMode::Force);
            Vec3 axis = cross(Vec3::up(), flat(push).normalized());
            rootBody->setAngularVelocity(axis * 3.0f);
        }
        return;
    }
    std::vector<GameObject*> pieces = looseObjects(chunks);
    // The standing body goes: its colliders would otherwise block shots at those behind it.
    for (engine::Collider* c : gameObject().getComponents<engine::Collider>()) c->setEnabled(false);
    if (rootBody) {
        rootBody->setVelocity({});
        rootBody->isKinematic = true;
        rootBody->applySettings();
    }
    // The push is newtons over one physics step on a part of PartMass kilograms.
    const Vec3 kick = push * (world().timeState().fixedDeltaTime / std::max(PartMass, 1e-3f));
    const float ground = transform().position().y;  // its feet: the ground it stood on
    auto& rng = engine::random();
    for (GameObject* part : pieces) {
        part->transform().setParent(nullptr, true);
        part->layer = DebrisLayer;
        // A loose piece is scenery from now on: only its look and its fall remain. What it carried
        // (a shield's colliders and the rule that keeps them up) would otherwise keep a body
        // moving through the crowd, paired with every walker it passes, for as long as it lies there.
        for (const auto& c : part->components()) {
            const std::string_view type = c->typeName();
            if (type != engine::MeshRenderer::kTypeName && type != engine::PosedParts::kTypeName) c->setEnabled(false);
        }
        auto* d = part->getComponent<Debris>();
        if (!d) d = part->addComponent<Debris>();
        d->groundHeight = ground;
        d->restHeight = 0.3f * reachOf(part->transform(), part->transform().position());
        d->velocity = kick + Vec3{rng.range(-1.0f, 1.0f), rng.range(0.0f, 1.0f), rng.range(-1.0f, 1.0f)};
        d->angularVelocity = {rng.range(-4.0f, 4.0f), rng.range(-4.0f, 4.0f), rng.range(-4.0f, 4.0f)};
        parts_.emplace_back(part);
    }
}

void AIAgent::onDestroy() {
    leaveCrowd();
    for (auto& p : parts_)
        if (GameObject* o = p.get()) world().destroy(o);
    parts_.clear();
}

void AIAgent::reflect(engine::Reflector& r) {
    r.field("CurrentHealth", CurrentHealth);
    r.field("StartingHealth", StartingHealth);
    r.field("WalkSpeed", WalkSpeed);
    r.field("AttackDamage", AttackDamage);
    r.field("AttackInterval", AttackInterval);
    r.field("AttackRange", AttackRange);
    static constexpr const char* kStates[] = {"Walking", "Attacking", "Hit", "Dead"};
    r.enumField("state", state_, kStates[static_cast<int>(state_)]);
    int attacks = attacks_;
    r.field("attacksMade", attacks);
    r.ref("Target", Target);
}

}  // namespace ai
