// A clip's tracks sampled once into ready placements (positions, unit quaternions, scales), so a
// crowd playing it poses its parts by blending two neighbouring samples: no Euler-to-quaternion
// turn, no key search per track, no sin or cos while it plays. One per clip, shared by every
// animator and every figure layout that plays it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/render/posed_parts.hpp"

namespace engine {

class BakedClip {
public:
    // Clip seconds between two samples at most. Every key time of every track is a sample, and the
    // gap between two key times is split evenly, so keys are met exactly and the blend between two
    // samples strays from the keyed curve by about (turn rate x step)^2 / 8 radians: well under a
    // degree for the quickest swing a clip keys (about 700 degrees a second).
    static constexpr float kMostStep = 1.0f / 60.0f;

    explicit BakedClip(const AnimationClip& clip);

    // The samples of `clip`, made the first time any animator asks for them and kept (with the
    // clip) for the rest of the run, so an address handed out stays valid.
    static const BakedClip& of(const AnimationClipRef& clip);

    // Where a clip time falls: between sample `at` and the next, `f` of the way (0..1).
    struct Cursor {
        size_t at = 0;
        float f = 0;
    };
    // Times before 0 read as 0, past the clip's length as its length (a held last pose).
    Cursor cursor(float clipTime) const;

    // Writes track `track`'s value at `c` into `pose` (position, rotation or scale, as the track
    // keys it); a track without keys, or past the clip's tracks, leaves the pose as it is. One track
    // through the same blend pose() gives a figure's parts (for checks; a figure takes pose()).
    void apply(size_t track, Cursor c, PartPose& pose) const;

    // What a layout's figure takes from the samples: per keyed track that poses one of its parts,
    // which floats of a row and where they go. Worked out once per clip and layout.
    struct Target {
        uint16_t offset = 0;  // first float of the track within a sample row
        uint8_t property = 0;  // a TrackProperty
        uint8_t part = 0;      // index in the figure's poses
    };
    // `partOfTrack`: per track of the clip, the part it poses or -1.
    std::vector<Target> targetsFor(const std::vector<int8_t>& partOfTrack) const;
    // Poses every target's part among `poses` (`count` of them; targets beyond are skipped) at `c`,
    // in the order of the clip's tracks.
    void pose(const std::vector<Target>& targets, Cursor c, PartPose* poses, size_t count) const;

    size_t sampleCount() const { return times_.size(); }
    const std::vector<float>& sampleTimes() const { return times_; }
    // Heap bytes the samples take (shared, whatever the number of animators).
    size_t bytes() const;

private:
    struct Channel {
        TrackProperty property = TrackProperty::Position;
        uint32_t offset = 0;  // first float of this track within a sample row
        uint8_t width = 0;    // floats per sample: 3 (position, scale), 4 (rotation), 0 (no keys)
    };
    std::vector<float> times_;      // ascending, the first 0 and the last the clip's length
    // Per kMostStep of clip time from 0: the last sample at or before the span's start, where
    // cursor() starts its walk (samples are at most kMostStep apart, so it takes a step or two).
    std::vector<uint32_t> spanStart_;
    std::vector<Channel> channels_;  // one per track of the clip
    uint32_t stride_ = 0;            // floats per sample row
    std::vector<float> values_;      // times_.size() rows of stride_ floats
};

}  // namespace engine
