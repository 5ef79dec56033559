// The system's sound device through SDL2's audio callback: SDL's thread asks for blocks and the mixer
// fills them, taking the game's commands only when their lock is free.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "engine/audio/audio.hpp"

namespace engine {

namespace {

// ALSA's library writes every step of a failed search for a sound card to standard error; the one
// line the caller prints with SDL's reason says it better. Holds standard error shut while alive.
class QuietStandardError {
public:
    QuietStandardError() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

class SdlAudioDevice : public AudioBackend {
public:
    ~SdlAudioDevice() override {
        if (device_) SDL_CloseAudioDevice(device_);  // waits for a callback in progress
        if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open(std::string* why) {
        QuietStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (why) *why = SDL_GetError();
            return false;
        }
        subsystem_ = true;
        SDL_AudioSpec want{};
        want.freq = Mixer::kDefaultRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 512;  // about 12 ms a block at 44.1 kHz
        want.callback = &SdlAudioDevice::fill;
        want.userdata = this;
        SDL_AudioSpec got{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0) {
            if (why) *why = SDL_GetError();
            return false;
        }
        mixer_ = std::make_unique<Mixer>(got.freq);
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    Mixer& mixer() override { return *mixer_; }
    bool wantsSamples() const override { return true; }
    const char* name() const override { return "sdl"; }

private:
    static void fill(void* self, Uint8* stream, int bytes) {
        auto* d = static_cast<SdlAudioDevice*>(self);
        const size_t frames = static_cast<size_t>(bytes) / (2 * sizeof(float));
        d->mixer_->render(reinterpret_cast<float*>(stream), frames);
    }

    SDL_AudioDeviceID device_ = 0;
    bool subsystem_ = false;
    std::unique_ptr<Mixer> mixer_;
};

}  // namespace

std::unique_ptr<AudioBackend> openAudioDevice(std::string* why) {
    auto device = std::make_unique<SdlAudioDevice>();
    if (!device->open(why)) return nullptr;
    return device;
}

}  // namespace engine
