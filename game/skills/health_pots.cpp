// Health pots: granted at a fixed pace of battle time up to a maximum, kept in the preference store
// across runs, drunk from the pot button.
#include <optional>
#include <string>

#include "engine/app/log.hpp"
#include "engine/app/prefs.hpp"
#include "engine/app/services.hpp"
#include "engine/app/text_numbers.hpp"
#include "engine/core/game_object.hpp"
#include "engine/ui/widgets.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/battle_values.hpp"
#include "game/core/player_health.hpp"
#include "game/core/pref_keys.hpp"
#include "game/core/update_player_health_ui.hpp"
#include "game/skills/skill_manager.hpp"

namespace game {

namespace {

struct PotRules {
    float seconds = 120;  // between two grants, battle seconds
    int add = 1;          // pots per grant and per drink
    int max = 3;          // the stored count never grows past this
    int heal = 50;        // health points per drink
};

PotRules potRules() {
    PotRules r;
    if (const BattleValues* v = BattleValues::Instance) {
        r.seconds = v->setHealthPotSecond;
        r.add = v->_AddHealPotCount;
        r.max = v->_MaxHealPotCount;
        r.heal = v->_HealAmount;
    }
    return r;
}

// The stored text as a count: nullopt when it is missing or empty (no pot ever granted). A value
// that is not a whole number, or is below 0, comes from a damaged store: it counts as 0, with a
// log line, and the next change writes a number over it.
std::optional<int> readStored(bool* damaged) {
    const std::string text = engine::prefs().getString(prefkeys::HealtPotCount);
    if (damaged) *damaged = false;
    if (text.empty()) return std::nullopt;
    const std::optional<int> n = engine::parseInt32(text);
    if (n && *n >= 0) return n;
    if (damaged) *damaged = true;
    engine::log::warn("\"" + std::string(prefkeys::HealtPotCount) + "\" holds '" + text +
                      "', not a whole number of pots: counted as 0, the next grant or drink stores a number");
    return 0;
}

}  // namespace

int SkillManager::storedPotCount() const { return readStored(nullptr).value_or(0); }

void SkillManager::storePotCount(int count) {
    engine::prefs().setString(prefkeys::HealtPotCount, std::to_string(count < 0 ? 0 : count));
}

void SkillManager::AddHealthPot() {
    if (_setHealthPotTime > 0) {
        _setHealthPotTime -= battleDelta();
        return;
    }
    const PotRules rules = potRules();
    _setHealthPotTime = rules.seconds;
    bool damaged = false;
    const std::optional<int> stored = readStored(&damaged);
    if (!stored) {
        storePotCount(rules.add);  // the very first grant is not compared against the maximum
    } else if (*stored + rules.add <= rules.max) {
        storePotCount(*stored + rules.add);
    } else if (damaged) {
        storePotCount(0);  // a grant past the maximum is dropped, but the damaged text still goes
    }
    CheckHealthPot();
}

void SkillManager::HealthPot() {
    const PotRules rules = potRules();
    if (PlayerHealth* health = PlayerHealthComponent.get()) {
        health->CurrentHealth += rules.heal;
        if (health->CurrentHealth >= startHealth) health->CurrentHealth = startHealth;
    }
    if (UpdatePlayerHealthUI* bar = updatePlayerHealthUI.get()) bar->UpdateHealthUI();
    const int n = readStored(nullptr).value_or(0);
    storePotCount(n - rules.add > 0 ? n - rules.add : 0);
    CheckHealthPot();
    HealthPotUsed.invoke();
}

void SkillManager::CheckHealthPot() {
    const int count = readStored(nullptr).value_or(0);
    engine::Button* button = BattleManager::Instance ? BattleManager::Instance->HealthPotButton.get() : nullptr;
    if (!button) return;
    button->interactable = count != 0;
    if (engine::Transform* label = button->transform().child(0))
        if (auto* text = label->gameObject().getComponent<engine::Text>()) text->text = std::to_string(count);
}

}  // namespace game
