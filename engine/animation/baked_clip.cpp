// Sampling a clip's tracks once, and posing a part from two neighbouring samples.
#include "engine/animation/baked_clip.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace engine {

namespace {
// Key times closer than this (seconds) are one sample: a span that short holds no motion anyone sees.
constexpr float kSameTime = 1e-6f;

uint8_t widthOf(const TransformTrack& t) {
    switch (t.property) {
        case TrackProperty::Position:
        case TrackProperty::Scale: return t.keys.empty() ? 0 : 3;
        case TrackProperty::EulerAngles: return t.keys.empty() ? 0 : 4;
        case TrackProperty::Rotation: return t.rotationKeys.empty() ? 0 : 4;
    }
    return 0;
}

// The track's value at `t` exactly as the animator's keyed sampling gives it, as floats.
void sampleExactly(const TransformTrack& track, float t, float* out) {
    auto put3 = [out](Vec3 v) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
    };
    auto put4 = [out](const Quat& q) {
        out[0] = static_cast<float>(q.x);
        out[1] = static_cast<float>(q.y);
        out[2] = static_cast<float>(q.z);
        out[3] = static_cast<float>(q.w);
    };
    switch (track.property) {
        case TrackProperty::Position:
        case TrackProperty::Scale: put3(sampleKeys(track.keys, t)); break;
        case TrackProperty::EulerAngles: put4(Quat::euler(sampleKeys(track.keys, t))); break;
        case TrackProperty::Rotation: put4(sampleKeys(track.rotationKeys, t).normalized()); break;
    }
}
}  // namespace

BakedClip::BakedClip(const AnimationClip& clip) {
    const float length = clip.length > 0 ? clip.length : 0;
    for (const auto& track : clip.tracks) {
        Channel c;
        c.property = track.property;
        c.width = widthOf(track);
        c.offset = stride_;
        stride_ += c.width;
        channels_.push_back(c);
    }

    std::vector<float> keyTimes{0, length};
    for (const auto& track : clip.tracks) {
        for (const auto& k : track.keys)
            if (k.time > 0 && k.time < length) keyTimes.push_back(k.time);
        for (const auto& k : track.rotationKeys)
            if (k.time > 0 && k.time < length) keyTimes.push_back(k.time);
    }
    std::sort(keyTimes.begin(), keyTimes.end());
    keyTimes.erase(std::unique(keyTimes.begin(), keyTimes.end(), [](float a, float b) { return b - a < kSameTime; }),
                   keyTimes.end());
    if (length > 0 && keyTimes.back() != length) keyTimes.back() = length;  // a near-duplicate swallowed it
    times_.push_back(keyTimes.front());
    for (size_t i = 1; i < keyTimes.size(); ++i) {
        const float a = keyTimes[i - 1], b = keyTimes[i];
        const int pieces = std::max(1, static_cast<int>(std::ceil((b - a) / kMostStep - 1e-4f)));
        for (int k = 1; k < pieces; ++k) times_.push_back(a + (b - a) * static_cast<float>(k) / static_cast<float>(pieces));
        times_.push_back(b);
    }

    const size_t spans = static_cast<size_t>(times_.back() / kMostStep) + 1;
    for (size_t k = 0; k < spans; ++k) {
        const auto after = std::upper_bound(times_.begin(), times_.end(), static_cast<float>(k) * kMostStep);
        spanStart_.push_back(static_cast<uint32_t>(after - times_.begin()) - 1);
    }

    values_.resize(times_.size() * stride_);
    for (size_t r = 0; r < times_.size(); ++r) {
        float* row = values_.data() + r * stride_;
        for (size_t i = 0; i < clip.tracks.size(); ++i) {
            const Channel& c = channels_[i];
            if (c.width == 0) continue;
            float* v = row + c.offset;
            sampleExactly(clip.tracks[i], times_[r], v);
            // q and -q are one turn; a sample on the other side of its predecessor would make the
            // blend between them swing the long way round.
            if (c.width == 4 && r > 0) {
                const float* p = v - stride_;
                if (p[0] * v[0] + p[1] * v[1] + p[2] * v[2] + p[3] * v[3] < 0)
                    for (int k = 0; k < 4; ++k) v[k] = -v[k];
            }
        }
    }
}

