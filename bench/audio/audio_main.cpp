// Measures the mixer (CPU per 10 ms block of stereo output at 1 to 128 voices; the target is under
// 1 ms per 10 ms at 64 voices) and the making of every game sound. With --wav DIR it also writes
// each sound to DIR/NAME.wav, to listen to them one by one.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/mixer.hpp"
#include "engine/audio/wav_file.hpp"
#include "game/audio/sound_bank.hpp"
#include "horde/cpu_clock.hpp"

namespace {

constexpr size_t kBlockFrames = 441;  // 10 ms at 44.1 kHz

void measureSounds(const char* wavDir) {
    std::printf("making the sounds (CPU ms, peak, seconds):\n");
    double total = 0;
    for (int i = 0; i < game::kSoundCount; ++i) {
        const auto s = static_cast<game::Sound>(i);
        const engine::AudioClipRef& clip = game::soundClip(s);
        const double t0 = bench::threadCpuMs();
        const std::vector<float>& samples = clip->samples();
        const double ms = bench::threadCpuMs() - t0;
        total += ms;
        float peak = 0;
        for (float v : samples) peak = std::max(peak, std::fabs(v));
        std::printf("  %-16s %7.2f ms  peak %.2f  %5.2f s\n", clip->name().c_str(), ms, peak, clip->length());
        if (wavDir) {
            std::vector<float> stereo(samples.size() * 2);
            for (size_t k = 0; k < samples.size(); ++k) stereo[2 * k] = stereo[2 * k + 1] = samples[k];
            engine::WavWriter w;
            std::string error;
            const std::string path = std::string(wavDir) + "/" + clip->name() + ".wav";
            if (!w.open(path, clip->sampleRate(), 2, &error) || !w.write(stereo.data(), samples.size()) || !w.close())
                std::fprintf(stderr, "bench_audio: %s\n", error.empty() ? ("cannot write " + path).c_str() : error.c_str());
        }
    }
    std::printf("  all sounds: %.1f ms\n\n", total);
}

void measureMixer() {
    // Real clips, varied pitch (so every voice interpolates) and looping, so voices never run out.
    const game::Sound pool[] = {game::Sound::BattleMusic, game::Sound::Storm, game::Sound::AmbientWind,
                                game::Sound::MenuMusic};
    // "Voices mixed per ms": 10 ms stretches of one voice that one millisecond of CPU mixes.
    std::printf("mixing 10 ms blocks (CPU; the target is under 1 ms a block at 64 voices):\n");
    std::vector<float> out(kBlockFrames * 2);
    for (int voices : {1, 8, 16, 32, 64, 128}) {
        engine::Mixer mixer;
        for (int v = 0; v < voices; ++v) {
            engine::VoiceParams p;
            p.volume = 0.05f;
            p.pitch = 0.9f + 0.2f * static_cast<float>(v % 7) / 6.0f;
            p.pan = static_cast<float>(v % 5) / 2.0f - 1.0f;
            p.loop = true;
            mixer.play(game::soundClip(pool[v % 4]), p);
        }
        mixer.render(out.data(), kBlockFrames);  // takes the commands
        int blocks = 0;
        const double t0 = bench::threadCpuMs();
        double spent = 0;
        while (spent < 300) {
            for (int k = 0; k < 20; ++k) mixer.render(out.data(), kBlockFrames);
            blocks += 20;
            spent = bench::threadCpuMs() - t0;
        }
        const double perBlock = spent / blocks;
        std::printf("  %3d voices: %7.4f ms per 10 ms block (%5.2f %% of the block's time), %6.0f voices mixed per ms\n",
                    voices, perBlock, perBlock / 10.0 * 100.0, voices / perBlock);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* wavDir = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--wav") == 0 && i + 1 < argc) {
            wavDir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: bench_audio [--wav DIR]\n");
            return 2;
        }
    }
    measureSounds(wavDir);
    measureMixer();
    return 0;
}
