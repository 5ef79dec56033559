// Opening the desktop window where there is no display: refused with a reason, so the app can fall
// back to its headless battle instead of running a window nobody sees.
#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

#include "engine/platform/sdl_window.hpp"

namespace {

TEST(OpenWindow, RefusesWithAReasonWhenThereIsNoDisplay) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    std::string why;
    engine::WindowOptions o;
    o.hidden = true;
    auto window = engine::openWindow(o, &why);
    if (window && access("/dev/dri/card0", R_OK | W_OK) == 0)
        GTEST_SKIP() << "this machine has a console display (KMSDRM), so a window can open without X11";
    EXPECT_EQ(window, nullptr);
    EXPECT_NE(why.find("display"), std::string::npos) << why;
}

}  // namespace
