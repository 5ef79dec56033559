// One pass over the object tree: world matrices top-down, renderers into batches.
#include "engine/render/scene_collect.hpp"

#include <algorithm>
#include <cstring>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/posed_parts.hpp"
#include "engine/render/render_components.hpp"
#include "engine/render/scene_lighting.hpp"
#include "engine/render/view_cull.hpp"

namespace engine {

namespace {
// Flattens the world's object tree into the lists a frame is drawn from. collectScene empties last
// frame's lists but keeps the batches, then visit descends from each root, passing the world
// matrix down and sorting components by type name. Meshes, whether from a renderer or a posed
// figure, end in draw, which finds or creates the batch for their mesh and surface flags and
// appends an instance. Once the walk is over, batches left without instances are removed and the
// cameras sorted.
struct Collector {
    SceneView& view;

    void renderer(MeshRenderer& r, const Mat4& m) { draw(r.mesh, r.material, r.castShadows, m); }

    void draw(const MeshRef& mesh, const Material& mat, bool castShadows, const Mat4& m) {
        if (!mesh || mesh->indices.empty()) return;
        // A lit, transparent material that asks for shadows gives 1 | 4 = 5, a different batch
        // from the same mesh at 1.
        const int flags = (mat.transparent ? 1 : 0) | (mat.unlit ? 2 : 0) | (castShadows ? 4 : 0);
        SceneView::Key key{mesh.get(), flags};
        // The size is read before the push below, so a new key gets the index its batch is about
        // to take.
        auto [it, added] = view.batchIndex.try_emplace(key, view.batches.size());
        if (added) {
            MeshBatch b;
            b.mesh = mesh;
            b.transparent = mat.transparent;
            b.unlit = mat.unlit;
            b.castShadows = castShadows && !mat.transparent;
            b.keyFlags = flags;
            b.bounds = boundingSphereOf(*mesh);
            view.batches.push_back(std::move(b));
        }
        InstanceData d;
        std::memcpy(d.model, m.m.data(), sizeof d.model);
        d.color = mat.color;
        d.emissive = mat.emissive;
        view.batches[it->second].instances.push_back(d);
        ++view.renderers;
    }

    // Each part the figure still draws, at the object's matrix times its chain of poses; a fading
    // figure draws see-through (and so casts no shadow), a faded one not at all.
    void parts(const PosedParts& p, const Mat4& object) {
        const float opacity = p.opacity();
        if (opacity <= 0 || !p.layout()) return;
        Mat4 local[PartsLayout::kMostParts];
        p.objectMatrices(local);
        for (size_t i = 0; i < p.count(); ++i) {
            if (!p.drawn(i)) continue;
            const PartSpec& s = p.spec(i);
            const Mat4 m = object * local[i];
            if (opacity >= 1) {
                draw(s.mesh, s.material, s.castShadows, m);
                continue;
            }
            Material faded = s.material;
            // Setting the flag changes the key, so a fading part leaves its opaque batch for a
            // transparent one; at opacity 0.5 an alpha of 0.8 becomes 0.4.
            faded.transparent = true;
            faded.color.a *= opacity;
            draw(s.mesh, faded, s.castShadows, m);
        }
    }

    void visit(Transform& t, const Mat4& parent) {
        GameObject& g = t.gameObject();
        // Returning here skips the children too, while a disabled component below skips only
        // itself.
        if (!g.activeSelf()) return;
        const Mat4 m = parent * t.drawnLocalMatrix();
        for (auto& c : g.components()) {
            if (!c->enabled()) continue;
            const std::string_view type = c->typeName();
            if (type == MeshRenderer::kTypeName) {
                renderer(static_cast<MeshRenderer&>(*c), m);
            } else if (type == PosedParts::kTypeName) {
                parts(static_cast<PosedParts&>(*c), m);
            } else if (type == ParticleSystem::kTypeName) {
                view.emitters.push_back(static_cast<ParticleSystem*>(c.get()));
            } else if (type == Camera::kTypeName) {
                view.cameras.push_back(static_cast<Camera*>(c.get()));
            } else if (type == Light::kTypeName) {
                auto* l = static_cast<Light*>(c.get());
                if (!view.sun && l->type == Light::Type::Directional) {
                    view.sun = l;
                    // Written only together with sun, so it means nothing while sun is null.
                    view.sunToWorld = m;
                }
            } else if (type == SceneLighting::kTypeName) {
                if (!view.lighting) view.lighting = static_cast<SceneLighting*>(c.get());
            }
        }
        for (Transform* ch : t.children()) visit(*ch, m);
    }
};
}  // namespace

// Unlike collectScene, this also gives up the batches and their instance storage.
void SceneView::clear() {
    cameras.clear();
    sun = nullptr;
    lighting = nullptr;
    batches.clear();
    batchIndex.clear();
    emitters.clear();
    renderers = 0;
}

void collectScene(World& world, SceneView& view) {
    view.cameras.clear();
    view.sun = nullptr;
    view.lighting = nullptr;
    view.emitters.clear();
    view.renderers = 0;
    // Only the instances go: the batches must keep their positions, since batchIndex still points
    // at them.
    for (MeshBatch& b : view.batches) b.instances.clear();
    Collector c{view};
    for (GameObject* root : world.rootObjects()) c.visit(root->transform(), Mat4::identity());
    // Batches nobody drew this frame go (their meshes may be gone); the index follows.
    const size_t before = view.batches.size();
    std::erase_if(view.batches, [](const MeshBatch& b) { return b.instances.empty(); });
    if (view.batches.size() != before) {
        // Erasing shifts later batches down, so with batch 0 of three gone the old index 2 would
        // point past the end.
        view.batchIndex.clear();
        for (size_t i = 0; i < view.batches.size(); ++i) {
            view.batchIndex[{view.batches[i].mesh.get(), view.batches[i].keyFlags}] = i;
        }
    }
    // Stable, so cameras of equal depth stay in tree order.
    std::stable_sort(view.cameras.begin(), view.cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
}

}  // namespace engine
