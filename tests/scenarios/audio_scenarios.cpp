// Whole runs of the real game heard through --audio-out: the gunshots stand out of the battle's sound
// where the script fired, switching sound and music off leaves silence, and bad output paths are named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/prefs.hpp"
#include "tests/support/run_game.hpp"

namespace {

using testing_support::runGame;
using testing_support::TempFolder;

// The stereo 16-bit file the game writes, read back as the louder channel's level per frame.
struct Recording {
    int rate = 0;
    std::vector<float> level;  // 0..1
    float seconds() const { return rate ? static_cast<float>(level.size()) / static_cast<float>(rate) : 0; }
    // The loudest level in [from, to) seconds.
    float peak(double from, double to) const {
        const auto a = static_cast<size_t>(std::max(0.0, from) * rate);
        const auto b = std::min(level.size(), static_cast<size_t>(std::max(0.0, to) * rate));
        float p = 0;
        for (size_t i = a; i < b; ++i) p = std::max(p, level[i]);
        return p;
    }
};

Recording readWav(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    Recording r;
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF") return r;
    auto u16 = [&](size_t i) { return static_cast<uint32_t>(b[i] | (b[i + 1] << 8)); };
    auto u32 = [&](size_t i) { return u16(i) | (u16(i + 2) << 16); };
    EXPECT_EQ(u16(22), 2u);   // stereo
    EXPECT_EQ(u16(34), 16u);  // bits
    r.rate = static_cast<int>(u32(24));
    const size_t data = u32(40);
    EXPECT_EQ(data, b.size() - 44);
    for (size_t i = 44; i + 3 < b.size(); i += 4) {
        const auto l = static_cast<int16_t>(u16(i)), rr = static_cast<int16_t>(u16(i + 2));
        r.level.push_back(static_cast<float>(std::max(std::abs(l), std::abs(rr))) / 32768.0f);
    }
    return r;
}

// Settings stored before the game starts, as a player who had set them would have.
void storeSettings(const std::string& prefsPath, const char* music, const char* sound) {
    std::string warning;
    auto store = engine::PrefStore::open(prefsPath, &warning);
    ASSERT_TRUE(store) << warning;
    store->setString("FIRSTTIME", "1");
    store->setInt("SettingController", 0);
    store->setInt("SettingQuality", 2);
    store->setString("MusicSetting", music);
    store->setString("SoundSetting", sound);
}

// To the battle, settled: the intro (3 s), the play button, the camera's glide (8 s).
const std::string kToBattle = "wait 3.1\nclick PlayButton\nwait 8.9\n";
const std::string kFourShots =
    "tap 540 960\nget time\nwait 1\ntap 540 700\nget time\nwait 1\ntap 300 960\nget time\nwait 1\n"
    "tap 800 900\nget time\nwait 1.5\n";

TEST(AudioScenario, RecordedBattleHoldsEachGunshotWhereTheScriptFired) {
    TempFolder dir;
    auto r = runGame(kToBattle + kFourShots, {"--seed", "2", "--audio-out", dir.file("run.wav")});
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    std::vector<double> shots;
    for (const std::string& line : r.lines()) shots.push_back(nlohmann::json::parse(line)["time"].get<double>());
    ASSERT_EQ(shots.size(), 4u);

    const Recording rec = readWav(dir.file("run.wav"));
    ASSERT_EQ(rec.rate, 44100);
    EXPECT_NEAR(rec.seconds(), shots.back() + 1.5, 0.05);  // the whole run, in real time
    // The music and the battle play under everything; each shot rises well above them, at its time
    // (a frame either way: the tap's press frame, the mix of the frame after).
    const float underShots = rec.peak(7.0, shots.front() - 0.1);
    EXPECT_GT(underShots, 0.03f) << "the battle's music should be heard";
    for (double t : shots) {
        EXPECT_GT(rec.peak(t - 0.06, t + 0.06), std::max(0.3f, 1.4f * underShots)) << "shot at " << t;
        EXPECT_LT(rec.peak(t - 0.5, t - 0.1), 0.3f) << "before the shot at " << t;
    }
    EXPECT_LT(rec.peak(0, rec.seconds()), 0.98f);  // the limiter's ceiling
}

// The four-shot battle recorded with these settings stored.
Recording recordWithSettings(const char* music, const char* sound) {
    TempFolder dir;
    storeSettings(dir.file("p.db"), music, sound);
    auto r = runGame(kToBattle + kFourShots, {"--seed", "2", "--prefs", dir.file("p.db"), "--audio-out", dir.file("run.wav")});
    EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
    return readWav(dir.file("run.wav"));
}

TEST(AudioScenario, SameSeedAndScriptRecordTheSameSoundTwice) {
    TempFolder dir;
    for (const char* name : {"a.wav", "b.wav"}) {
        auto r = runGame(kToBattle + kFourShots, {"--seed", "2", "--audio-out", dir.file(name)});
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    auto bytes = [&](const char* name) {
        std::ifstream f(dir.file(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    };
    const std::string a = bytes("a.wav");
    EXPECT_GT(a.size(), 44u * 1000);
    EXPECT_TRUE(a == bytes("b.wav"));
}

TEST(AudioScenario, WithMusicAndSoundOffTheBattleIsSilent) {
    const Recording rec = recordWithSettings("0", "0");
    ASSERT_GT(rec.seconds(), 15.0f);
    EXPECT_EQ(rec.peak(0, rec.seconds()), 0.0f);
}

TEST(AudioScenario, WithMusicOffOnlyTheEffectsSound) {
    const Recording rec = recordWithSettings("0", "1");
    EXPECT_EQ(rec.peak(0, 3.1), 0.0f);  // no music in the menu
    EXPECT_GT(rec.peak(3.1, 7), 0.3f);  // the king's fanfare and the camera's whoosh
    EXPECT_GT(rec.peak(12, 12.1), 0.3f);  // the first shot
}

TEST(AudioScenario, ScriptRecordsFromItsCommandOnAndStopsWhenAsked) {
    TempFolder dir;
    auto r = runGame("wait 3.1\naudio-out " + dir.file("menu.wav") + "\nwait 2\naudio-out stop\nwait 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
    const Recording rec = readWav(dir.file("menu.wav"));
    EXPECT_NEAR(rec.seconds(), 2.0f, 0.05f);
    EXPECT_GT(rec.peak(0.5, 2), 0.05f);  // the menu's music
}

TEST(AudioScenario, BattleReachesTheAudioManagerFromTheKingTheLossAndTheAmbientTimer) {
    auto r = runGame(
        "wait 3.1\nclick PlayButton\nwait 0.1\n"  // past the button's click
        "expect AudioManager/EffectsSource:AudioSource.clip == \"KingFanfare\"\n"
        "expect AudioManager/EffectsSource:AudioSource.isPlaying == true\n"
        "wait 12\n"
        "expect AudioManager.countingTime < 49\n"
        "expect AudioManager/BattleMusic:AudioSource.volume > 0.7\n"
        "expect AudioManager/Music:AudioSource.volume == 0\n"
        "call PlayerHealth.DamagePlayer 100000\n"
        "expect BattleManager.ALIVE == false\n"
        "expect AudioManager/EffectsSource:AudioSource.clip contains \"RunLost\"\n"
        // The score panel is open and the battle not yet finished: the ambient timer still runs.
        "wait 48.5\n"
        "expect AudioManager/EffectsSource:AudioSource.clip contains \"Ambient\"\n"
        // The automation reaches the same operations.
        "wait 8\ncall AudioManager.PlaySkillSoundIndex 0\n"
        "expect AudioManager/EffectsSource:AudioSource.clip == \"CameraWhoosh\"\n",
        {"--seed", "3"});
    EXPECT_EQ(r.exitCode, 0) << r.err << r.out;
}

TEST(AudioScenario, UnwritableOutputIsNamedAndStopsTheRun) {
    auto flag = runGame("wait 1\n", {"--audio-out", "/nonexistent-dir/run.wav"});
    EXPECT_EQ(flag.exitCode, 2);
    EXPECT_NE(flag.err.find("/nonexistent-dir/run.wav"), std::string::npos) << flag.err;
    auto line = runGame("wait 1\naudio-out /nonexistent-dir/b.wav\n");
    EXPECT_EQ(line.exitCode, 2);
    EXPECT_NE(line.err.find(":2:"), std::string::npos) << line.err;
    EXPECT_NE(line.err.find("/nonexistent-dir/b.wav"), std::string::npos) << line.err;
}

}  // namespace
