// State changes, clip playback and event calls of the animator.
#include "engine/animation/animator.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/animation/baked_clip.hpp"
#include "engine/app/log.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/math/mathf.hpp"
#include "engine/math/portable_math.hpp"
#include "engine/render/render_components.hpp"
#include "engine/time/time.hpp"

namespace engine {

const AnimatorState* AnimatorController::state(std::string_view n) const {
    for (const auto& s : states)
        if (s.name == n) return &s;
    return nullptr;
}

void Animator::setTrigger(std::string_view name) {
    if (!isTriggerSet(name)) triggers_.emplace_back(name);
    triggersSet_ = true;
}

void Animator::resetTrigger(std::string_view name) {
    std::erase(triggers_, std::string(name));
    triggersSet_ = !triggers_.empty();
}

bool Animator::isTriggerSet(std::string_view name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

void Animator::addEventReceiver(std::string function, std::function<void()> receiver) {
    for (auto& r : receivers_)
        if (r.first == function) {
            r.second = std::move(receiver);
            return;
        }
    receivers_.emplace_back(std::move(function), std::move(receiver));
}

void Animator::removeEventReceiver(std::string_view function) {
    std::erase_if(receivers_, [function](const auto& r) { return r.first == function; });
}

bool Animator::play(std::string_view name, float timeSeconds) {
    const AnimatorState* s = controller ? controller->state(name) : nullptr;
    if (!s) {
        log::warn("Animator on '" + gameObject().name + "': no state '" + std::string(name) +
                  "' in its controller; add it to the controller's states");
        return false;
    }
    active_ = controller;
    enter(*s, std::max(0.0f, timeSeconds), timeSeconds <= 0);
    return true;
}

void Animator::awake() {
    if (!controller || controller->states.empty()) return;
    const AnimatorState* s = controller->defaultState.empty() ? &controller->states.front()
                                                              : controller->state(controller->defaultState);
    if (!s) {
        log::warn("Animator on '" + gameObject().name + "': default state '" + controller->defaultState +
                  "' is not among the controller's states; the first state plays instead");
        s = &controller->states.front();
    }
    active_ = controller;
    enter(*s, 0, true);
}

void Animator::update() { advance(Time::deltaTime()); }

namespace {
// One track's value at `t` handed to `to`: position, euler(angles), rotation or scale as the
// track keys it (a track without keys changes nothing).
template <class Writer>
void applyTrack(const TransformTrack& track, float t, Writer&& to) {
    switch (track.property) {
        case TrackProperty::Position:
            if (!track.keys.empty()) to.position(sampleKeys(track.keys, t));
            break;
        case TrackProperty::EulerAngles:
            if (!track.keys.empty()) to.euler(sampleKeys(track.keys, t));
            break;
        case TrackProperty::Rotation:
            if (!track.rotationKeys.empty()) to.rotation(sampleKeys(track.rotationKeys, t));
            break;
        case TrackProperty::Scale:
            if (!track.keys.empty()) to.scale(sampleKeys(track.keys, t));
            break;
    }
}

// Writes into the animator's bone array, kept apart from the Transforms. (A figure's parts are
// posed from the clip's baked samples instead.)
struct PoseWriter {
    AnimatedPose& pose;
    void position(Vec3 v) { pose.position = v; }
    void euler(Vec3 angles) { pose.rotation = Quat::euler(angles); }
    void rotation(const Quat& q) { pose.rotation = q.normalized(); }
    void scale(Vec3 v) { pose.scale = v; }
};

// Writes a bone's own Transform.
struct TransformWriter {
    Transform& tr;
    void position(Vec3 v) { tr.setLocalPosition(v); }
    void euler(Vec3 angles) { tr.setLocalEulerAngles(angles); }
    void rotation(const Quat& q) { tr.setLocalRotation(q); }
    void scale(Vec3 v) { tr.setLocalScale(v); }
};

}  // namespace

// Which part each track of a clip poses on figures of a layout, worked out once per pair. Both are
// kept alive with their entry, so an address is never reused while the entry stands.
struct ClipOnLayout {
    PartsLayoutRef layout;
    AnimationClipRef clip;
    std::vector<int8_t> parts;
    const BakedClip* baked = nullptr;  // the clip's samples, shared with every other layout
    std::vector<BakedClip::Target> targets;  // what this layout's figures take from them
    size_t posedSpan = 0;  // parts up to the last one a target poses
};

namespace {
const ClipOnLayout& clipOnLayout(const PartsLayoutRef& layout, const AnimationClipRef& clip) {
    static std::vector<std::unique_ptr<ClipOnLayout>> known;
    for (const auto& k : known)
        if (k->layout == layout && k->clip == clip) return *k;
    auto made = std::make_unique<ClipOnLayout>();
    made->layout = layout;
    made->clip = clip;
    for (const auto& track : clip->tracks) made->parts.push_back(static_cast<int8_t>(track.path.empty() ? -1 : layout->find(track.path)));
    if (std::find_if(made->parts.begin(), made->parts.end(), [](int8_t p) { return p >= 0; }) != made->parts.end()) {
        made->baked = &BakedClip::of(clip);
        made->targets = made->baked->targetsFor(made->parts);
        for (const BakedClip::Target& t : made->targets) made->posedSpan = std::max(made->posedSpan, size_t{t.part} + 1);
    }
    known.push_back(std::move(made));
    return *known.back();
}
}  // namespace

void Animator::enter(const AnimatorState& s, float time, bool fireStartEvents) {
    state_ = &s;
    time_ = time;
    loops_ = 0;
    eventCursor_ = fireStartEvents ? -1.0f : time;
    ++entryCount_;
    targets_.clear();
    posesObjects_ = false;
    if (objectPoses_) objectPoses_->trackBones.clear();
    onLayout_ = nullptr;
    if (!s.clip) return;
    if (!figure_) figure_ = gameObject().getComponent<PosedParts>();
    if (PosedParts* figure = figure_.get(); figure && figure->layout()) {
        onLayout_ = &clipOnLayout(figure->layout(), s.clip);
        if (std::find(onLayout_->parts.begin(), onLayout_->parts.end(), -1) == onLayout_->parts.end()) return;
    }
    for (size_t i = 0; i < s.clip->tracks.size(); ++i) {
        const auto& track = s.clip->tracks[i];
        if (onLayout_ && onLayout_->parts[i] >= 0) {
            targets_.emplace_back(nullptr);
            continue;
        }
        Transform* t = track.path.empty() ? &transform() : transform().find(track.path);
        if (!t)
            log::warn("Animator on '" + gameObject().name + "': clip '" + s.clip->name + "' keys '" + track.path +
                      "', which is not a child path of this object; rename the track or the child");
        targets_.emplace_back(t ? &t->gameObject() : nullptr);
    }
    posesObjects_ = !targets_.empty();
}

void Animator::consumeTrigger() {
    if (!triggersSet_ || !controller) return;
    for (const auto& tr : controller->transitions) {
        if (!tr.from.empty() && tr.from != currentState()) continue;
        if (!isTriggerSet(tr.trigger)) continue;
        const AnimatorState* to = controller->state(tr.to);
        if (!to) {
            log::warn("Animator on '" + gameObject().name + "': transition on '" + tr.trigger + "' leads to '" +
                      tr.to + "', which is not among the controller's states");
            continue;
        }
        resetTrigger(tr.trigger);
        enter(*to, 0, true);
        return;
    }
}

namespace {
// The main camera's view for this frame, shared by every culling animator. Keyed by the camera's
// handle (never reused) and the frame, so a stale entry can only ever be recomputed, not misread.
struct ViewCone {
    uint64_t camera = 0;
    uint64_t frame = ~0ull;
    Vec3 eye, forward, right, up;
    float tanH = 1, tanV = 1;
};
ViewCone gView;
// The camera the last culling animator found, so that a crowd spawned together looks it up once.
Handle<Camera> gLastViewer;
}  // namespace

bool Animator::shouldWritePose() {
    const uint64_t frame = Time::frameCount();
    const uint64_t slot = frame + handleId().index;
    // A far animator between its frames, while the view is the one it last looked through: held
    // back without reading its place. It looks again on its next frame (at most three on), so a
    // walker that comes closer is posed more often from then on.
    if (rateEvery_ > 1 && slot % rateEvery_ != 0 && gView.frame == frame && gView.camera == viewer_.id().packed())
        return false;
    // The camera is looked at once a frame: the crowd that shares this frame's view needs neither
    // the camera itself nor a check that it is still on. (Handles are never reused, so a view
    // snapshotted in another world cannot match.)
    if (gView.frame != frame || gView.camera != viewer_.id().packed()) {
        Camera* cam = viewer_.get();
        if (!cam || !cam->isActiveAndEnabled()) {
            cam = gLastViewer.get();
            if (!cam || &cam->world() != &world() || !cam->isActiveAndEnabled()) cam = Camera::main();
            viewer_ = cam;
            gLastViewer = cam;
        }
        if (!cam) return true;
        const uint64_t id = cam->handleId().packed();
        if (gView.camera != id || gView.frame != frame) {
            const Transform& view = cam->transform();
            const Quat q = view.rotation();
            gView = {id, frame, view.position(), q * Vec3::forward(), q * Vec3::right(), q * Vec3::up(), 1, 1};
            gView.tanV = pmath::tan(cam->fieldOfView * 0.5f * mathf::kDeg2Rad);
            gView.tanH = gView.tanV * cam->aspect();
        }
    }
    const Vec3 d = transform().position() - gView.eye;
    const float z = dot(d, gView.forward);
    // Far away: every other frame, half the crowd on even frames and half on odd ones; farther
    // still every fourth, a quarter of the crowd in each frame.
    const float d2 = d.sqrLength();
    rateEvery_ = 1;
    if (halfRateDistance > 0 && d2 > halfRateDistance * halfRateDistance)
        rateEvery_ = quarterRateDistance > 0 && d2 > quarterRateDistance * quarterRateDistance ? 4 : 2;
    if (cullOffScreen && z < -cullRadius) return false;
    if (rateEvery_ > 1 && slot % rateEvery_ != 0) return false;
    if (!cullOffScreen) return true;
    // A sphere of cullRadius around the object against the view's side planes, with some slack.
    const float reachZ = std::max(z, 0.0f);
    return std::fabs(dot(d, gView.right)) <= reachZ * gView.tanH + cullRadius * 1.5f &&
           std::fabs(dot(d, gView.up)) <= reachZ * gView.tanV + cullRadius * 1.5f;
}

void Animator::advance(float deltaSeconds) {
    if (controller != active_) {
        // A new controller: start over in its default state.
        state_ = nullptr;
        targets_.clear();
        posesObjects_ = false;
        onLayout_ = nullptr;
        active_ = nullptr;
        awake();
    }
    consumeTrigger();
    poseApplied_ = (!cullOffScreen && halfRateDistance <= 0) || shouldWritePose();
    float step = std::max(0.0f, deltaSeconds * speed);
    // Each pass either finishes the update or moves on to the state that follows an ended clip; the
    // bound keeps a chain of zero-length states from spinning.
    for (int pass = 0; pass < 8 && state_ && state_->clip; ++pass) {
        // Events may change the state and so drop the clip: kept alive while they run. Most
        // crowd clips have none and so spare the shared count its atomic traffic.
        const AnimationClipRef keepAlive = state_->clip->events.empty() ? nullptr : state_->clip;
        const AnimationClip* clip = state_->clip.get();
        float newTime = time_ + step * state_->speed;
        if (clip->loop || newTime < clip->length) {
            float wrapped = newTime;
            int cycles = 0;
            if (clip->loop && clip->length > 0 && newTime >= clip->length) {
                cycles = static_cast<int>(std::floor(newTime / clip->length));
                wrapped = std::clamp(newTime - static_cast<float>(cycles) * clip->length, 0.0f,
                                     std::nextafter(clip->length, 0.0f));
            }
            // The time stays within one cycle so precision does not wear away over a long idle;
            // the events are still walked over the unwrapped interval.
            time_ = wrapped;
            loops_ += cycles;
            if (poseApplied_) applyPose(*clip, wrapped);
            // Without events nothing can change the state meanwhile (what fireEvents would leave).
            if (clip->events.empty()) {
                eventCursor_ = wrapped;
                return;
            }
            const uint64_t entry = entryCount_;
            fireEvents(*clip, eventCursor_, newTime);
            if (entryCount_ == entry) eventCursor_ = wrapped;
            return;
        }
        time_ = clip->length;
        if (poseApplied_) applyPose(*clip, clip->length);
        const uint64_t entry = entryCount_;
        fireEvents(*clip, eventCursor_, clip->length);
        if (entryCount_ != entry || state_->next.empty()) return;
        const AnimatorState* next = active_->state(state_->next);
        if (!next) {
            log::warn("Animator on '" + gameObject().name + "': state '" + currentState() + "' is followed by '" +
                      state_->next + "', which is not among the controller's states");
            return;
        }
        float state0Speed = state_->speed;
        float overflow = state0Speed > 0 ? (newTime - clip->length) / state0Speed : 0;
        enter(*next, 0, true);
        step = overflow;
    }
}

size_t Animator::boneFor(GameObject& target) {
    std::vector<Bone>& bones = objectPoses_->bones;
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].target.get() == &target) return i;
    if (bones.capacity() == 0 && active_) {
        std::vector<std::string_view> paths;
        for (const AnimatorState& st : active_->states)
            if (st.clip)
                for (const auto& track : st.clip->tracks)
                    if (std::find(paths.begin(), paths.end(), track.path) == paths.end()) paths.push_back(track.path);
        bones.reserve(paths.size());
    }
    Transform& tr = target.transform();
    bones.push_back({&target, {tr.localPosition(), tr.localRotation(), tr.localScale()}});
    return bones.size() - 1;
}

