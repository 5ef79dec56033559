// Animation clips: keyed local placements of named child objects over time, and events at set times.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/quat.hpp"
#include "engine/math/vec.hpp"

namespace engine {

// Which part of a local placement a track drives.
enum class TrackProperty { Position, EulerAngles, Rotation, Scale };

struct Vec3Key {
    float time = 0;  // seconds into the clip
    Vec3 value;
};
struct QuatKey {
    float time = 0;  // seconds into the clip
    Quat value;
};

// One animated property of one object. `path` names the object relative to the animator's object
// ("" is that object itself, "Body/Arm" a grandchild), by exact child names as Transform::find does.
// Keys are sorted by time; before the first key the track holds the first value, after the last the
// last. Position, EulerAngles and Scale use `keys` (Euler triples are interpolated component by
// component, so key them as a continuous sequence, e.g. 350 -> 370 rather than 350 -> 10);
// Rotation uses `rotationKeys` (normalised linear interpolation along the shorter arc).
struct TransformTrack {
    std::string path;
    TrackProperty property = TrackProperty::Position;
    std::vector<Vec3Key> keys;
    std::vector<QuatKey> rotationKeys;
};

// Something to call when the clip's time reaches `time`: `callback` when set, otherwise the receiver
// registered on the animator under `function`.
struct AnimationEvent {
    float time = 0;  // seconds into the clip, 0..length
    std::string function;
    std::function<void()> callback;
};

struct AnimationClip {
    std::string name;
    float length = 1;  // seconds; must be > 0
    bool loop = false;
    std::vector<TransformTrack> tracks;
    std::vector<AnimationEvent> events;  // any order

    // Helpers for building clips in code; each returns the new track so keys can be added.
    TransformTrack& track(std::string path, TrackProperty property);
    AnimationClip& event(float time, std::string function);
    AnimationClip& event(float time, std::string function, std::function<void()> callback);
};
using AnimationClipRef = std::shared_ptr<const AnimationClip>;

// Sampling, for the animator and for tests.
Vec3 sampleKeys(const std::vector<Vec3Key>& keys, float time);
Quat sampleKeys(const std::vector<QuatKey>& keys, float time);

// Calls visit(event) for every event whose time lies in the clip-time interval (from, to]; a `from`
// below 0 makes the interval start at 0 inclusive (a state just entered). For looping clips `to` may
// run past the length; the interval then wraps as often as needed, in time order.
void forEachEventInInterval(const AnimationClip& clip, float from, float to,
                            const std::function<void(const AnimationEvent&)>& visit);

}  // namespace engine
