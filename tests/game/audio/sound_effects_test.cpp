// The battle's own effects: they follow the sound setting, frequent ones vary a little without
// touching the game's random numbers, one sound asked twice in a frame plays once, and a projectile
// sounds like what it struck.
#include "game/audio/sound_effects.hpp"

#include <gtest/gtest.h>

#include <set>

#include "engine/math/random.hpp"
#include "engine/ui/widgets.hpp"
#include "tests/game/audio/audio_fixture.hpp"

namespace {

using game::Sound;
using testing_support::AudioManagerTest;

// Requests effects by sound, bullet kind, struck object, button press and hook name, then reads
// the clip, pitch and volume of the copies made. This helper keeps the order of the objects it is
// given, so back() on its result is the newest copy. A sound repeated within one frame is dropped,
// so tests run a frame between requests that should each be heard.
std::vector<engine::AudioSource*> sourcesOf(const std::vector<engine::GameObject*>& objects) {
    std::vector<engine::AudioSource*> out;
    for (engine::GameObject* o : objects) out.push_back(o->getComponent<engine::AudioSource>());
    return out;
}

TEST_F(AudioManagerTest, ButtonClicksSoundOnlyWithSoundOn) {
    for (const char* sound : {"1", "0"}) {
        buildTheGamesAudio("1", sound);
        press("Canvas/SafeArea/MenuCanvas/SettingsButton");
        int clicks = 0;
        for (engine::AudioSource* s : sourcesOf(copies())) clicks += s->clip && s->clip->name() == "Click";
        EXPECT_EQ(clicks, std::string(sound) == "1" ? 1 : 0) << "SoundSetting " << sound;
        // The manager's object is marked to survive a scene change, so it is destroyed explicitly;
        // otherwise it would remain the single instance in the second round.
        world.destroy(&audio->gameObject());
        frames(1);
        world.clearScene();
    }
}

TEST_F(AudioManagerTest, FrequentSoundsVaryALittleOthersPlayAsMade) {
    buildWithAudio();
    for (int i = 0; i < 30; ++i) {
        game::playShotSound(game::BulletNames::Standart);
        // Without a frame between them, the 30 equal shots would count as one.
        frames(1);
    }
    std::set<float> pitches;
    for (engine::AudioSource* s : sourcesOf(copies())) {
        EXPECT_EQ(s->clip->name(), "ShotStandart");
        EXPECT_GE(s->pitch, 0.95f);
        EXPECT_LE(s->pitch, 1.05f);
        EXPECT_GE(s->volume, 0.85f);
        EXPECT_LE(s->volume, 1.0f);
        pitches.insert(s->pitch);
    }
    EXPECT_GE(pitches.size(), 15u);  // the copies still sounding, nearly all different
    // Lets the shot copies finish, so the fanfare's copy is the only one left to check.
    frames(60);
    game::playSound(Sound::KingFanfare);
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_EQ(sourcesOf(copies())[0]->pitch, 1.0f);
    EXPECT_EQ(sourcesOf(copies())[0]->volume, 1.0f);
}

TEST_F(AudioManagerTest, VariationLeavesTheGamesRandomNumbersAsTheyWere) {
    buildWithAudio();
    engine::random().reseed(5);
    // The first number after seed 5 is the reference. With the same seed set again, a single draw
    // made while playing the ten sounds would move the sequence on and change the next number.
    const uint64_t expected = engine::random().nextU64();
    engine::random().reseed(5);
    for (int i = 0; i < 10; ++i) {
        game::playSound(Sound::HitBone);
        frames(1);
    }
    EXPECT_EQ(engine::random().nextU64(), expected);
}

TEST_F(AudioManagerTest, OneSoundAskedTwiceInAFramePlaysOnce) {
    buildWithAudio();
    game::playShotSound(game::BulletNames::Seperate);
    game::playShotSound(game::BulletNames::Seperate);  // the volley's other bullets
    game::playSound(Sound::HitBone);
    // Three requests leave two copies, because the limit applies to each sound separately: HitBone
    // still plays beside the shot.
    EXPECT_EQ(copies().size(), 2u);
    frames(1);
    game::playShotSound(game::BulletNames::Seperate);
    EXPECT_EQ(copies().size(), 3u);
}

TEST_F(AudioManagerTest, ImpactSoundsLikeWhatTheProjectileStruck) {
    buildWithAudio();
    engine::GameObject* skeleton = world.createObject("StandartSkeleton");
    skeleton->tag = "Respawn";
    // The bone is given no tag of its own, so HitBone has to come from the skeleton above it. The
    // shield hangs under the same skeleton and must still get its own sound.
    engine::GameObject* bone = world.createObject("Spine", &skeleton->transform());
    engine::GameObject* shield = world.createObject("GeneralShield", &skeleton->transform());
    struct Case {
        engine::GameObject* struck;
        const char* sound;
    } cases[] = {{bone, "HitBone"}, {skeleton, "HitBone"}, {shield, "HitShield"}, {find("Ground"), "HitGround"}};
    for (const Case& c : cases) {
        ASSERT_NE(c.struck, nullptr);
        game::playImpactSound(*c.struck);
        ASSERT_FALSE(copies().empty());
        EXPECT_EQ(sourcesOf(copies()).back()->clip->name(), c.sound) << c.struck->name;
        // The first two cases both expect HitBone; without this frame the second would be dropped
        // as a repeat.
        frames(1);
    }
}

TEST_F(AudioManagerTest, HookPlaysASoundByItsNameAndIgnoresUnknownNames) {
    buildWithAudio();
    game::battleHooks().playSoundEffect("Meteor");
    // The unknown name adds no copy, so the count below stays at one.
    game::battleHooks().playSoundEffect("NoSuchSound");
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_EQ(sourcesOf(copies())[0]->clip->name(), "Meteor");
}

}  // namespace
