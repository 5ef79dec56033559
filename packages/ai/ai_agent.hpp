// The enemy agent: walks its path to the target, attacks in range at its own pace, takes damage,
// staggers when hit and falls apart into a few chunks of debris when its health is gone.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/interned_text.hpp"
#include "engine/core/template.hpp"
#include "engine/math/quat.hpp"
#include "engine/math/vec.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/ui/event.hpp"
#include "packages/ai/target_type.hpp"

namespace ai {

class Crowd;

// World points walked in order, kept once for every agent that walks them (the agents of one
// spawn point share a path): copying a list copies a reference, and the points never change.
class WaypointList {
public:
    WaypointList() = default;
    WaypointList(std::vector<engine::Vec3> points) { *this = std::move(points); }
    WaypointList& operator=(std::vector<engine::Vec3> points) {
        points_ = points.empty() ? nullptr : std::make_shared<const std::vector<engine::Vec3>>(std::move(points));
        return *this;
    }
    WaypointList& operator=(std::initializer_list<engine::Vec3> points) { return *this = std::vector<engine::Vec3>(points); }

    size_t size() const { return points_ ? points_->size() : 0; }
    bool empty() const { return size() == 0; }
    const engine::Vec3& operator[](size_t i) const { return (*points_)[i]; }
    void clear() { points_.reset(); }

private:
    std::shared_ptr<const std::vector<engine::Vec3>> points_;
};

class AIAgent : public engine::Component {
    BS_COMPONENT(AIAgent)
public:
    enum class AttackStyle : uint8_t { Melee = 0, Ranged = 1 };
    enum class State : uint8_t { Walking = 0, Attacking = 1, Hit = 2, Dead = 3 };

private:
    // What every step reads and writes comes first, beside the component's own header, and the
    // settings a step reads follow it up to Target: a horde's step then touches four cache lines
    // of each agent instead of all six. Eight-byte members first, then four, then the small ones.
    engine::Quat facing_{0, 0, 0, 0};  // the local rotation that heading gave (none yet)
    engine::Handle<engine::Rigidbody> body_;  // its own rigid body, looked up at its first step
    Crowd* crowd_ = nullptr;           // set by Crowd while a member
    engine::Vec3 knock_{};             // metres per second, on the ground
    float attackTimer_ = 0;  // seconds until the next attack may land
    float stunTimer_ = 0;    // seconds of stagger left
    float yaw_ = 0;                    // degrees, the heading faceTowards last set
    float facingX_ = 0, facingZ_ = 0;  // that heading as a world ground direction
    uint32_t waypoint_ = 0;
    int crowdIndex_ = -1;
    int stepIndex_ = -1;  // in the crowd's step order
    State state_ = State::Walking;
    bool bodyLooked_ = false;
    int attacks_ = 0;  // not read by a step: here, it fills the word before the settings

public:
    // Walking. With a dynamic Rigidbody on the object the agent steers its velocity (so pushes and
    // crowding come from the physics); otherwise (no body, or a kinematic one the physics sweeps
    // along) it moves its transform and keeps apart from the others of its crowd on the ground.
    WaypointList Waypoints;             // world points walked in order before heading for the target
    float WalkSpeed = 1.5f;             // metres per second
    float TurnSpeed = 540;              // degrees per second
    float SteeringAcceleration = 8;     // metres per second squared; how fast a push is walked off
    float WaypointRadius = 1.5f;        // metres; a waypoint counts as reached within this
    bool KeepApart = true;              // join the world's crowd while alive (walking by transform)
    float Radius = 0.35f;               // metres; the body's ground radius the crowd keeps clear
    float SeparationSpeed = 3;          // metres per second; the fastest the crowd pushes it aside
    // A kinematic agent is knocked back by what hits it as a body of its rigid body's mass would
    // be (a plastic blow along the contact normal, on the ground), and walks the push off at
    // SteeringAcceleration.
    bool KnockedBackByHits = true;

