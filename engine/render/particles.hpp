// Particle emitters for trails, muzzle flashes, impacts, area blasts and breaking shields: simulated
// on the CPU in the frame's update (cheap and seeded, so a headless run is reproducible), drawn by the
// renderer as camera-facing quads.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/random.hpp"
#include "engine/math/vec.hpp"

namespace engine {

struct Particle {
    Vec3 position;  // world, metres
    Vec3 velocity;  // metres per second
    float age = 0;       // seconds
    float lifetime = 1;  // seconds
    float sizeScale = 1; // this particle's share of the size curve
};

struct ParticleSettings {
    enum class Shape { Sphere, Cone, Ring };  // Cone opens around the emitter's forward; Ring lies flat (XZ)
    enum class Blend { Additive, Alpha };

    // Read by every step of every emitter with particles alive, so kept first, on the line the
    // frame loop brings near with the component's own flags.
    Vec3 gravity;                // metres per second squared
    float drag = 0;              // fraction of speed lost per second

    float duration = 1;          // seconds of one emission cycle
    bool looping = true;         // start the next cycle when one ends
    float rateOverTime = 10;     // particles per second while emitting
    float rateOverDistance = 0;  // particles per metre the emitter moves (trails)
    int burst = 0;               // particles at the start of each cycle
    float lifetimeMin = 0.5f, lifetimeMax = 1;  // seconds
    float speedMin = 0, speedMax = 1;           // metres per second, outward from the shape
    float sizeStart = 0.2f, sizeEnd = 0;        // metres across, over a particle's life
    float sizeJitter = 0.25f;                   // each particle's size varies by up to this fraction
    Color colorStart{1, 1, 1, 1}, colorEnd{1, 1, 1, 0};  // over a particle's life
    Shape shape = Shape::Sphere;
    float radius = 0;            // metres: where on the shape particles start
    float coneAngle = 25;        // degrees from the forward axis
    Blend blend = Blend::Additive;
    float stretch = 0;           // seconds of travel a particle is drawn stretched along
    int maxParticles = 256;      // alive at once
};

class ParticleSystem : public Component {
    BS_COMPONENT(ParticleSystem)
    // Read by every update, also of the spent emitters a battle leaves around by the thousand: kept
    // first, beside the component's own flags, so that one of those costs the lines the frame loop
    // already asked for.
    std::vector<Particle> particles_;
    bool emitting_ = false;
    bool stopAfterEmission_ = false;  // see stopAfterNextEmission

public:
    bool destroyWhenFinished = false;  // a non-looping emitter removes its object once its last particle dies
    ParticleSettings settings;
    uint64_t seed = 0;         // 0: taken from the order emitters first play in
    bool playOnAwake = true;

    void play();
    // Stops emitting; particles alive go on living unless `clear`.
    void stop(bool clear = false);
    // Stops emitting once the next simulation step has emitted as usual: a trail let go where its
    // carrier stopped still draws its last stretch up to there.
    void stopAfterNextEmission() { stopAfterEmission_ = emitting_; }
    // Emits `count` particles now (scaled by the quality level like every other count).
    void emit(int count);
    bool isEmitting() const { return emitting_; }
    bool isAlive() const { return emitting_ || !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Advances the emitter by `dt` game seconds; update() calls it each frame.
    void simulate(float dt);
    Color colorOf(const Particle& p) const;
    float sizeOf(const Particle& p) const;  // metres across

    void awake() override;
    void update() override;
    void reflect(Reflector& r) override;

private:
    void spawn(int count, Vec3 from, Vec3 to);
    float qualityFactor() const;

    Random rng_;
    bool seeded_ = false;
    float cycleTime_ = 0;
    float rateCarry_ = 0;  // fractional particles owed to the next frame
    bool hasLast_ = false;
    Vec3 lastPosition_;
};

}  // namespace engine