const BakedClip& BakedClip::of(const AnimationClipRef& clip) {
    static std::vector<std::pair<AnimationClipRef, std::unique_ptr<BakedClip>>> known;
    for (const auto& [c, baked] : known)
        if (c == clip) return *baked;
    known.emplace_back(clip, std::make_unique<BakedClip>(*clip));
    return *known.back().second;
}

BakedClip::Cursor BakedClip::cursor(float clipTime) const {
    if (times_.size() < 2 || !(clipTime > 0)) return {};
    if (clipTime >= times_.back()) return {times_.size() - 1, 0};
    // The sample at or before the time, and the next one after it: from the span's start a step
    // back when the span's pick rounded past the time, then on while the next is not after it.
    size_t at = spanStart_[std::min(static_cast<size_t>(clipTime * (1.0f / kMostStep)), spanStart_.size() - 1)];
    while (at > 0 && times_[at] > clipTime) --at;
    while (times_[at + 1] <= clipTime) ++at;
    const float span = times_[at + 1] - times_[at];
    return {at, std::clamp((clipTime - times_[at]) / span, 0.0f, 1.0f)};
}

namespace {
// One track's blend of its floats in rows `a` and `b`, `f` of the way, into `pose`. Rotations are
// normalised (the rows hold unit quaternions on the same side, so the blend never nears zero).
inline void blend(TrackProperty property, const float* a, const float* b, float f, PartPose& pose) {
    auto mix = [a, b, f](int k) { return a[k] + (b[k] - a[k]) * f; };
    switch (property) {
        case TrackProperty::Position: pose.position = {mix(0), mix(1), mix(2)}; break;
        case TrackProperty::Scale: pose.scale = {mix(0), mix(1), mix(2)}; break;
        case TrackProperty::EulerAngles:
        case TrackProperty::Rotation: {
            const float x = mix(0), y = mix(1), z = mix(2), w = mix(3);
            const float inv = 1.0f / std::sqrt(x * x + y * y + z * z + w * w);
            pose.qx = x * inv;
            pose.qy = y * inv;
            pose.qz = z * inv;
            pose.qw = w * inv;
            break;
        }
    }
}
}  // namespace

void BakedClip::apply(size_t track, Cursor c, PartPose& pose) const {
    if (track >= channels_.size() || channels_[track].width == 0) return;
    const Channel& ch = channels_[track];
    this->pose({Target{static_cast<uint16_t>(ch.offset), static_cast<uint8_t>(ch.property), 0}}, c, &pose, 1);
}

std::vector<BakedClip::Target> BakedClip::targetsFor(const std::vector<int8_t>& partOfTrack) const {
    std::vector<Target> out;
    for (size_t i = 0; i < channels_.size() && i < partOfTrack.size(); ++i)
        if (channels_[i].width > 0 && partOfTrack[i] >= 0)
            out.push_back({static_cast<uint16_t>(channels_[i].offset), static_cast<uint8_t>(channels_[i].property),
                           static_cast<uint8_t>(partOfTrack[i])});
    return out;
}

void BakedClip::pose(const std::vector<Target>& targets, Cursor c, PartPose* poses, size_t count) const {
    const float* a = values_.data() + c.at * stride_;
    const float* b = c.at + 1 < times_.size() ? a + stride_ : a;
    for (const Target& t : targets)
        if (t.part < count) blend(static_cast<TrackProperty>(t.property), a + t.offset, b + t.offset, c.f, poses[t.part]);
}

size_t BakedClip::bytes() const {
    return times_.capacity() * sizeof(float) + spanStart_.capacity() * sizeof(uint32_t) +
           channels_.capacity() * sizeof(Channel) +
           values_.capacity() * sizeof(float) + sizeof(*this);
}

}  // namespace engine
