// Opacity from the distance between the skeleton's chest and the lens.
#include "game/art/near_lens_fade.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/posed_parts.hpp"
#include "engine/render/render_components.hpp"
#include "engine/time/time.hpp"
#include "packages/ai/ai_agent.hpp"

namespace game::art {

void PartsFader::collect(engine::GameObject& root) { root_ = &root; }

void PartsFader::apply(float o) {
    if (o == opacity_) return;
    opacity_ = o;
    // The looks are taken at the first fade, not at the start: a horde's skeletons mostly never come
    // near the lens, and a record per part for each of them would be memory spent on nothing.
    if (engine::GameObject* root = root_.get(); root && !looksTaken_) {
        looksTaken_ = true;
        std::vector<engine::MeshRenderer*> found;
        root->getComponentsInChildren<engine::MeshRenderer>(found, true);
        parts_.reserve(found.size());
        for (engine::MeshRenderer* r : found) parts_.push_back({r, r->material});
        std::vector<engine::PosedParts*> figures;
        root->getComponentsInChildren<engine::PosedParts>(figures, true);
        figures_.assign(figures.begin(), figures.end());
    }
    for (const auto& f : figures_)
        if (engine::PosedParts* figure = f.get()) figure->setOpacity(o);
    for (Part& p : parts_) {
        engine::MeshRenderer* r = p.renderer.get();
        if (!r) continue;
        engine::Material m = p.look;
        if (o < 1) {
            m.transparent = true;
            m.color.a = p.look.color.a * o;
        }
        r->material = m;
        r->setEnabled(o > 0);
    }
}

void NearLensFade::start() {
    world_ = &world();
    fader_.collect(gameObject());
    agent_ = gameObject().getComponent<ai::AIAgent>();
}

float NearLensFade::opacityAt(float metres) const {
    if (metres >= fadeStart) return 1;
    if (metres <= fadeEnd || fadeStart <= fadeEnd) return 0;
    return (metres - fadeEnd) / (fadeStart - fadeEnd);
}

namespace {
// Where the main camera's lens is this frame, looked up once for the whole crowd: the camera does
// not move between the first fade's late update and the last (nothing moves it in the late
// update), and a horde would otherwise walk its parent chain thousands of times. Null: no camera
// (the handle reads as gone if the camera is destroyed within the frame).
const engine::Vec3* frameLens(engine::World& world, uint64_t frame) {
    static engine::World* seenIn = nullptr;
    static uint64_t seenAt = ~0ull;
    static engine::Handle<engine::Camera> seen;
    static engine::Vec3 lens;
    engine::Camera* cam = seen.get();
    if (seenIn != &world || seenAt != frame || !cam) {
        cam = engine::Camera::main();
        seen = cam;
        seenIn = &world;
        seenAt = frame;
        if (cam) lens = cam->transform().position();
    }
    return cam ? &lens : nullptr;
}

// A horde's fades run one after another, in the same order every frame (the frame loop's list only
// loses entries or gains them at its end), and each one's read of its placement waits for memory.
// So each fade notes where its placement lies in this frame's order and asks for the placement of
// the fade that ran a few calls after it the frame before: that read then overlaps the fades in
// between. A guess gone wrong (the list changed, or that object is gone) costs a useless prefetch,
// which never faults; nothing is read through these addresses.
class CallOrder {
public:
    void note(const engine::Transform& placement, const engine::World& world, uint64_t frame) {
        if (&world != world_ || frame != frame_) {
            world_ = &world;
            frame_ = frame;
            previous_.swap(now_);
            now_.clear();
        }
        const size_t at = now_.size();
        now_.push_back(static_cast<const char*>(placement.positionAddress()));
        if (at + kAhead < previous_.size()) {
            // Both ends of the position: it may straddle two lines.
            const char* ahead = previous_[at + kAhead];
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + sizeof(engine::Vec3) - 1);
        }
    }

private:
    static constexpr size_t kAhead = 8;
    const engine::World* world_ = nullptr;
    uint64_t frame_ = ~0ull;
    std::vector<const char*> now_, previous_;
};
}  // namespace

void NearLensFade::lateUpdate() {
    static CallOrder order;
    const uint64_t frame = engine::Time::frameCount();
    const engine::Transform& placement = transform();
    order.note(placement, *world_, frame);
    const engine::Vec3* lensAt = frameLens(*world_, frame);
    if (!lensAt) return;
    const engine::Vec3 lens = *lensAt;
    const engine::Vec3 feet = placement.position();
    // The chest stands straight over the feet, so the distance along the ground is never more than
    // the chest's: a skeleton that far away from the lens is drawn whole, as it almost always is.
    const float dx = feet.x - lens.x, dz = feet.z - lens.z;
    const float o = dx * dx + dz * dz >= fadeStart * fadeStart
                        ? 1.0f
                        : opacityAt(distance(feet + engine::Vec3{0, 1.1f * placement.lossyScale().y, 0}, lens));
    if (o == fader_.opacity()) return;
    // Once dead its parts fly apart on their own; they keep the look they have.
    if (const ai::AIAgent* agent = agent_.get(); agent && agent->isDead()) return;
    fader_.apply(o);
}

void NearLensFade::reflect(engine::Reflector& r) {
    r.field("fadeStart", fadeStart);
    r.field("fadeEnd", fadeEnd);
    float o = opacity();
    r.field("opacity", o);
}

void KingExitFade::start() {
    fader_.collect(gameObject());
    startPosition_ = transform().position();
}

void KingExitFade::update() {
    if (!walking_) {
        if (distance(transform().position(), startPosition_) < 0.01f) return;
        walking_ = true;
    }
    walked_ += engine::Time::deltaTime();
    const float o = walked_ <= fadeFrom ? 1 : walked_ >= fadeTo ? 0 : 1 - (walked_ - fadeFrom) / (fadeTo - fadeFrom);
    fader_.apply(o);
}

void KingExitFade::reflect(engine::Reflector& r) {
    float o = opacity();
    r.field("opacity", o);
    r.field("walking", walking_);
}

}  // namespace game::art