void Animator::applyPoseToArray(const AnimationClip& clip, float t) {
    if (!objectPoses_) objectPoses_ = std::make_unique<ObjectPoses>();
    std::vector<int32_t>& trackBones = objectPoses_->trackBones;
    std::vector<Bone>& bones = objectPoses_->bones;
    if (trackBones.size() != targets_.size()) {
        trackBones.assign(targets_.size(), -1);
        for (size_t i = 0; i < targets_.size(); ++i)
            if (GameObject* target = targets_[i].get()) trackBones[i] = static_cast<int32_t>(boneFor(*target));
    }
    for (size_t i = 0; i < clip.tracks.size() && i < trackBones.size(); ++i) {
        if (trackBones[i] < 0) continue;
        applyTrack(clip.tracks[i], t, PoseWriter{bones[static_cast<size_t>(trackBones[i])].pose});
    }
    for (Bone& b : bones) {
        GameObject* target = b.target.get();
        if (!target) continue;
        target->transform().setAnimatedPose(&b.pose);
    }
}

void Animator::bakeBones() {
    if (!objectPoses_) return;
    std::vector<Bone>& bones = objectPoses_->bones;
    for (Bone& b : bones)
        if (GameObject* target = b.target.get())
            if (target->transform().animatedPose() == &b.pose) target->transform().bakeAnimatedPose();
    bones.clear();
    objectPoses_->trackBones.clear();
}

