// A small world for the skill manager: the skill and pot buttons as the battle canvas builds them,
// the player with its health, a spawn parent, and stand-in battle and menu managers (from the
// combat fixture) whose flags a test sets.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/app/prefs.hpp"
#include "engine/app/services.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/core/player_health.hpp"
#include "game/core/pref_keys.hpp"
#include "game/core/update_player_health_ui.hpp"
#include "game/skills/skill_manager.hpp"
#include "tests/game/combat/combat_fixture.hpp"

namespace testing_support {

class SkillTest : public CombatTest {
protected:
    using SkillNames = game::SkillNames;
    using SkillState = game::SkillState;

    SkillTest() {
        auto* canvas = world.createObject("Canvas");
        canvas->addComponent<engine::Canvas>();
        canvas->addComponent<engine::RectTransform>()->stretch();
        auto* skillObj = uiObject("SkillButton", canvas);
        skillImage = skillObj->addComponent<engine::Image>();
        skillImage->sprite = "button_default";
        skillButton = skillObj->addComponent<engine::Button>();
        uiObject("Badge", skillObj);
        nextImage = uiObject("NextSkill", skillObj)->addComponent<engine::Image>();
        nextImage->sprite = "next_default";
        nextImage->setFillAmount(0);
        auto* potObj = uiObject("HealthPotButton", canvas);
        potObj->addComponent<engine::Image>();
        potButton = potObj->addComponent<engine::Button>();
        potText = uiObject("Text", potObj)->addComponent<engine::Text>();

        auto* player = world.createObject("Player");
        health = player->addComponent<game::PlayerHealth>();
        player->addComponent<game::UpdatePlayerHealthUI>();
        spawnParent = world.createObject("SpawnParent");
        for (int i = 0; i < 3; ++i) world.createObject("SpawnPoint" + std::to_string(i), &spawnParent->transform());

        battle.SkillButton = skillButton;
        battle.HealthPotButton = potButton;
        battle.Player = player;
        battle.SpawnParent = spawnParent;
        skills = world.createObject("BattleManager")->addComponent<game::SkillManager>();
        skills->skillCreate = {entry(SkillNames::None), entry(SkillNames::SlowTime), entry(SkillNames::Storm),
                               entry(SkillNames::Meteor)};
        // Bound as the scene binds them.
        skillButton->onClick.addListener([this] { skills->SKILLSTARTFOMBUTTON(); });
        potButton->onClick.addListener([this] { skills->HealthPot(); });
        frames(1);  // before its first frame: the player's health, the countdowns
    }
    ~SkillTest() override { engine::Time::setTimeScale(1); }

    engine::GameObject* uiObject(const std::string& name, engine::GameObject* parent) {
        auto* o = world.createObject(name, &parent->transform());
        o->addComponent<engine::RectTransform>();
        return o;
    }

    static std::string spriteOf(SkillNames n) { return "sprite_" + std::string(game::skillNameText(n)); }

    // An entry whose values keep its effect short and harmless unless a test sets others.
    static game::SkillCreate entry(SkillNames n) {
        game::SkillCreate c;
        c.skillNameUI = std::string(game::skillNameText(n));
        c.skillName = n;
        c.sprite = spriteOf(n);
        c.effectDuration = 2;
        c.rate = 2;
        return c;
    }
    game::SkillCreate& entryFor(SkillNames n) {
        for (auto& e : skills->skillCreate)
            if (e.skillName == n) return e;
        throw std::logic_error("no entry");
    }

    // The draws the skill manager will take, in order; once used up, the game's random numbers.
    void scriptDraws(std::vector<int> values) {
        draws_.assign(values.begin(), values.end());
        skills->skillDraw = [this](int min, int max) {
            if (draws_.empty()) return engine::random().range(min, max);
            int v = draws_.front();
            draws_.pop_front();
            return v;
        };
    }
    size_t drawsLeft() const { return draws_.size(); }

    // Prepares `n` as the next skill and lets the countdown offer it.
    void offer(SkillNames n) {
        scriptDraws({static_cast<int>(n)});
        skills->SetSkillDefault();
        skills->_setSkillInSecond = 0;
        frames(1);
        ASSERT_EQ(skills->currentSkillName, n);
    }

    std::string stored() { return world.services().prefs().getString(game::prefkeys::HealtPotCount); }
    void store(const std::string& v) { world.services().prefs().setString(game::prefkeys::HealtPotCount, v); }

    game::SkillManager* skills = nullptr;
    engine::Button* skillButton = nullptr;
    engine::Image* skillImage = nullptr;
    engine::Image* nextImage = nullptr;
    engine::Button* potButton = nullptr;
    engine::Text* potText = nullptr;
    game::PlayerHealth* health = nullptr;
    engine::GameObject* spawnParent = nullptr;

private:
    std::deque<int> draws_;
};

}  // namespace testing_support
