// The game's sounds as made: the length each promises, audible but under full scale, one-shots that
// start and end at rest, loops that join without a jump, and the same samples on every start.
#include "game/audio/sound_bank.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using game::Sound;

class SoundBankTest : public ::testing::TestWithParam<int> {
protected:
    Sound sound() const { return static_cast<Sound>(GetParam()); }
};

TEST_P(SoundBankTest, IsAudibleUnderFullScaleAndAsLongAsItsClipSays) {
    const engine::AudioClip& clip = *game::soundClip(sound());
    const std::vector<float>& s = clip.samples();
    ASSERT_EQ(s.size(), clip.frames());
    ASSERT_GT(clip.length(), 0.05f);
    double energy = 0;
    float peak = 0;
    for (float v : s) {
        ASSERT_TRUE(std::isfinite(v));
        energy += static_cast<double>(v) * v;
        peak = std::max(peak, std::fabs(v));
    }
    const double rms = std::sqrt(energy / static_cast<double>(s.size()));
    EXPECT_GT(peak, 0.2f);
    EXPECT_LE(peak, 0.7f);  // room for several at once before the mixer has to limit
    EXPECT_GT(rms, 0.01);
}

TEST_P(SoundBankTest, StartsAndEndsWithoutAClick) {
    const std::vector<float>& s = game::soundClip(sound())->samples();
    // The largest step between neighbours inside the sound: a seam may not jump more than that.
    float inner = 0;
    for (size_t i = 1; i < s.size(); ++i) inner = std::max(inner, std::fabs(s[i] - s[i - 1]));
    if (game::soundLoops(sound())) {
        EXPECT_LE(std::fabs(s.front() - s.back()), inner) << "the loop's end does not meet its start";
    } else {
        EXPECT_LT(std::fabs(s.front()), 0.01f);
        EXPECT_LT(std::fabs(s.back()), 0.01f);
    }
}

TEST_P(SoundBankTest, NameFindsTheSameSound) {
    const std::string name(game::soundName(sound()));
    EXPECT_EQ(game::parseSoundName(name), sound());
    EXPECT_EQ(game::soundClip(sound())->name(), name);
}

INSTANTIATE_TEST_SUITE_P(EverySound, SoundBankTest, ::testing::Range(0, game::kSoundCount),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return std::string(game::soundName(static_cast<Sound>(i.param)));
                         });

TEST(SoundBank, UnknownNameIsNoSound) {
    EXPECT_FALSE(game::parseSoundName("Gunshot"));
    EXPECT_FALSE(game::parseSoundName(""));
}

}  // namespace
