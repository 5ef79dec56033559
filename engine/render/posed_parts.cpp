// Parts' matrices down their tree, and parts breaking off onto objects of their own.
#include "engine/render/posed_parts.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

namespace engine {

// Builds part trees, composes their poses into matrices and splits figures in two. A PartsLayout
// holds the fixed tree; each PosedParts shares it and keeps its own poses and a mask of the parts
// it draws, both indexed like the layout. setLayout fills these, so it comes before any use of the
// poses. Parents stand before their children in the layout, which lets matrices be composed in one
// forward pass.
PartPose PartPose::of(Vec3 position, const Quat& rotation, Vec3 scale) {
    PartPose p;
    p.position = position;
    p.setRotation(rotation.normalized());
    p.scale = scale;
    return p;
}

void PartPose::setRotation(const Quat& q) {
    qx = static_cast<float>(q.x);
    qy = static_cast<float>(q.y);
    qz = static_cast<float>(q.z);
    qw = static_cast<float>(q.w);
}

int PartsLayout::add(std::string name, int parent, PartPose rest, MeshRef mesh, Material material, bool castShadows) {
    if (parts_.size() >= kMostParts || parent < -1 || parent >= static_cast<int>(parts_.size())) return -1;
    PartSpec s;
    // The path is built before `name` is moved from on the next line. A part "hand" under
    // "body/arm" gets "body/arm/hand".
    s.path = parent < 0 ? name : parts_[static_cast<size_t>(parent)].path + "/" + name;
    s.name = std::move(name);
    s.parent = parent;
    s.rest = rest;
    s.mesh = std::move(mesh);
    s.material = material;
    s.castShadows = castShadows;
    parts_.push_back(std::move(s));
    return static_cast<int>(parts_.size()) - 1;
}

int PartsLayout::find(std::string_view path) const {
    for (size_t i = 0; i < parts_.size(); ++i)
        if (parts_[i].path == path) return static_cast<int>(i);
    return -1;
}

void PosedParts::setLayout(PartsLayoutRef layout) {
    layout_ = std::move(layout);
    poses_.clear();
    drawn_ = 0;
    if (!layout_) return;
    poses_.reserve(layout_->size());
    for (const PartSpec& s : layout_->parts()) poses_.push_back(s.rest);
    // One bit per part: 5 parts give (1 << 5) - 1 = 31, bits 0 to 4. A full layout of 32 is
    // handled apart because shifting a 32-bit value by 32 is undefined.
    drawn_ = layout_->size() >= 32 ? ~0u : (1u << layout_->size()) - 1;
}

void PosedParts::objectMatrices(Mat4* out) const {
    for (size_t i = 0; i < poses_.size(); ++i) {
        const int parent = layout_->parts()[i].parent;
        // The parent's matrix is already in `out`, since add() accepts only earlier parts as
        // parents.
        out[i] = parent < 0 ? poses_[i].matrix() : out[static_cast<size_t>(parent)] * poses_[i].matrix();
    }
}

Mat4 PosedParts::partToWorld(size_t part) const {
    Mat4 m = Mat4::identity();
    // Walks from the part up to its root, multiplying each ancestor on the left, so only this
    // chain is computed and not the whole figure.
    for (int i = static_cast<int>(part); i >= 0 && static_cast<size_t>(i) < poses_.size();
         i = layout_->parts()[static_cast<size_t>(i)].parent)
        m = poses_[static_cast<size_t>(i)].matrix() * m;
    return transform().localToWorldMatrix() * m;
}

GameObject* PosedParts::breakOff(size_t top, uint32_t parts) {
    if (!drawn(top)) return nullptr;
    // `top` goes along even if its bit was not passed, and parts that broke off earlier are masked
    // out, so no part ends up drawn by both objects.
    parts = (parts | (1u << top)) & drawn_;
    // The chain from the object down to `top`, composed as position, turn and scale (parts are
    // scaled evenly, so the three stay exact).
    std::vector<size_t> chain;
    for (int i = static_cast<int>(top); i >= 0; i = layout_->parts()[static_cast<size_t>(i)].parent)
        chain.push_back(static_cast<size_t>(i));
    Vec3 position = transform().position();
    Quat rotation = transform().rotation();
    Vec3 scaleNow = transform().lossyScale();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const PartPose& p = poses_[*it];
        // The offset is scaled and turned by what lies above this part, so position is updated
        // before rotation and scale. With a scale of 2 so far and no turn, a part at (0, 1, 0)
        // moves the piece up by 2.
        position = position + rotation * engine::scale(scaleNow, p.position);
        rotation = rotation * p.rotation();
        scaleNow = engine::scale(scaleNow, p.scale);
    }
    GameObject* piece = world().createObject(layout_->parts()[top].name);
    piece->layer = gameObject().layer;
    piece->transform().setPositionAndRotation(position, rotation);
    piece->transform().setLocalScale(scaleNow);
    auto* drawnThere = piece->addComponent<PosedParts>();
    drawnThere->layout_ = layout_;
    // All poses are copied, not just the broken parts', so indices still match the shared layout.
    drawnThere->poses_ = poses_;
    // `top` and everything above it stand where the new object does; the parts below keep their poses.
    for (size_t i : chain) drawnThere->poses_[i] = PartPose{};
    drawnThere->drawn_ = parts;
    drawnThere->opacity_ = opacity_;
    drawn_ &= ~parts;
    return piece;
}

void PosedParts::reflect(Reflector& r) {
    // The two counts are handed over as locals; opacity_ is the one member passed itself.
    int parts = static_cast<int>(count());
    r.field("parts", parts);
    int drawnCount = 0;
    for (size_t i = 0; i < count(); ++i) drawnCount += drawn(i) ? 1 : 0;
    r.field("drawn", drawnCount);
    r.field("opacity", opacity_);
}

}  // namespace engine
