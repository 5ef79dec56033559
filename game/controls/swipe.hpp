// The directions a swipe is classified into (screen axes, y up).
#pragma once

#include <cstdint>

namespace game {

enum class Swipe : int32_t { None = 0, Up = 1, Down = 2, Left = 3, Right = 4, UpLeft = 5, UpRight = 6, DownLeft = 7, DownRight = 8 };

const char* swipeName(Swipe s);

}  // namespace game
