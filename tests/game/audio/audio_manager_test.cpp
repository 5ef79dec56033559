// The audio manager: the music switch, effects only with sound on, the ambient pick and its interval,
// the storm's fade, the single instance, and copies that go when their clip ends.
#include "game/audio/audio_manager.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "game/core/battle_values.hpp"
#include "tests/game/audio/audio_fixture.hpp"

namespace {

using game::AudioManager;
using testing_support::AudioManagerTest;

// Drives the audio manager through stored settings, playing calls and elapsed time, then reads the
// music source, the effect copies under the manager and the log of clips they started. The first
// test makes its own worlds; the others go through buildWithAudio, which stores both settings
// before the manager exists. A copy is there as soon as the call returns, but its clip is logged
// only on the copy's first frame, so a test must run a frame before it reads the log.
TEST_F(AudioManagerTest, MusicPlaysOnlyWhenTheSettingIsExactlyOne) {
    struct Case {
        const char* stored;
        // False leaves the key unwritten, which tests a missing setting apart from an empty one.
        bool setStored;
        bool enabled;
    } cases[] = {{"1", true, true}, {"0", true, false}, {"", true, false}, {"true", true, false},
                 {" 1", true, false}, {"", false, false}};
    for (const Case& c : cases) {
        // A new world for each case keeps one case's stored setting and manager out of the next.
        engine::World w;
        w.input().setSource(&input);
        if (c.setStored) w.services().prefs().setString(game::prefkeys::MusicSetting, c.stored);
        engine::AudioSource* music = nullptr;
        {
            // The scope holds back the creation step until its closing brace, so the manager finds
            // MusicSource and MenuSound already filled.
            engine::World::BuildScope scope(w);
            engine::GameObject* root = w.createObject("AudioManager");
            music = root->addComponent<engine::AudioSource>();
            auto* a = root->addComponent<AudioManager>();
            a->MusicSource = music;
            a->MenuSound = {clip("Menu", 5)};
        }
        w.tick(1.0f / 60);
        EXPECT_EQ(music->enabled(), c.enabled) << "'" << c.stored << "' stored: " << c.setStored;
        EXPECT_EQ(music->isPlaying(), c.enabled) << "'" << c.stored << "'";
        // The clip is set even with music off, so switching it on later has something to play.
        EXPECT_EQ(music->clip ? music->clip->name() : "", "Menu");
    }
}

TEST_F(AudioManagerTest, CheckSoundSystemFollowsALaterChangeOfTheSetting) {
    buildWithAudio("1");
    engine::AudioSource* music = audio->MusicSource.get();
    ASSERT_TRUE(music->isPlaying());
    prefs().setString(game::prefkeys::MusicSetting, "0");
    EXPECT_TRUE(music->enabled());  // nothing changes until the switch is applied
    audio->CheckSoundSystem();
    EXPECT_FALSE(music->enabled());
    EXPECT_FALSE(music->isPlaying());
    prefs().setString(game::prefkeys::MusicSetting, "1");
    // The hook that battle code calls must reach the same switch as the direct call above.
    game::battleHooks().checkSoundSystem();
    EXPECT_TRUE(music->enabled());
}

class SoundOffTest : public AudioManagerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SoundOffTest, NoCopyIsMadeByAnyOfTheThreePlayingOperations) {
    buildWithAudio("1", GetParam());
    audio->PlaySkillSoundIndex(1);
    audio->PlayGameEndSound(0);
    battle().startRoutine(audio->StormSoundPlay());
    frames(2);
    EXPECT_TRUE(copies().empty());
    EXPECT_TRUE(played.empty());
}

// Only the exact text "1" turns sound on; "1 " checks that a trailing space is not trimmed away.
INSTANTIATE_TEST_SUITE_P(Settings, SoundOffTest, ::testing::Values("0", "", "on", "1 "));

