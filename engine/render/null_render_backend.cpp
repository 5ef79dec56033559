// Null renderer: counts frames; screenshots are refused with a message.
#include "engine/app/log.hpp"
#include "engine/render/render_backend.hpp"

namespace engine {

bool NullRenderBackend::screenshot(const std::string& path) {
    log::warn("screenshot " + path + ": the null renderer draws nothing; run with a window (or under Xvfb)");
    return false;
}

}  // namespace engine