void Animator::onDisable() { bakeBones(); }
void Animator::onDestroy() { bakeBones(); }

void Animator::applyPoseToParts(PosedParts& figure, float t) {
    // From the clip's baked samples: one look-up of the time for all the tracks, then a blend of
    // two neighbouring samples per part.
    if (figure.count() == 0) return;
    // The poses the clip writes are asked for, for writing, before the time is looked up: their
    // lines come in together rather than one at a time as the blend reaches them.
    const uintptr_t first = reinterpret_cast<uintptr_t>(&figure.pose(0));
    const uintptr_t end = first + std::min(figure.count(), onLayout_->posedSpan) * sizeof(PartPose);
    for (uintptr_t line = first & ~uintptr_t{63}; line < end; line += 64) __builtin_prefetch(reinterpret_cast<const void*>(line), 1);
    const BakedClip& baked = *onLayout_->baked;
    baked.pose(onLayout_->targets, baked.cursor(t), &figure.pose(0), figure.count());
}

void Animator::applyPose(const AnimationClip& clip, float t) {
    if (onLayout_ && onLayout_->baked)
        if (PosedParts* figure = figure_.get()) applyPoseToParts(*figure, t);
    if (!posesObjects_) return;
    if (!writeTransforms) {
        applyPoseToArray(clip, t);
        return;
    }
    for (size_t i = 0; i < clip.tracks.size() && i < targets_.size(); ++i) {
        GameObject* target = targets_[i].get();
        if (!target) continue;
        applyTrack(clip.tracks[i], t, TransformWriter{target->transform()});
    }
}

