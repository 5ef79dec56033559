// World placement of transforms, computed from the chain of parents and remembered until it changes.
#include "engine/core/transform.hpp"

#include <algorithm>

#include "engine/core/game_object.hpp"

namespace engine {

const void* Transform::moveNoteAddress() const { return owner_->physicsBody_; }

void Transform::touch() {
    ++localVersion_;
    forgetWorldPlacement();
    if (noticeMoves_) owner_->queueMoved();
}

void Transform::touchPosition() {
    ++localVersion_;
    forgetWorldPositions();
    if (noticeMoves_) owner_->queueMoved();
}

void Transform::forgetWorldPositions() {
    if (!worldPositionKnown_) return;  // nor does anything below it know its own
    worldPositionKnown_ = false;
    for (Transform* ch : children_) ch->forgetWorldPositions();
}

void Transform::forgetWorldPlacement() {
    if (!worldPositionKnown_ && !worldRotationKnown_) return;  // nor does anything below it
    worldPositionKnown_ = false;
    worldRotationKnown_ = false;
    for (Transform* ch : children_) ch->forgetWorldPlacement();
}

Vec3 Transform::learnPosition() const {
    if (parent_) {
        // The parent's own value is not used below (the walk composes the local point level by
        // level, which rounds differently from adding to the parent's position), but it must be
        // known for this one to be (see forgetWorldPlacement).
        if (!parent_->worldPositionKnown_) parent_->learnPosition();
        worldPosition_ = parent_->transformPoint(localPosition_);
    } else {
        worldPosition_ = localPosition_;
    }
    worldPositionKnown_ = true;
    return worldPosition_;
}

void Transform::setPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    touchPosition();
}

Quat Transform::learnRotation() const {
    worldRotation_ = parent_ ? (parent_->rotation() * localRotation_).normalized() : localRotation_;
    worldRotationKnown_ = true;
    return worldRotation_;
}

void Transform::setRotation(const Quat& q) {
    localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q.normalized();
    touch();
}

void Transform::setPositionAndRotation(Vec3 p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    return scale(parent_->lossyScale(), localScale_);
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    if (dir.sqrLength() < 1e-12f) return;
    setRotation(Quat::lookRotation(dir, worldUp));
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    // Level by level up the chain, each taking the point into its parent's space.
    Vec3 p = local;
    for (const Transform* t = this; t; t = t->parent_) p = t->localRotation_ * scale(p, t->localScale_) + t->localPosition_;
    return p;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    // The point goes from the world into each level's space in turn, from the root down. A chain
    // of a few levels (nearly all) is listed on the stack and walked in a loop, with the point
    // kept in registers; a deeper one takes its upper levels by recursion.
    constexpr int kListed = 8;
    const Transform* chain[kListed];
    int n = 0;
    const Transform* t = this;
    for (; t && n < kListed; t = t->parent_) chain[n++] = t;
    Vec3 p = t ? t->inverseTransformPoint(world) : world;
    while (n > 0) p = chain[--n]->fromParentSpace(p);
    return p;
}

void Transform::detachFromParent() {
    if (!parent_) return;
    const uint32_t carried = owner_->bodiesBelow_ + (owner_->physicsBody_ ? 1 : 0);
    if (carried) owner_->countBodiesAbove(-static_cast<int>(carried));
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
    forgetWorldPlacement();
}

void Transform::bakeAnimatedPose() {
    const AnimatedPose* pose = animated_;
    if (!pose) return;
    animated_ = nullptr;
    localPosition_ = pose->position;
    localRotation_ = pose->rotation.normalized();
    localScale_ = pose->scale;
    touch();
}

Mat4 Transform::drawnLocalMatrix() const {
    if (animated_) return Mat4::trs(animated_->position, animated_->rotation, animated_->scale);
    return Mat4::trs(localPosition_, localRotation_, localScale_);
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // The world placement it keeps is the one on screen: animated poses on either chain count.
    for (Transform* t = this; t; t = t->parent_) t->bakeAnimatedPose();
    for (Transform* t = newParent; t; t = t->parent_) t->bakeAnimatedPose();
    if (newParent && (newParent == this || newParent->isChildOf(this))) return;  // would make a cycle
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    detachFromParent();
    parent_ = newParent;
    forgetWorldPlacement();
    if (parent_) parent_->children_.push_back(this);
    if (const uint32_t carried = owner_->bodiesBelow_ + (owner_->physicsBody_ ? 1 : 0))
        owner_->countBodiesAbove(static_cast<int>(carried));
    owner_->refreshActiveInHierarchy();
    ++parentEpoch_;
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    }
    touch();
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

bool Transform::isChildOf(const Transform* ancestor) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

uint64_t Transform::version() const {
    uint64_t v = localVersion_ + parentEpoch_ * 0x9E3779B97F4A7C15ull;
    return parent_ ? v + parent_->version() * 31 : v;
}

}  // namespace engine
