// The interface panels the menu manager opens by number.
#pragma once

namespace game {

enum class UIPrefabNames : int { None = 0, Settings = 1, AboutUs = 2, Score = 3, ChooseController = 4 };

}  // namespace game