    // Attacking.
    AttackStyle Style = AttackStyle::Melee;
    float AttackRange = 2;              // metres, ground distance to the target's origin
    float AttackInterval = 1.5f;        // seconds between two attacks (game time)
    float AttackWindup = 0.6f;          // seconds from coming into range to the first attack
    int AttackDamage = 5;               // health points per landed attack
    engine::TemplateRef Projectile;     // ranged attacks: the shot's template (gets an EnemyProjectile)
    float ProjectileSpeed = 22;         // metres per second
    engine::Vec3 MuzzleOffset{0, 1.4f, 0.6f};  // local to the agent, metres

    // What it walks to and attacks. Found by tag before the first frame when not set.
    engine::Handle<engine::GameObject> Target;
    engine::InternedText TargetTag = "Player";

    // Health points. CurrentHealth starts at StartingHealth when the agent is created; it may go below 0.
    int StartingHealth = 100;
    int CurrentHealth = 100;

    // Reactions.
    float HitStunSeconds = 0.25f;       // no walking or attacking this long after a hit
    int DebrisChunks = 4;               // about how many chunks of bones it falls apart into at death
    float PartMass = 2;                 // kilograms of each chunk, for the push it gets
    int DebrisLayer = 2;                // layer of those chunks: outside the default cast layers

    engine::Event<int> onDamaged;  // damage amount, after CurrentHealth was lowered
    engine::Event<> onDeath;       // once, when CurrentHealth first reaches 0 or below
    engine::Event<> onAttack;      // each attack made (melee hit or shot fired)

    // The damage operation: lowers CurrentHealth by amount before it returns, then plays the hit
    // or (the first time health is at or below 0) the death. ragdollForce is newtons, applied over
    // one physics step to each falling chunk of PartMass, away from attackerTransform when that stands in front
    // of the agent, else backwards (an attacker behind it, on it or none gives no useful direction).
    void Damage(int amount, std::optional<TargetType> attackerType, engine::Transform* attackerTransform,
                int ragdollForce);

    State state() const { return state_; }
    // Asks for the state to be brought near ahead of a state() read: a HUD that reads thousands of
    // scattered agents a frame overlaps their memory waits this way. Changes nothing.
    void prefetchState() const { __builtin_prefetch(&state_); }
    const void* stateAddress() const { return &state_; }  // where state() reads, for reading ahead
    bool isDead() const { return state_ == State::Dead; }
    int attacksMade() const { return attacks_; }
    size_t waypointIndex() const { return waypoint_; }
    // Chunks that fell off at death (they are destroyed with the agent).
    const std::vector<engine::Handle<engine::GameObject>>& parts() const { return parts_; }
    // What the last damage call passed: the attacker's type, its transform's object, the ragdoll force.
    std::optional<TargetType> lastAttackerType() const { return lastAttacker_; }
    engine::GameObject* lastAttackerObject() const { return lastAttackerObject_.get(); }
    int lastRagdollForce() const { return lastRagdollForce_; }

    ~AIAgent() override;
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision& c) override;
    void onDestroy() override;
    engine::Vec3 knockback() const { return knock_; }  // metres per second still to walk off
    // A push for an agent that walks by transform (a blast, a skill): metres per second of ground
    // speed it walks off at SteeringAcceleration. The physics pushes an agent with a dynamic body.
    void knockBack(engine::Vec3 velocityChange) { knock_ += engine::Vec3{velocityChange.x, 0, velocityChange.z}; }
    void reflect(engine::Reflector& r) override;

private:
    friend class Crowd;
    void leaveCrowd();
    // The next waypoint, else the target (its place this step; null: none), else where it stands.
    engine::Vec3 destination(engine::Vec3 here, const engine::Vec3* target) const;
    void decide(float dt, bool inRange);  // stagger, attack state and pace
    void steer(float dt, engine::Vec3 here, bool inRange, const engine::Vec3* targetAt);
    void faceTowards(engine::Vec3 here, engine::Vec3 point, float dt);
    void attack();
    void die(engine::Transform* attackerTransform, int ragdollForce);
    void fallApart(engine::Vec3 push);

    // What only the death and the last hit's record hold. Eight-byte members first, then four: a
    // horde holds thousands.
    std::vector<engine::Handle<engine::GameObject>> parts_;
    engine::Handle<engine::GameObject> lastAttackerObject_;
    std::optional<TargetType> lastAttacker_;
    int lastRagdollForce_ = 0;
};

}  // namespace ai
