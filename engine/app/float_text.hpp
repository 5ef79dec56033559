// A float as the shortest text that reads back as the same float, the way std::to_chars writes it:
// stored preference strings must come out the same from every build of the game.
#pragma once

#include <string>

namespace engine {

// std::to_chars(float) where the standard library has it, floatTextPortable where it does not.
std::string floatText(float value);

// The same text built from printf and strtof: the shortest digits that read back, the one nearest the
// value when several of that length do, written in fixed notation unless scientific is shorter
// ("100", "0.001", "1e-05", "1.5e+10", "-0", "inf", "nan").
std::string floatTextPortable(float value);

}  // namespace engine
