// An input source that reports a fixed safe area over another source's input: a notched phone's screen
// simulated on a desktop window, which reports none of its own.
#pragma once

#include "engine/input/input.hpp"

namespace engine {

class SafeAreaOverride : public InputSource {
public:
    // `safeArea` in screen pixels from the bottom-left.
    SafeAreaOverride(InputSource& inner, Rect safeArea) : inner_(inner), safeArea_(safeArea) {}
    // The inner source's input, with the safe area cut to the screen (the window may turn or shrink).
    void poll(RawInput& raw) override;

private:
    InputSource& inner_;
    Rect safeArea_;
};

}  // namespace engine
