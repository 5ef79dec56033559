// The animator: states that play clips on an object's children, switched by named triggers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/transform.hpp"
#include "engine/render/posed_parts.hpp"

namespace engine {

class GameObject;
class Camera;
struct ClipOnLayout;

struct AnimatorState {
    std::string name;
    AnimationClipRef clip;
    float speed = 1;  // multiplies the animator's speed
    // Entered when a non-looping clip has played to its end; empty holds the clip's last pose.
    std::string next;
};

// Leaves `from` ("" for any state) for `to` in the first update after `trigger` was set.
struct AnimatorTransition {
    std::string from;
    std::string trigger;
    std::string to;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // first match wins
    std::string defaultState;                     // empty: the first state

    const AnimatorState* state(std::string_view name) const;
};
using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

// Plays the controller's states on the object it sits on. Each update: a set trigger that some
// transition from the current state uses is consumed and the state changes (one change per update);
// then the state's time advances by the frame's game delta time x speed, the tracks are applied to
// what they name (a part of the object's PosedParts by its path, from the clip's samples baked
// once for the whole run (BakedClip), else a child object by its path, keyed exactly),
// and the events whose time was reached are called in time order. A trigger
// that no transition uses stays set until one does or resetTrigger clears it.
class Animator : public Component {
    BS_COMPONENT(Animator)
public:
    AnimatorControllerRef controller;
    float speed = 1;
    // Crowds: while the object is out of the main camera's view (by more than cullRadius metres),
    // time and events go on but no pose is written; the pose is written again once it is in view.
    bool cullOffScreen = false;
    float cullRadius = 2.5f;
    // Crowds: farther than this from the main camera (metres; 0 = never), the pose is written every
    // other frame only (alternating between animators), which at that size nobody sees.
    float halfRateDistance = 0;
    // Crowds: farther than this (metres; 0 = never; meant to exceed halfRateDistance), every fourth
    // frame only, the animators spread evenly over the four.
    float quarterRateDistance = 0;

    // Crowds: false keeps the pose in this animator's array of bone poses, which the renderer
    // reads, instead of writing every bone's Transform each frame; the Transforms get the pose when
    // the animator is disabled or destroyed, or a bone changes parent. Game code that reads a bone's
    // placement while it plays sees the pose it had before. (Parts of a PosedParts have no
    // Transforms: their poses are always written into the PosedParts.)
    bool writeTransforms = true;

    // Whether the last update wrote a pose (false while culled).
    bool poseApplied() const { return poseApplied_; }

    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    bool isTriggerSet(std::string_view name) const;

    // Enters a state now, at `timeSeconds` into its clip; events before that time are not called.
    // Returns false (and logs) for a state the controller does not have.
    bool play(std::string_view state, float timeSeconds = 0);

    // The operation an event names in `function` calls, when the event carries no callback of its own.
    // Registering a name again replaces the receiver.
    void addEventReceiver(std::string function, std::function<void()> receiver);
    void removeEventReceiver(std::string_view function);

    const std::string& currentState() const {
        static const std::string none;
        return state_ ? state_->name : none;
    }
    // Seconds into the current state's clip: within the cycle for looping clips, held at the length
    // once a non-looping clip has ended.
    float clipTime() const { return time_; }
    // Completed cycles of a looping clip since the state was entered.
    int loopCount() const { return loops_; }

    // Advances by a game-time step (update calls it with the frame's delta time).
    void advance(float deltaSeconds);

    void awake() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;
    void reflect(Reflector& r) override;
    // The bone poses held while writeTransforms is false (for tests and the renderer's checks).
    size_t bonePoseCount() const { return objectPoses_ ? objectPoses_->bones.size() : 0; }

private:
    void enter(const AnimatorState& s, float time, bool fireStartEvents);
    void consumeTrigger();
    void applyPose(const AnimationClip& clip, float clipTime);
    void applyPoseToArray(const AnimationClip& clip, float clipTime);
    // From the current clip's baked samples.
    void applyPoseToParts(PosedParts& figure, float clipTime);
    // Index in objectPoses_->bones of the pose for `target`, added when it has none yet.
    size_t boneFor(GameObject& target);
    void bakeBones();
    void fireEvents(const AnimationClip& clip, float from, float to);
    void callEvent(const AnimationEvent& e);
    // The culling and half-rate rules for this frame; true when no rule holds the pose back.
    bool shouldWritePose();

    // What every update reads sits together, ahead of what only state changes and events use: a
    // crowd's animator then takes three lines a frame, two of them those the frame loop asks for.
    AnimatorControllerRef active_;  // the controller state_ points into, kept alive
    const AnimatorState* state_ = nullptr;
    // The current clip on the figure's layout: per track the part it poses (or -1), and the clip's
    // baked samples (null when no track poses a part); null without a figure. Shared by every
    // animator playing the clip on figures of the same layout.
    const ClipOnLayout* onLayout_ = nullptr;
    Handle<PosedParts> figure_;  // the object's parts, found at the first state entry
    float time_ = 0;
    int loops_ = 0;
    float eventCursor_ = -1;  // clip time up to which events were called; < 0 before the first
    Handle<Camera> viewer_;  // the main camera the culling looks through, found once
    bool poseApplied_ = false;
    // Every how many frames the rate rules let this pose be written (1, 2 or 4), as of the last
    // frame that looked at the object's place; the frames in between are known to be held back
    // without looking again.
    uint8_t rateEvery_ = 1;
    bool triggersSet_ = false;   // triggers_ is not empty
    bool posesObjects_ = false;  // targets_ is not empty
    uint64_t entryCount_ = 0;  // grows at every state entry, so events can tell they were overtaken
    // Per track of the current clip: the child object it poses; empty when every track poses a part.
    std::vector<Handle<GameObject>> targets_;
    std::vector<std::string> triggers_;
    struct Bone {
        Handle<GameObject> target;
        AnimatedPose pose;
    };
    // One per animated object, reserved for every object the controller's clips name, so a
    // skeleton's poses take one block. Transforms point into it; they are pointed again after
    // each pose is written, so a block that had to grow leaves none behind.
    struct ObjectPoses {
        std::vector<Bone> bones;
        std::vector<int32_t> trackBones;  // per track of the current clip: index in bones, or -1
    };
    // Made the first time a pose is kept for child objects (writeTransforms false, no PosedParts).
    std::unique_ptr<ObjectPoses> objectPoses_;
    std::vector<std::pair<std::string, std::function<void()>>> receivers_;  // a few at most
    std::vector<std::string> warnedMissing_;
};

}  // namespace engine
