// Filling and the buttons of the score panel.
#include "game/ui/ui_score.hpp"

#include <string>

#include "engine/app/prefs.hpp"
#include "engine/app/services.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/core/battle_hooks.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/pref_keys.hpp"
#include "game/menu/menu_manager.hpp"

namespace game {

namespace {
// Where the close button moves when it takes the video button's place, canvas units.
constexpr engine::Vec2 kCloseInVideoPlace{0, 20};

void setLocalised(const engine::Handle<engine::Text>& text, std::string_view field) {
    BattleHooks& hooks = battleHooks();
    if (text && hooks.localisedText) text->text = hooks.localisedText(field);
}
}  // namespace

std::string scoreSlotText(const std::string& stored) { return "     " + (stored.empty() ? std::string("-") : stored); }

void UIScore::awake() {
    engine::PrefStore& prefs = engine::prefs();
    if (HightScoreTimeText) HightScoreTimeText->text = scoreSlotText(prefs.getString(prefkeys::HIGHSCORE));
    if (LastScoreTimeText) LastScoreTimeText->text = scoreSlotText(prefs.getString(prefkeys::LASTSCORE));
    SetLanguage();
}

void UIScore::SetLanguage() {
    setLocalised(ScoreHeaderText, "ScoreHeaderText");
    setLocalised(HightScoreText, "HightScoreText");
    setLocalised(LastScoreText, "LastScoreText");
}

// Only a lost run can be continued, once per battle: after a finish or from the menu a watched
// video would be a reward that does nothing, so there the panel lays out as after a watched video.
bool UIScore::videoOffered() {
    const MenuManager* menu = MenuManager::Instance;
    const BattleManager* battle = BattleManager::Instance;
    return menu && battle && menu->TOBATTLE && !battle->ALIVE && !menu->RewardVideoShowed;
}

void UIScore::start() {
    if (videoOffered()) return;
    if (RewardVideoButton) RewardVideoButton->setActive(false);
    if (CloseObjectButton)
        if (auto* rt = CloseObjectButton->getComponent<engine::RectTransform>())
            rt->anchoredPosition = kCloseInVideoPlace;
}

void UIScore::CloseButton() {
    if (BattleManager* battle = BattleManager::Instance) battle->GameFinish();
    if (MenuManager* menu = MenuManager::Instance) menu->UIDestroyPrefabTransform();
}

void UIScore::RewardVideo() {
    if (MenuManager* menu = MenuManager::Instance) menu->ShowRewardVideo();
}

void UIScore::reflect(engine::Reflector& r) {
    r.ref("ScoreHeaderText", ScoreHeaderText);
    r.ref("HightScoreText", HightScoreText);
    r.ref("HightScoreTimeText", HightScoreTimeText);
    r.ref("LastScoreText", LastScoreText);
    r.ref("LastScoreTimeText", LastScoreTimeText);
    r.ref("RewardVideoButton", RewardVideoButton);
    r.ref("CloseObjectButton", CloseObjectButton);
}

}  // namespace game
