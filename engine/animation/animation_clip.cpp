// Sampling of keyed tracks and the walk over a clip's events in a time interval.
#include "engine/animation/animation_clip.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/math/mathf.hpp"

namespace engine {

TransformTrack& AnimationClip::track(std::string path, TrackProperty property) {
    tracks.push_back(TransformTrack{std::move(path), property, {}, {}});
    return tracks.back();
}

AnimationClip& AnimationClip::event(float time, std::string function) {
    events.push_back(AnimationEvent{time, std::move(function), {}});
    return *this;
}

AnimationClip& AnimationClip::event(float time, std::string function, std::function<void()> callback) {
    events.push_back(AnimationEvent{time, std::move(function), std::move(callback)});
    return *this;
}

namespace {
// Index of the last key at or before `time`, for keys sorted by time; keys must not be empty.
template <class Key>
size_t keyBefore(const std::vector<Key>& keys, float time) {
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

template <class Key, class Mix>
auto sample(const std::vector<Key>& keys, float time, Mix mix) -> decltype(keys.front().value) {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    size_t i = keyBefore(keys, time);
    const Key& a = keys[i];
    const Key& b = keys[i + 1];
    float span = b.time - a.time;
    float f = span > 0 ? (time - a.time) / span : 1.0f;
    return mix(a.value, b.value, f);
}
}  // namespace

Vec3 sampleKeys(const std::vector<Vec3Key>& keys, float time) {
    return sample(keys, time, [](Vec3 a, Vec3 b, float f) { return mathf::lerp(a, b, f); });
}

Quat sampleKeys(const std::vector<QuatKey>& keys, float time) {
    return sample(keys, time, [](const Quat& a, const Quat& b, float f) { return nlerp(a, b, f); });
}

void forEachEventInInterval(const AnimationClip& clip, float from, float to,
                            const std::function<void(const AnimationEvent&)>& visit) {
    if (clip.events.empty() || !(to > from)) return;
    // Occurrences of each event in clip time, collected and then visited in time order; events of
    // equal time keep their order in the clip.
    std::vector<std::pair<float, const AnimationEvent*>> due;
    if (!clip.loop || clip.length <= 0) {
        for (const auto& e : clip.events)
            if (e.time > from && e.time <= to) due.emplace_back(e.time, &e);
    } else {
        const float len = clip.length;
        // A frame spans a few cycles at most; the cap keeps a huge step from looping for ages.
        constexpr int kMaxCycles = 64;
        int first = std::max(0, static_cast<int>(std::floor(from / len)));
        int last = std::min(first + kMaxCycles, static_cast<int>(std::floor(to / len)));
        for (int k = first; k <= last; ++k)
            for (const auto& e : clip.events) {
                float at = e.time + static_cast<float>(k) * len;
                if (at > from && at <= to) due.emplace_back(at, &e);
            }
    }
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [at, e] : due) visit(*e);
}

}  // namespace engine
