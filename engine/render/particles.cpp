// Emission and integration of CPU particles.
#include "engine/render/particles.hpp"

#include <algorithm>
#include <cmath>

#include "engine/app/services.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/math/mathf.hpp"
#include "engine/render/render_quality.hpp"
#include "engine/time/time.hpp"

namespace engine {

namespace {
uint64_t nextSeed() {
    static uint64_t counter = 0x9E3779B97F4A7C15ull;
    counter += 0x9E3779B97F4A7C15ull;
    return counter;
}

Vec3 unitSphere(Random& r) {
    // Uniform direction from two uniform numbers.
    float z = r.range(-1.0f, 1.0f);
    float a = r.range(0.0f, 2 * mathf::kPi);
    float s = std::sqrt(std::max(0.0f, 1 - z * z));
    return {s * std::cos(a), s * std::sin(a), z};
}
}  // namespace

void ParticleSystem::awake() {
    if (playOnAwake) play();
}

void ParticleSystem::play() {
    // A set seed replays the same particles at every play; otherwise the stream picked at creation
    // goes on.
    if (seed != 0) {
        rng_.reseed(seed);
        seeded_ = true;
    } else if (!seeded_) {
        rng_.reseed(nextSeed());
        seeded_ = true;
    }
    emitting_ = true;
    stopAfterEmission_ = false;
    cycleTime_ = 0;
    rateCarry_ = 0;
    hasLast_ = false;
    if (settings.burst > 0) emit(settings.burst);
}

void ParticleSystem::stop(bool clear) {
    emitting_ = false;
    stopAfterEmission_ = false;
    if (clear) particles_.clear();
}

float ParticleSystem::qualityFactor() const {
    return render::qualityProfile(world().services().qualityLevel()).particleFactor;
}

void ParticleSystem::emit(int count) {
    if (count <= 0) return;
    // A lower quality thins a burst out but never empties it.
    const int n = std::max(1, static_cast<int>(std::floor(static_cast<float>(count) * qualityFactor() + 0.5f)));
    Vec3 p = transform().position();
    spawn(n, p, p);
}

void ParticleSystem::spawn(int count, Vec3 from, Vec3 to) {
    const ParticleSettings& s = settings;
    if (count <= 0) return;
    // Room for what comes at once, up to the cap: a burst's emitter holds exactly its burst rather
    // than the next power of two, and fills it without moving. A looping one (a trail, a fire) takes
    // its whole cap at once: it emits a few every frame and would otherwise move its particles
    // through every power of two on the way there.
    const size_t cap = static_cast<size_t>(std::max(s.maxParticles, 0));
    const size_t wanted = std::min(particles_.size() + static_cast<size_t>(count), cap);
    if (wanted > particles_.capacity())
        particles_.reserve(s.looping ? cap : std::max(wanted, std::min(particles_.capacity() * 2, cap)));
    const Quat rot = transform().rotation();
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(particles_.size()) >= s.maxParticles) break;
        Particle pt;
        // Spread along the path moved this frame, so a fast trail stays continuous.
        float t = count > 1 ? (static_cast<float>(i) + 0.5f) / static_cast<float>(count) : 1.0f;
        Vec3 origin = from + (to - from) * t;
        Vec3 dir;
        switch (s.shape) {
            case ParticleSettings::Shape::Sphere:
                dir = unitSphere(rng_);
                break;
            case ParticleSettings::Shape::Cone: {
                float maxA = s.coneAngle * mathf::kDeg2Rad;
                float cosA = rng_.range(std::cos(maxA), 1.0f);
                float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
                float phi = rng_.range(0.0f, 2 * mathf::kPi);
                dir = rot * Vec3{sinA * std::cos(phi), sinA * std::sin(phi), cosA};
                break;
            }
            case ParticleSettings::Shape::Ring: {
                float phi = rng_.range(0.0f, 2 * mathf::kPi);
                dir = rot * Vec3{std::cos(phi), 0, std::sin(phi)};
                break;
            }
        }
        pt.position = origin + dir * s.radius;
        pt.velocity = dir * rng_.range(s.speedMin, s.speedMax);
        pt.lifetime = std::max(rng_.range(s.lifetimeMin, s.lifetimeMax), 1e-3f);
        pt.sizeScale = 1 + rng_.range(-s.sizeJitter, s.sizeJitter);
        particles_.push_back(pt);
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt < 0) dt = 0;
    const ParticleSettings& s = settings;
    // Age and move the living first, so particles born this frame start where they are placed.
    const float keep = s.drag > 0 ? 1.0f / (1.0f + s.drag * dt) : 1.0f;
    // Every line of the particles is asked for at once: a battle's hundreds of fading bursts each
    // hold a few lines, too few for the hardware to see a stream before the walk is over.
    if (!particles_.empty()) {
        const char* from = reinterpret_cast<const char*>(particles_.data());
        const char* to = reinterpret_cast<const char*>(particles_.data() + particles_.size());
        for (const char* at = from; at < to; at += 64) __builtin_prefetch(at, 1);
        __builtin_prefetch(to - 1, 1);
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + s.gravity * dt) * keep;
        p.position += p.velocity * dt;
        ++i;
    }

    // The place is read only while emitting: play() starts the trail afresh, so a spent or stopped
    // emitter (most of a battle's) needs neither its transform nor the last place it was at.
    if (emitting_) {
        const Vec3 here = transform().position();
        float owed = s.rateOverTime * dt;
        if (s.rateOverDistance > 0 && hasLast_) owed += (here - lastPosition_).length() * s.rateOverDistance;
        owed = rateCarry_ + owed * qualityFactor();
        int whole = static_cast<int>(std::floor(owed));
        rateCarry_ = owed - static_cast<float>(whole);
        spawn(whole, hasLast_ ? lastPosition_ : here, here);
        cycleTime_ += dt;
        if (cycleTime_ >= s.duration) {
            if (s.looping) {
                cycleTime_ -= s.duration;
                if (s.burst > 0) emit(s.burst);
            } else {
                emitting_ = false;
            }
        }
        lastPosition_ = here;
        hasLast_ = true;
        if (stopAfterEmission_) stop();
    }

    if (destroyWhenFinished && !isAlive()) world().destroy(&gameObject());
}

Color ParticleSystem::colorOf(const Particle& p) const {
    return mathf::lerp(settings.colorStart, settings.colorEnd, p.age / p.lifetime);
}

float ParticleSystem::sizeOf(const Particle& p) const {
    return mathf::lerp(settings.sizeStart, settings.sizeEnd, p.age / p.lifetime) * p.sizeScale;
}

void ParticleSystem::update() {
    // A finished emitter with nothing alive has nothing to do until it plays again (play resets the
    // trail's last position); battles leave hundreds of spent impact and muzzle bursts around.
    if (!emitting_ && particles_.empty() && !destroyWhenFinished) return;
    simulate(Time::deltaTime());
}

void ParticleSystem::reflect(Reflector& r) {
    bool on = emitting_;
    r.field("emitting", on);
    int alive = static_cast<int>(particles_.size());
    r.field("particles", alive);
}

}  // namespace engine
