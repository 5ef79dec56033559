// Opacity from the distance between the skeleton's chest and the lens.
#include "game/art/near_lens_fade.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"
#include "engine/render/render_components.hpp"
#include "packages/ai/ai_agent.hpp"

namespace game::art {

void NearLensFade::start() {
    std::vector<engine::MeshRenderer*> found;
    gameObject().getComponentsInChildren<engine::MeshRenderer>(found);
    for (engine::MeshRenderer* r : found) parts_.push_back({r, r->material});
}

float NearLensFade::opacityAt(float metres) const {
    if (metres >= fadeStart) return 1;
    if (metres <= fadeEnd || fadeStart <= fadeEnd) return 0;
    return (metres - fadeEnd) / (fadeStart - fadeEnd);
}

void NearLensFade::lateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    // Once dead its parts fly apart on their own; they keep the look they have.
    if (auto* agent = gameObject().getComponent<ai::AIAgent>(); agent && agent->isDead()) return;
    const float scale = transform().lossyScale().y;
    const engine::Vec3 chest = transform().position() + engine::Vec3{0, 1.1f * scale, 0};
    const float o = opacityAt(distance(chest, cam->transform().position()));
    if (o != opacity_) apply(o);
}

void NearLensFade::apply(float o) {
    opacity_ = o;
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

void NearLensFade::reflect(engine::Reflector& r) {
    r.field("fadeStart", fadeStart);
    r.field("fadeEnd", fadeEnd);
    r.field("opacity", opacity_);
}

}  // namespace game::art
