// The bot's use of the skill and pot buttons, as a player would: an offered skill when skeletons
// are near, a pot at low health; and the count of both in the summary.
#include <string>

#include "engine/core/game_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/bot/bot.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/player_health.hpp"
#include "game/enemies/skeleton_manager.hpp"
#include "game/skills/skill_manager.hpp"

namespace game::bot {

namespace {

constexpr float kCloseMetres = 16;   // one skeleton this near is worth a skill
constexpr float kNearMetres = 40;    // ... or a group of kGroup this near
constexpr int kGroup = 3;
constexpr float kLowHealthShare = 0.4f;  // of the start health: drink at or below
constexpr float kUseBeforeLostSeconds = 10;  // an offer this close to being replaced is used on anyone

SkillManager* skillsOf() {
    BattleManager* b = BattleManager::Instance;
    return b ? b->gameObject().getComponent<SkillManager>() : nullptr;
}

// The button's centre when it can be pressed now.
bool pressable(engine::Button* b, engine::Vec2& centre) {
    if (!b || !b->interactable || !b->enabled() || !b->gameObject().activeInHierarchy()) return false;
    auto* rt = b->gameObject().getComponent<engine::RectTransform>();
    if (!rt) return false;
    centre = rt->screenRect().center();
    return true;
}

// Whether skeletons press on the player: one close, or a group near; with `anyone`, any living one.
bool skeletonsNear(bool anyone) {
    BattleManager* battle = BattleManager::Instance;
    engine::GameObject* parent = battle ? battle->SpawnParent.get() : nullptr;
    engine::GameObject* player = battle ? battle->Player.get() : nullptr;
    if (!parent || !player) return false;
    const engine::Vec3 home = player->transform().position();
    int near = 0;
    for (engine::Transform* point : parent->transform().children())
        for (engine::Transform* enemy : point->children()) {
            engine::Transform* body = enemy;
            auto* skeleton = body->gameObject().getComponent<SkeletonManager>();
            if (!skeleton && enemy->childCount() > 0) {  // a wizard's container
                body = enemy->child(0);
                skeleton = body->gameObject().getComponent<SkeletonManager>();
            }
            if (!skeleton || skeleton->isDead) continue;
            const float d = engine::distance(body->position(), home);
            if (anyone || d <= kCloseMetres) return true;
            if (d <= kNearMetres && ++near >= kGroup) return true;
        }
    return false;
}

}  // namespace

bool Bot::pressSkillButton() {
    SkillManager* skills = skillsOf();
    if (!skills || skills->currentSkillName == SkillNames::None || skills->skillState != SkillState::END) return false;
    engine::Vec2 at;
    // A player keeps an offer for a crowd, but does not let it go to waste at the next offer.
    const bool lastChance = skills->_setSkillInSecond < kUseBeforeLostSeconds;
    if (!pressable(BattleManager::Instance->SkillButton.get(), at) || !skeletonsNear(lastChance)) return false;
    press(at);
    return true;
}

bool Bot::pressPotButton() {
    SkillManager* skills = skillsOf();
    BattleManager* battle = BattleManager::Instance;
    engine::GameObject* player = battle ? battle->Player.get() : nullptr;
    auto* health = player ? player->getComponent<PlayerHealth>() : nullptr;
    if (!skills || !health || health->CurrentHealth <= 0) return false;
    if (static_cast<float>(health->CurrentHealth) > kLowHealthShare * static_cast<float>(skills->healthCeiling()))
        return false;
    engine::Vec2 at;
    if (!pressable(battle->HealthPotButton.get(), at)) return false;
    press(at);
    return true;
}

void Bot::countSkillsAndPots() {
    SkillManager* skills = skillsOf();
    if (!skills || !battleStarted_) return;
    // An offer leaves the button only when it is used; a battle start finds it empty already.
    if (lastSkillOffer_ != SkillNames::None && skills->currentSkillName == SkillNames::None)
        ++summary_.skillsUsed[std::string(skillNameText(lastSkillOffer_))];
    lastSkillOffer_ = skills->currentSkillName;
    // Only a drink lowers the stored count.
    const int pots = skills->storedPotCount();
    if (lastPots_ >= 0 && pots < lastPots_) ++summary_.potsDrunk;
    lastPots_ = pots;
}

}  // namespace game::bot
