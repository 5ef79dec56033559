// A figure's parts drawn by one component: meshes in a small tree under the object, each placed by
// a pose (an animator writes it by the part's path), with no object or transform of their own. A
// crowd of figures then costs one object each, not one per limb.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/math/mat4.hpp"
#include "engine/math/quat.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"

namespace engine {

class GameObject;

// A part's placement in its parent part (or in the object, for a part without one). The rotation
// is kept in single precision: a pose is rewritten every frame it is seen, so nothing accumulates.
struct PartPose {
    Vec3 position;
    float qx = 0, qy = 0, qz = 0, qw = 1;
    Vec3 scale{1, 1, 1};

    static PartPose of(Vec3 position, const Quat& rotation, Vec3 scale = {1, 1, 1});
    Quat rotation() const { return {qx, qy, qz, qw}; }
    void setRotation(const Quat& unit);  // a unit quaternion, as Quat::euler makes
    Mat4 matrix() const { return Mat4::trs(position, rotation(), scale); }
};

struct PartSpec {
    std::string name;
    std::string path;  // from the object, names joined by '/': what animation tracks key
    int parent = -1;   // an earlier part, or -1: placed in the object itself
    PartPose rest;
    MeshRef mesh;
    Material material;
    bool castShadows = true;
};

// The shape of a figure, shared by every figure built alike: its parts in order, parents before
// their children, at most kMostParts of them.
class PartsLayout {
public:
    static constexpr size_t kMostParts = 32;

    // Appends a part under `parent` (-1: the object) and returns its index; -1 (and nothing added)
    // once the layout is full or the parent is not an earlier part.
    int add(std::string name, int parent, PartPose rest, MeshRef mesh, Material material, bool castShadows = true);
    // The part a path names, or -1.
    int find(std::string_view path) const;
    const std::vector<PartSpec>& parts() const { return parts_; }
    PartSpec& part(size_t i) { return parts_[i]; }  // while the layout is being built
    size_t size() const { return parts_.size(); }

private:
    std::vector<PartSpec> parts_;
};
using PartsLayoutRef = std::shared_ptr<const PartsLayout>;

class PosedParts : public Component {
    BS_COMPONENT(PosedParts)
public:
    // Every part drawn, at its rest pose.
    void setLayout(PartsLayoutRef layout);
    const PartsLayoutRef& layout() const { return layout_; }
    size_t count() const { return poses_.size(); }
    int find(std::string_view path) const { return layout_ ? layout_->find(path) : -1; }
    const PartSpec& spec(size_t part) const { return layout_->parts()[part]; }

    PartPose& pose(size_t part) { return poses_[part]; }
    const PartPose& pose(size_t part) const { return poses_[part]; }
    // Where count() and pose() find the poses (for reading a crowd's figures ahead; never read through it).
    const void* posesAddress() const { return &poses_; }

    // Parts this figure still draws (bit i for part i); the others have broken off or were never its own.
    uint32_t drawnParts() const { return drawn_; }
    bool drawn(size_t part) const { return part < 32 && ((drawn_ >> part) & 1u) != 0; }

    // 1 draws the parts as built; below 1 see-through at that share of their alpha; 0 hides them.
    float opacity() const { return opacity_; }
    void setOpacity(float o) { opacity_ = o; }

    // Each part's placement in the object (parents before children): `out` takes count() matrices.
    void objectMatrices(Mat4* out) const;
    // Where a part is shown now: its object's world placement times its chain of poses.
    Mat4 partToWorld(size_t part) const;

    // Breaks the parts in `parts` (bits; `top` among them, the others below it) off onto a new root
    // object named as `top`, placed where `top` is shown now (its chain's turn and scale in the
    // object's), which draws them as they are posed now; this figure stops drawing them. Null when
    // `top` is not a part this figure draws.
    GameObject* breakOff(size_t top, uint32_t parts);

    void reflect(Reflector& r) override;

private:
    PartsLayoutRef layout_;
    std::vector<PartPose> poses_;
    uint32_t drawn_ = 0;
    float opacity_ = 1;
};

}  // namespace engine