void Animator::fireEvents(const AnimationClip& clip, float from, float to) {
    if (clip.events.empty()) {
        eventCursor_ = to;
        return;
    }
    std::vector<const AnimationEvent*> due;
    forEachEventInInterval(clip, from, to, [&](const AnimationEvent& e) { due.push_back(&e); });
    eventCursor_ = to;
    const uint64_t entry = entryCount_;
    for (const AnimationEvent* e : due) {
        callEvent(*e);
        // An event that changed the state (a trigger consumed elsewhere, play()) ends this clip's run.
        if (entryCount_ != entry) return;
    }
}

void Animator::callEvent(const AnimationEvent& e) {
    if (e.callback) {
        e.callback();
        return;
    }
    auto it = std::find_if(receivers_.begin(), receivers_.end(), [&e](const auto& r) { return r.first == e.function; });
    if (it != receivers_.end() && it->second) {
        auto receiver = it->second;  // the receiver may replace itself
        receiver();
        return;
    }
    if (std::find(warnedMissing_.begin(), warnedMissing_.end(), e.function) != warnedMissing_.end()) return;
    warnedMissing_.push_back(e.function);
    log::warn("Animator on '" + gameObject().name + "': event '" + e.function + "' at " + std::to_string(e.time) +
              " s has no receiver; register one with addEventReceiver(\"" + e.function + "\", ...)");
}

void Animator::reflect(Reflector& r) {
    std::string state = currentState();
    float t = time_;
    r.field("state", state);
    r.field("clipTime", t);
    r.field("speed", speed);
    std::vector<std::string> triggers = triggers_;
    r.list("triggers", triggers);
}

}  // namespace engine
