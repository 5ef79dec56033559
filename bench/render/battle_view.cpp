// Building the benchmark's battle view from the game's own art.
#include "bench/render/battle_view.hpp"

#include <vector>

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/posed_parts.hpp"
#include "engine/render/render_components.hpp"
#include "game/art/battlefield_art.hpp"
#include "game/art/mesh_kit.hpp"
#include "game/art/skeleton_art.hpp"
#include "game/enemies/skeleton_templates.hpp"
#include "game/scenes/battlefield_layout.hpp"

namespace bench {

namespace {
using engine::Vec3;

// Indexed by a member's number within its squad, by both the live and the baked crowd, so the two
// show the same mix. StandartSkeleton fills the first and last of the ten entries.
const game::SkeletonNames kSquadKinds[kSquad] = {
    game::SkeletonNames::StandartSkeleton, game::SkeletonNames::SwordSkeleton,
    game::SkeletonNames::ArcherSkeleton, game::SkeletonNames::SpearSkeleton,
    game::SkeletonNames::SwordAndShieldSkeleton, game::SkeletonNames::SpearAndShieldSkeleton,
    game::SkeletonNames::WizardSkeleton, game::SkeletonNames::TITAN,
    game::SkeletonNames::KING, game::SkeletonNames::StandartSkeleton,
};
constexpr engine::Color kTint{0.9f, 0.88f, 0.8f, 1};

float kindScale(game::SkeletonNames k) {
    return k == game::SkeletonNames::TITAN ? 2.0f : k == game::SkeletonNames::KING ? 2.4f : 1.0f;
}

// Squad i's place: ranks filling the field between the spawn row and the post, facing the player.
Vec3 squadPlace(int i) {
    const int perRow = 5;
    // Five squads to a row, 6 m apart from x = -12 to 12, with each further row 3.2 m deeper.
    // Squad 7 is third in the second row, at x = 0, z = -37.2.
    return {-12.0f + 6.0f * static_cast<float>(i % perRow), 0, -34.0f - 3.2f * static_cast<float>(i / perRow)};
}
// Five members to a rank, 1.1 m apart and centred on x = 0, with the next rank 1.4 m toward +Z.
// Ten members span 4.4 by 1.4 m, less than the spacing of the squads; member 7 stands at (0, 0,
// 1.4).
Vec3 memberOffset(int m) { return {static_cast<float>(m % 5) * 1.1f - 2.2f, 0, static_cast<float>(m / 5) * 1.4f}; }

void placeSkeleton(engine::GameObject& o, Vec3 at, game::SkeletonNames kind) {
    o.transform().setPosition(at);
    o.transform().setEulerAngles({0, 0, 0});  // facing +Z, toward the post
    // The two big kinds are shrunk by 0.6 here: TITAN ends at 1.2 and KING at 1.44, and the others
    // stay at 1.
    const float s = kindScale(kind) * (kind == game::SkeletonNames::TITAN || kind == game::SkeletonNames::KING ? 0.6f : 1.0f);
    o.transform().setLocalScale({s, s, s});
}

// Appends every mesh under t to out, multiplying local transforms on the way down, so the vertices
// end up in the space that parent maps into. The material colours go along because the result is
// drawn as one mesh with one material.
void collectBaked(engine::Transform& t, const engine::Mat4& parent, engine::Mesh& out) {
    const engine::Mat4 m = parent * engine::Mat4::trs(t.localPosition(), t.localRotation(), t.localScale());
    if (auto* r = t.gameObject().getComponent<engine::MeshRenderer>(); r && r->mesh)
        out.append(*r->mesh, m, r->material.color);
    // One PosedParts component carries many meshes that have no Transform of their own, so the
    // walk over children would miss them. Their matrices are relative to the object and are
    // multiplied by m; parts not drawn or without a mesh are left out.
    if (auto* f = t.gameObject().getComponent<engine::PosedParts>()) {
        std::vector<engine::Mat4> local(f->count());
        f->objectMatrices(local.data());
        for (size_t i = 0; i < f->count(); ++i)
            if (f->drawn(i) && f->spec(i).mesh) out.append(*f->spec(i).mesh, m * local[i], f->spec(i).material.color);
    }
    for (engine::Transform* ch : t.children()) collectBaked(*ch, m, out);
}
}  // namespace

engine::GameObject& buildField(engine::World& w) {
    engine::World::BuildScope scope(w);
    engine::GameObject* sun = w.createObject("Directional Light");
    sun->addComponent<engine::Light>();
    game::art::lightBattlefield(*sun);
    engine::GameObject* ground = w.createObject("Ground");
    ground->transform().setPosition(game::layout::kGroundCenter);
    game::art::buildGround(*ground);
    game::art::buildScenery(*ground);
    game::art::buildPost(*w.createObject("PostParent"));
    engine::GameObject* cam = w.createObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().setPosition(game::layout::kBattleCameraPlace);
    // The half turn points the camera down -Z, where the squads stand facing +Z.
    cam->transform().setEulerAngles({11, 180, 0});
    auto* c = cam->addComponent<engine::Camera>();
    c->fieldOfView = 40;  // landscape
    // A child of the camera, so its local position is an offset from the view and moves with it.
    engine::GameObject* gun = w.createObject("Gun", &cam->transform());
    gun->transform().setLocalPosition(game::layout::kGunLocalPosition);
    gun->transform().setEulerAngles({180, 0, 0});
    game::art::buildGun(*gun);
    return *cam;
}

ViewCounts addSkeletonCrowd(engine::World& w, int count) {
    engine::World::BuildScope scope(w);
    ViewCounts out;
    // Rounds up to whole squads: with squads of ten, a count of 25 gives 3 squads and 30
    // skeletons. Callers should read the real number from the returned counts.
    const int squads = (count + kSquad - 1) / kSquad;
    for (int s = 0; s < squads; ++s)
        for (int m = 0; m < kSquad; ++m) {
            engine::GameObject* o = w.createObject("Skeleton");
            placeSkeleton(*o, squadPlace(s) + memberOffset(m), kSquadKinds[m]);
            game::art::buildSkeletonVisual(*o, kSquadKinds[m], kTint);
            game::configureCrowdAnimation(*o);  // as the battle's skeletons play
            std::vector<engine::MeshRenderer*> parts;
            o->getComponentsInChildren(parts, true);
            out.meshRenderers += parts.size();
            // Each posed part is counted as a renderer, so the total reflects the separate parts
            // of the crowd and not just its components.
            if (auto* f = o->getComponent<engine::PosedParts>()) out.meshRenderers += f->count();
            ++out.skeletons;
        }
    return out;
}

// Stands in for the live crowd with one static mesh per squad: the same art in the same places,
// but with no separate skeletons to pose. For squads of ten, 1000 skeletons need 100 renderers.
ViewCounts addBakedCrowd(engine::World& w, int count) {
    // Bake one squad, as the crowd shows it, into a single mesh around the squad's origin.
    engine::Mesh squad;
    {
        engine::World::BuildScope scope(w);
        engine::GameObject* holder = w.createObject("BakeHolder");
        // Members are placed by their offset alone. The squad's own place is added later through
        // its object's position, which gives the same sum as in addSkeletonCrowd.
        for (int m = 0; m < kSquad; ++m) {
            engine::GameObject* o = w.createObject("Skeleton", &holder->transform());
            placeSkeleton(*o, memberOffset(m), kSquadKinds[m]);
            game::art::buildSkeletonVisual(*o, kSquadKinds[m], kTint);
        }
        collectBaked(holder->transform(), engine::Mat4::identity(), squad);
        // The source skeletons are needed only until their meshes are copied; left in the world,
        // they would be drawn beside the baked squads.
        w.destroy(holder);
    }
    // The mesh is moved into a shared reference, so squad must not be used after this, and all the
    // squad objects point to the same geometry.
    engine::MeshRef baked = engine::meshgen::share(std::move(squad));
    ViewCounts out;
    const int squads = (count + kSquad - 1) / kSquad;
    for (int s = 0; s < squads; ++s) {
        engine::GameObject* o = w.createObject("Squad");
        o->transform().setPosition(squadPlace(s));
        o->addComponent<engine::MeshRenderer>()->mesh = baked;
        ++out.meshRenderers;
        out.skeletons += kSquad;
    }
    return out;
}

}  // namespace bench