TEST_F(AudioManagerTest, EachOperationPlaysItsClipOnACopyUnderTheManager) {
    buildWithAudio();
    audio->PlaySkillSoundIndex(1);
    audio->PlayGameEndSound(1);
    battle().startRoutine(audio->StormSoundPlay());
    // All three copies exist before any frame runs: startRoutine carries the storm routine as far
    // as its first wait, by which point its copy is made.
    ASSERT_EQ(copies().size(), 3u);
    frames(1);
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].name, "King");
    EXPECT_EQ(played[1].name, "End1");
    EXPECT_EQ(played[2].name, "Storm");
    for (engine::GameObject* c : copies()) EXPECT_TRUE(c->getComponent<engine::AudioSource>()->isPlaying());
}

TEST_F(AudioManagerTest, CopiesRemoveThemselvesWhenTheirClipEnds) {
    buildWithAudio();
    audio->PlaySkillSoundIndex(0);  // 0.5 s
    // At 0.4 s the 0.5 s clip still sounds; the next 0.2 s pass its end and leave about 0.1 s for
    // the removal.
    seconds(0.4f);
    EXPECT_EQ(copies().size(), 1u);
    seconds(0.2f);
    EXPECT_TRUE(copies().empty());
}

TEST_F(AudioManagerTest, IndexOutsideTheListPlaysNothingAndItsCopyGoes) {
    buildWithAudio();
    // The fixture's list holds five clips, so 5 is the first index past its end.
    audio->PlaySkillSoundIndex(5);
    audio->PlayGameEndSound(-1);
    frames(2);
    EXPECT_TRUE(played.empty());
    EXPECT_TRUE(copies().empty());
}

TEST_F(AudioManagerTest, SecondManagerRemovesItsOwnObjectAndTheFirstStays) {
    buildWithAudio();
    AudioManager& second = makeManager();
    // A handle turns empty once its object is destroyed, so it can be tested after the frame where
    // a plain pointer would dangle.
    engine::Handle<engine::GameObject> secondObject = &second.gameObject();
    EXPECT_EQ(AudioManager::Instance, audio);
    EXPECT_TRUE(audio->gameObject().dontDestroyOnLoad);
    frames(1);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(AudioManager::Instance, audio);
}

TEST_F(AudioManagerTest, AmbientPicksOnlyEntriesTwoAndAboveAndEachOfThem) {
    buildWithAudio();
    game::BattleValues::Instance->setSoundCountingTime = 0.6f;
    // The countdown already running needs shortening too; left at 60 s it would use up most of the
    // 90 s run. At 0.6 s there is time for about 150 picks.
    audio->countingTime = 0.6f;
    menu().TOBATTLE = true;
    seconds(90);
    std::set<std::string> names;
    for (const auto& p : played) names.insert(p.name);
    EXPECT_GT(played.size(), 100u);
    EXPECT_EQ(names, (std::set<std::string>{"Ambient2", "Ambient3", "Ambient4"}));
}

class AmbientPaceTest : public AudioManagerTest, public ::testing::WithParamInterface<float> {};

TEST_P(AmbientPaceTest, AmbientSoundsOnlyDuringABattleEverySixtyRealSeconds) {
    const float rate = GetParam();  // the slow-time factor; 1 is none
    buildWithAudio();
    seconds(70);  // in the menu: the countdown holds
    EXPECT_TRUE(played.empty());
    menu().TOBATTLE = true;
    battle().slowTimeSkillActive = rate > 1;
    battle().slowTimeRateSkill = rate;
    // At rate 4 the time scale is 0.25, so 130 real seconds are only 32.5 game seconds; a
    // countdown in plain game time would never reach 60.
    engine::Time::setTimeScale(1 / rate);
    const double from = world.timeState().unscaledTime;
    // These are 1300 frames of 0.1 s. Sounds fall due near 60 s and 120 s, and a third, near 180
    // s, lies outside the run.
    frames(static_cast<int>(std::lround(130 / 0.1f)), 0.1f);
    // The time scale is global, so it is put back before a failed assertion can leave the test.
    engine::Time::setTimeScale(1);
    ASSERT_EQ(played.size(), 2u);
    EXPECT_NEAR(played[0].realTime - from, 60, 0.35);
    EXPECT_NEAR(played[1].realTime - played[0].realTime, 60, 0.35);
}

