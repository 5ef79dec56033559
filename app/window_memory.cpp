// A "W H" line in a file; a missing, unreadable or damaged file only means the default size.
#include "app/window_memory.hpp"

#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "engine/app/prefs.hpp"
#include "engine/platform/window_orientation.hpp"

namespace app {

std::filesystem::path windowSizeFile(const Options& o) {
    // A bare file name has an empty parent path, so the size file then lands in the working
    // directory.
    const std::filesystem::path prefs = o.prefsPath.empty() ? engine::PrefStore::defaultPath() : o.prefsPath;
    return prefs.parent_path() / "window-size";
}

engine::WindowOptions firstWindowOptions(const Options& o) {
    engine::WindowOptions wo;
    if (o.screenGiven) {
        wo.width = o.screenWidth;
        wo.height = o.screenHeight;
        return wo;
    }
    wo.fitDisplay = true;
    std::ifstream in(windowSizeFile(o));
    // A file that did not open yields an empty string here, which goes through the same parse as
    // any other text.
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto remembered = engine::parseRememberedSize(text, {});
    // Zero by zero stands for no remembered size and leaves the choice to the window.
    wo.width = remembered ? remembered->width : 0;
    wo.height = remembered ? remembered->height : 0;
    return wo;
}

void rememberWindowSize(const Options& o, const engine::WindowApp& window) {
    if (o.screenGiven) return;
    const std::filesystem::path file = windowSizeFile(o);
    std::error_code ec;
    // The error code overload does not throw. If the folder cannot be made, the stream below fails
    // to open and the write does nothing, so closing the game goes on undisturbed.
    if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream(file) << engine::rememberedSizeText({window.pointWidth(), window.pointHeight()}) << "\n";
}

}  // namespace app
