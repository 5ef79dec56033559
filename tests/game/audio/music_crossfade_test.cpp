// The two musics: the menu's in the menu, the battle's in a battle, crossing over in real time, and
// both following the music setting.
#include "game/audio/music_crossfade.hpp"

#include <gtest/gtest.h>

#include "tests/game/audio/audio_fixture.hpp"

namespace {

using testing_support::AudioManagerTest;

engine::AudioSource* battleMusic() {
    auto* fade = game::AudioManager::Instance->gameObject().getComponent<game::MusicCrossfade>();
    return fade ? fade->battleMusic.get() : nullptr;
}

TEST_F(AudioManagerTest, BattleMusicTakesOverDuringABattleAndHandsBackAfter) {
    buildTheGamesAudio();
    engine::AudioSource* menuMusic = audio->MusicSource.get();
    engine::AudioSource* battle = battleMusic();
    ASSERT_TRUE(menuMusic && battle);
    EXPECT_EQ(menuMusic->clip->name(), "MenuMusic");
    EXPECT_EQ(battle->clip->name(), "BattleMusic");
    seconds(1);
    EXPECT_GT(menuMusic->volume, 0.5f);
    EXPECT_EQ(battle->volume, 0.0f);

    menu().TOBATTLE = true;
    engine::Time::setTimeScale(0);  // the settings panel's pause: the fade goes on in real time
    seconds(1);
    EXPECT_GT(battle->volume, 0.2f);
    EXPECT_LT(battle->volume, 0.6f);
    seconds(1.1f);
    engine::Time::setTimeScale(1);
    EXPECT_EQ(menuMusic->volume, 0.0f);
    EXPECT_GT(battle->volume, 0.5f);
    EXPECT_TRUE(menuMusic->isPlaying());  // under, not stopped: it comes back where it was
    EXPECT_TRUE(battle->isPlaying());

    menu().TOBATTLE = false;
    seconds(2.1f);
    EXPECT_EQ(battle->volume, 0.0f);
    EXPECT_GT(menuMusic->volume, 0.5f);
}

TEST_F(AudioManagerTest, MusicSettingSwitchesBothMusics) {
    buildTheGamesAudio("0");
    seconds(0.5f);
    EXPECT_FALSE(audio->MusicSource->enabled());
    EXPECT_FALSE(battleMusic()->enabled());
    EXPECT_FALSE(battleMusic()->isPlaying());
    prefs().setString(game::prefkeys::MusicSetting, "1");
    audio->CheckSoundSystem();
    seconds(0.5f);
    EXPECT_TRUE(audio->MusicSource->isPlaying());
    EXPECT_TRUE(battleMusic()->isPlaying());
}

}  // namespace
