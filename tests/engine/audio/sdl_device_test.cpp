// The SDL sound device on SDL's silent driver: the mixer runs on the device's own thread, takes the
// game's commands and lets voices end there.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/audio.hpp"

namespace {

// Opens the real SDL device on its dummy driver and follows voices through activeVoices. Mixing
// happens on another thread, so a command shows its effect only after a while and each step is
// polled for up to three seconds.
bool waitFor(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST(SdlAudioDevice, MixesOnItsOwnThreadUntilTheClipEnds) {
    // Has to be set before the device opens, as SDL picks its driver then; it is unset afterwards
    // so that later tests are not affected.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    auto device = engine::openAudioDevice(&why);
    unsetenv("SDL_AUDIODRIVER");
    if (!device) GTEST_SKIP() << "SDL's dummy audio driver is not available: " << why;
    EXPECT_TRUE(device->wantsSamples());
    auto clip = std::make_shared<const engine::AudioClip>("tone", 44100, std::vector<float>(4410, 0.25f));
    device->mixer().play(clip, {});
    EXPECT_TRUE(waitFor([&] { return device->mixer().activeVoices() == 1; }));
    EXPECT_TRUE(waitFor([&] { return device->mixer().activeVoices() == 0; }));  // 0.1 s later
    // A looping voice does not end by itself, so the count falling to zero below can only come
    // from stop.
    engine::VoiceParams loop;
    loop.loop = true;
    const engine::VoiceId v = device->mixer().play(clip, loop);
    EXPECT_TRUE(waitFor([&] { return device->mixer().activeVoices() == 1; }));
    device->mixer().stop(v);
    EXPECT_TRUE(waitFor([&] { return device->mixer().activeVoices() == 0; }));
}

}  // namespace
