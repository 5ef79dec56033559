// The null render, audio and video back-ends a headless world runs with.
#pragma once

#include "engine/audio/audio.hpp"
#include "engine/core/world.hpp"
#include "engine/render/render_backend.hpp"
#include "engine/video/video.hpp"

namespace app {

// Declared before the world it is installed in, so it outlives the world's teardown.
struct NullBackends {
    engine::NullRenderBackend render;
    engine::NullAudioBackend audio;
    engine::NullVideoBackend video;

    void install(engine::World& world) {
        world.setRenderBackend(&render);
        world.setAudioBackend(&audio);
        world.setVideoBackend(&video);
    }
};

}  // namespace app
