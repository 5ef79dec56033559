// The renderer's small contract; the null twin draws nothing so headless runs need no display.
#pragma once

#include <string>

namespace engine {

class World;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws the world as it stands after the frame's updates.
    virtual void render(World& world) = 0;
    // Writes the last drawn frame as a PNG; false (with a log line) when it cannot.
    virtual bool screenshot(const std::string& path) = 0;
    virtual const char* name() const = 0;
};

class NullRenderBackend : public RenderBackend {
public:
    void render(World&) override { ++frames_; }
    bool screenshot(const std::string& path) override;
    const char* name() const override { return "null"; }
    unsigned long frames() const { return frames_; }

private:
    unsigned long frames_ = 0;
};

}  // namespace engine
