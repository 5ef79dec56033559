// A private X server for tests that need a display: Xvfb on a free display number it picks itself.
#pragma once

#include <string>
#include <sys/types.h>

namespace testing_support {

class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Starts Xvfb and waits until it accepts clients; false with the reason in *why.
    bool start(std::string* why);
    // ":N", for DISPLAY.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace testing_support
