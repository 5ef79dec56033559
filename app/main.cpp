// The bonesiege executable: a window, or --headless with the automation script.
#include <iostream>
#include <string>
#include <vector>

#include "app/headless.hpp"
#include "app/options.hpp"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::parseOptions(args, &error);
    if (!options) {
        std::cerr << "bonesiege: " << error << "\n";
        return 2;
    }
    if (options->help) {
        std::cout << app::usageText();
        return 0;
    }
    return app::runHeadless(*options, std::cin, std::cout, std::cerr);
}
