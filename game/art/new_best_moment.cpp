// Reading the stored records at the battle's start and when the score panel opens after the loss.
#include "game/art/new_best_moment.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/prefs.hpp"
#include "engine/app/services.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/art/palette.hpp"
#include "game/core/battle_hooks.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/pref_keys.hpp"
#include "game/menu/menu_manager.hpp"

namespace game::art {

namespace {
constexpr const char* kPanelName = "ScorePanel(Clone)";
// The label's box against its font size: room for the pop, which starts at 1.6 times the size.
constexpr float kBoxHeight = 1.7f;

std::string newBestText() {
    if (const auto& localised = battleHooks().localisedText) {
        std::string t = localised("NewBestText");
        if (!t.empty()) return t;
    }
    return "NEW BEST!";
}
}  // namespace

void NewBestMoment::update() {
    BattleManager* battle = BattleManager::Instance;
    MenuManager* menu = MenuManager::Instance;
    if (!battle || !menu) return;
    engine::PrefStore& prefs = world().services().prefs();
    if (menu->TOBATTLE && battle->ALIVE && !inBattle_) {
        inBattle_ = true;
        if (prefs.getString(prefkeys::HIGHSCORE).empty())
            bestBefore_.reset();
        else
            bestBefore_ = prefs.getFloat(prefkeys::HIGHSCOREFL);
    }
    if (!menu->TOBATTLE) inBattle_ = false;

    engine::GameObject* panel = nullptr;
    for (engine::Transform* t : transform().children())
        if (t->gameObject().name == kPanelName && !t->gameObject().destroyRequested()) panel = &t->gameObject();
    if (panel != panel_.get()) {
        panel_ = panel;
        label_ = nullptr;
        // Only the panel of a lost run, not the one the menu's score button opens.
        if (panel && inBattle_ && !battle->ALIVE) {
            const float last = prefs.getFloat(prefkeys::LASTSCOREFl);
            if (last > 0 && (!bestBefore_ || last >= *bestBefore_)) celebrate(*panel);
        }
    }
    if (engine::Text* t = label_.get()) {
        const float fit = place(*t);
        age_ += engine::Time::unscaledDeltaTime();
        // Pops in large, then beats a few times and settles.
        const float pop = age_ < 0.15f ? 1.6f - 4 * age_ : 1.0f;
        const float beat = age_ < pulseSeconds ? 0.08f * std::fabs(std::sin(age_ * 7.0f)) : 0.0f;
        t->fontSize = fontSize * fit * (pop + beat);
    }
}

void NewBestMoment::celebrate(engine::GameObject& panel) {
    engine::GameObject* o = world().createObject("NewBest", &panel.transform());
    o->addComponent<engine::RectTransform>()->sizeDelta = {760, fontSize * kBoxHeight};
    auto* t = o->addComponent<engine::Text>();
    t->text = newBestText();
    t->fontSize = fontSize;
    t->bold = true;
    t->color = palette::kGold;
    t->raycastTarget = false;
    label_ = t;
    age_ = 0;
    place(*t);
}

float NewBestMoment::place(engine::Text& label) {
    auto* rt = label.gameObject().getComponent<engine::RectTransform>();
    auto* board = label.transform().parent() ? label.transform().parent()->gameObject().getComponent<engine::RectTransform>()
                                             : nullptr;
    if (!rt || !board) return 1;
    // Upright, over the panel's top edge and clear of the trophy that rises above it; on a landscape
    // screen the panel reaches the timer, so under its bottom edge instead, made smaller where a wide
    // screen leaves less room there than the cheer's full size.
    const bool landscape = world().input().screenWidth() > world().input().screenHeight();
    const float edge = landscape ? 0.0f : 1.0f;
    constexpr float kGap = 4;  // canvas units between the panel and the cheer in landscape
    rt->setAnchors({0.5f, edge}, {0.5f, edge});
    rt->pivot = {0.5f, 1.0f - edge};
    rt->anchoredPosition = {0, landscape ? -kGap : 64.0f};
    float fit = 1;
    if (landscape) {
        rt->sizeDelta.y = fontSize * kBoxHeight;
        const float pxPerUnit = rt->screenRect().height / rt->sizeDelta.y;
        if (pxPerUnit > 0) {
            const float roomUnits = board->screenRect().y / pxPerUnit - kGap;
            fit = std::clamp(roomUnits / (fontSize * kBoxHeight), 0.5f, 1.0f);
        }
    }
    rt->sizeDelta.y = fontSize * kBoxHeight * fit;
    return fit;
}

void NewBestMoment::reflect(engine::Reflector& r) {
    bool on = showing();
    r.field("showing", on);
}

}  // namespace game::art
