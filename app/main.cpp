// The bonesiege executable: a window, or --headless with the automation script.
#include <iostream>
#include <string>
#include <vector>

#include "app/headless.hpp"
#include "app/options.hpp"
#include "app/windowed.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::parseOptions(args, &error);
    if (!options) {
        std::cerr << "bonesiege: " << error << "\n";
        return 2;
    }
    if (options->version) {
        std::cout << app::versionText();
        return 0;
    }
    if (options->help) {
        std::cout << app::usageText();
        return 0;
    }
    if (options->headless) return app::runHeadless(*options, std::cin, std::cout, std::cerr);
    return app::runWindowed(*options, std::cout, std::cerr);
}