INSTANTIATE_TEST_SUITE_P(SlowTimeRates, AmbientPaceTest, ::testing::Values(1.0f, 2.0f, 4.0f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             // A test name may not contain a decimal point, so the rate is written
                             // as a whole number.
                             return "TimeScale" + std::to_string(static_cast<int>(info.param));
                         });

TEST_F(AudioManagerTest, BattleStartRestartsTheAmbientCountdown) {
    buildWithAudio();
    menu().TOBATTLE = true;
    seconds(45);
    EXPECT_LT(audio->countingTime, 16);
    battle().GameStart();
    EXPECT_FLOAT_EQ(audio->countingTime, 60);
}

struct FadeCase {
    float clipSeconds;
    float at;        // game seconds after the start
    float expected;  // volume
};
// GoogleTest finds this by its name and prints a failing case as "10 s clip at 8.05 s" instead of
// raw bytes.
void PrintTo(const FadeCase& c, std::ostream* os) { *os << c.clipSeconds << " s clip at " << c.at << " s"; }

class StormFadeTest : public AudioManagerTest, public ::testing::WithParamInterface<FadeCase> {};

// Each step multiplies the volume by 1 - 1/length: 0.9 for 10 s, 1/3 for 1.5 s. With steps at 8.0,
// 8.2 and so on, 9.75 s comes after the ninth (0.9^9 = 0.387420) and 9.85 s after the tenth
// (0.348678).
TEST_P(StormFadeTest, StormSoundHoldsThenFadesInStepsOfOneOverItsLength) {
    const FadeCase c = GetParam();
    buildWithAudio();
    // Replaced before the routine starts, so both the copy and the fade use this length.
    audio->StormSound = clip("Storm", c.clipSeconds);
    battle().startRoutine(audio->StormSoundPlay());
    ASSERT_EQ(copies().size(), 1u);
    engine::Handle<engine::AudioSource> source = copies()[0]->getComponent<engine::AudioSource>();
    seconds(c.at);
    ASSERT_TRUE(source);
    EXPECT_NEAR(source->volume, c.expected, 1e-4f);
}

// 10 s: full until 8 s, then ten steps 0.2 s apart, each x 0.9, leaving about 0.35. 1.5 s: the first
// wait ends with the next frame, then two steps, each x 1/3.
INSTANTIATE_TEST_SUITE_P(ClipLengths, StormFadeTest,
                         ::testing::Values(FadeCase{10, 7.9f, 1.0f}, FadeCase{10, 8.05f, 0.9f},
                                           FadeCase{10, 8.25f, 0.81f}, FadeCase{10, 9.85f, 0.348678f},
                                           FadeCase{10, 9.75f, 0.387420f}, FadeCase{1.5f, 0.1f, 1.0f / 3},
                                           FadeCase{1.5f, 0.3f, 1.0f / 9}, FadeCase{1.5f, 1.4f, 1.0f / 9}));

TEST_F(AudioManagerTest, StormFadeStopsWithItsOwnerAndLeavesTheSoundPlaying) {
    buildWithAudio();
    battle().startRoutine(audio->StormSoundPlay());
    engine::Handle<engine::AudioSource> source = copies()[0]->getComponent<engine::AudioSource>();
    // Two steps are done by now, at 8.0 s and 8.2 s, and eight are still to come.
    seconds(8.3f);
    const float volume = source->volume;
    battle().stopAllRoutines();
    // A running fade would take five more steps in this second. It ends at 9.3 s, before the 10 s
    // clip does, so the copy must still exist.
    seconds(1);
    ASSERT_TRUE(source);
    EXPECT_FLOAT_EQ(source->volume, volume);
    EXPECT_TRUE(source->isPlaying());
}

}  // namespace
