// Fades a skeleton out while it stands within a couple of metres of the main camera, so a body that
// the crowd pushes past the post never fills the lens or shows the near plane's cut.
#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/handle.hpp"
#include "engine/math/vec.hpp"
#include "engine/render/material.hpp"
#include "packages/ai/ai_agent.hpp"

namespace engine {
class MeshRenderer;
class PosedParts;
}

namespace game::art {

// The renderers and posed parts under an object as built, drawn at an opacity: see-through below 1,
// hidden at 0, exactly as built at 1.
class PartsFader {
public:
    // Names the object whose renderers it fades; their looks are recorded at the first fade (nothing
    // but the fader changes those looks).
    void collect(engine::GameObject& root);
    void apply(float opacity);
    float opacity() const { return opacity_; }

private:
    // First: a horde's fades read it every frame, beside their distances (see NearLensFade).
    float opacity_ = 1;
    bool looksTaken_ = false;
    struct Part {
        engine::Handle<engine::MeshRenderer> renderer;
        engine::Material look;  // as built
    };
    std::vector<Part> parts_;
    std::vector<engine::Handle<engine::PosedParts>> figures_;  // each draws its parts at the opacity itself
    engine::Handle<engine::GameObject> root_;
};

class NearLensFade : public engine::Component {
    BS_COMPONENT(NearLensFade)
public:
    float fadeStart = 2.0f;  // metres from the lens: fully drawn beyond this
    float fadeEnd = 1.0f;    // metres: gone at and inside this

    void start() override;
    void lateUpdate() override;
    void reflect(engine::Reflector& r) override;

    // 1 beyond fadeStart, 0 at and inside fadeEnd, linear between.
    float opacityAt(float metres) const;
    float opacity() const { return fader_.opacity(); }

private:
    // Right after the distances, what a frame reads of a fade: the world and the fader's opacity
    // (its first field), so that a horde's fades touch the fewest memory lines. The world is its
    // object's, kept at the start: a frame then reads of the object only its placement.
    engine::World* world_ = nullptr;
    PartsFader fader_;
    engine::Handle<ai::AIAgent> agent_;  // its skeleton's agent, looked up before the first frame
};

// The entering king's exit: once he walks, he steps on into the middle spawn point's circle and is
// gone from sight before the menu's timer removes him. The idle king of the menu never walks and
// stays as he is.
class KingExitFade : public engine::Component {
    BS_COMPONENT(KingExitFade)
public:
    float fadeFrom = 10.2f;  // seconds of game time after he starts walking
    float fadeTo = 11.8f;    // gone from here on (his removal comes 13 s after his creation)

    void start() override;
    void update() override;
    void reflect(engine::Reflector& r) override;
    float opacity() const { return fader_.opacity(); }

private:
    PartsFader fader_;
    engine::Vec3 startPosition_;
    bool walking_ = false;
    float walked_ = 0;
};

}  // namespace game::art
