// Placement of a scene object: local position, rotation and scale under a parent, and the world view of them.
#pragma once

#include <string_view>
#include <vector>

#include "engine/math/mat4.hpp"
#include "engine/math/quat.hpp"
#include "engine/math/vec.hpp"

namespace engine {

class GameObject;

// A pose an animator keeps for one transform in its own array: the renderer draws the transform
// with it while the transform's own fields keep what game code last set, until the pose is baked
// in (when the animator stops, or the transform changes parent).
struct AnimatedPose {
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
};

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local placement, relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; touchPosition(); }
    const Quat& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) { localRotation_ = q.normalized(); touch(); }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; touch(); }

    // World placement. Reads are remembered until the transform or an ancestor changes (see below).
    Vec3 position() const { return worldPositionKnown_ ? worldPosition_ : learnPosition(); }
    // Where a known position() is read (for reading a crowd's places ahead; never read through it).
    const void* positionAddress() const { return &worldPosition_; }
    // Where a move's note to the physics reads its object's record (null: none). For reading a
    // crowd's moves ahead; never read through it.
    const void* moveNoteAddress() const;
    void setPosition(Vec3 p);
    Quat rotation() const { return worldRotationKnown_ ? worldRotation_ : learnRotation(); }
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    Vec3 lossyScale() const;
    void setPositionAndRotation(Vec3 p, const Quat& q);

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    // Turns by Euler degrees about the object's own axes.
    void rotate(Vec3 eulerDegrees) { setLocalRotation(localRotation_ * Quat::euler(eulerDegrees)); }
    // Points forward at the target, keeping world up.
    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());

    Mat4 localToWorldMatrix() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }

    // Hierarchy. Children are kept in order.
    Transform* parent() const { return parent_; }
    // Keeps the world placement when worldPositionStays is true.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int i) const { return i >= 0 && i < childCount() ? children_[static_cast<size_t>(i)] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    // Finds a descendant by a path of child names ("A/B"), exact names; includes inactive children.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform* ancestor) const;
    Transform* root();

    // The animator's pose for it, or null (see AnimatedPose). Baking writes the pose into the local
    // fields (one change) and lets go of it.
    const AnimatedPose* animatedPose() const { return animated_; }
    void setAnimatedPose(const AnimatedPose* pose) { animated_ = pose; }
    void bakeAnimatedPose();
    // The local matrix the renderer draws with: the animated pose when there is one.
    Mat4 drawnLocalMatrix() const;

    // Grows on every change of this transform or an ancestor's; physics uses it to notice moves.
    uint64_t version() const;

private:
    friend class GameObject;
    friend class World;
    void touch();
    // touch() for a change of the local position alone: no world rotation in the subtree changes.
    void touchPosition();
    void detachFromParent();
    // A point in the parent's space, in this transform's local space (one level of inverseTransformPoint).
    Vec3 fromParentSpace(Vec3 p) const {
        Vec3 r = localRotation_.inverse() * (p - localPosition_);
        // Unit scale, as most transforms have: a division by 1 gives its dividend bit for bit, so
        // the three divisions on every level of a walker's move are left out.
        if (localScale_ == Vec3::one()) return r;
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
        return {safeDiv(r.x, localScale_.x), safeDiv(r.y, localScale_.y), safeDiv(r.z, localScale_.z)};
    }
    // The world placement memo. A read fills it with exactly the arithmetic of a walk up the parent
    // chain, so a remembered value is the very float a fresh walk gives. A transform that knows a
    // value has a parent that knows it too (filling works from the top down), so forgetting a
    // subtree can stop at the first transform that knows nothing: a walker moved every step whose
    // world place nobody read since costs one test.
    Vec3 learnPosition() const;
    Quat learnRotation() const;
    // Call whenever the local placement or the parent changes, before anything can read it.
    void forgetWorldPlacement();
    // The same when only the local position changed: the world positions below it go, their
    // rotations (which a position does not enter) stay known.
    void forgetWorldPositions();

    GameObject* owner_;
    const AnimatedPose* animated_ = nullptr;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // The two float triples side by side, so the double quaternion after them needs no padding.
    Vec3 localPosition_{};
    Vec3 localScale_{1, 1, 1};
    Quat localRotation_{};
    uint64_t localVersion_ = 0;
    uint64_t parentEpoch_ = 0;  // bumped on reparenting
    bool noticeMoves_ = false;  // a move must be reported to the physics (see GameObject::refreshMoveNotice)
    bool leaving_ = false;       // being destroyed: its parent's sweep takes it out of the list
    bool sweepPending_ = false;  // some children are leaving; the world sweeps the list once
    // One byte for both, so that the position fits before the quaternion's alignment: no padding,
    // and a read of a known position touches the line its flag is on.
    mutable bool worldPositionKnown_ : 1 = false;
    mutable bool worldRotationKnown_ : 1 = false;
    mutable Vec3 worldPosition_{};
    mutable Quat worldRotation_{};
};

}  // namespace engine
