// Fades a skeleton out while it stands within a couple of metres of the main camera, so a body that
// the crowd pushes past the post never fills the lens or shows the near plane's cut.
#pragma once

#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/math/vec.hpp"
#include "engine/render/material.hpp"

namespace engine {
class MeshRenderer;
}

namespace game::art {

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
    float opacity() const { return opacity_; }

private:
    struct Part {
        engine::Handle<engine::MeshRenderer> renderer;
        engine::Material look;  // as built
    };
    void apply(float opacity);
    std::vector<Part> parts_;
    float opacity_ = 1;
};

}  // namespace game::art
