// The skill button's offer cycle: the countdown, the prepared next skill, the same-skill guard, the
// press, and the repeating punch of an offer that waits.
#include "game/skills/skill_manager.hpp"

#include <string>

#include "engine/app/log.hpp"
#include "engine/core/game_object.hpp"
#include "engine/math/random.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/widgets.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/battle_values.hpp"
#include "game/core/player_health.hpp"
#include "game/core/update_player_health_ui.hpp"
#include "game/menu/menu_manager.hpp"

namespace game {

namespace {

// Defaults of the tuning values, for a scene without BattleValues.
constexpr float kSkillSeconds = 60;
constexpr float kPotSeconds = 120;

float skillSeconds() { return BattleValues::Instance ? BattleValues::Instance->setSkillInSecond : kSkillSeconds; }
float potSeconds() { return BattleValues::Instance ? BattleValues::Instance->setHealthPotSecond : kPotSeconds; }

engine::Button* skillButton() {
    return BattleManager::Instance ? BattleManager::Instance->SkillButton.get() : nullptr;
}

}  // namespace

// Slow time divides the time scale by the factor it writes to the battle manager, so multiplying by
// it keeps real-time pace.
float SkillManager::battleDelta() {
    const float rate = BattleManager::Instance ? BattleManager::Instance->slowTimeRateSkill : 1.0f;
    return engine::Time::deltaTime() * rate;
}

engine::Image* SkillManager::skillImage() const {
    engine::Button* b = skillButton();
    return b ? b->gameObject().getComponent<engine::Image>() : nullptr;
}

engine::Image* SkillManager::nextSkillImage() const {
    engine::Button* b = skillButton();
    if (!b) return nullptr;
    engine::Transform* next = b->transform().child(1);
    return next ? next->gameObject().getComponent<engine::Image>() : nullptr;
}

void SkillManager::start() {
    BattleManager* battle = BattleManager::Instance;
    if (engine::GameObject* player = battle ? battle->Player.get() : nullptr) {
        PlayerHealthComponent = player->getComponent<PlayerHealth>();
        updatePlayerHealthUI = player->getComponent<UpdatePlayerHealthUI>();
        if (PlayerHealthComponent) startHealth = PlayerHealthComponent->CurrentHealth;
    }
    _setSkillInSecond = skillSeconds();
    _setHealthPotTime = potSeconds();
}

void SkillManager::update() {
    const MenuManager* menu = MenuManager::Instance;
    const BattleManager* battle = BattleManager::Instance;
    if (!menu || !battle || !menu->TOBATTLE || !battle->ALIVE) return;
    SetSkillRandomCounterEnd();
    AddHealthPot();
    if (skillState != SkillState::SPAWNING) return;
    if (countingEffectTime > 0) {
        countingEffectTime -= battleDelta();
    } else if (CurrentCoroutine) {
        // The handle outlives its shower, so once a shower has run, any effect whose shower time is
        // used up ends here: a slow time started later returns to END one frame after its start.
        stopRoutine(CurrentCoroutine);
        skillState = SkillState::END;
    }
}

void SkillManager::SetSkillRandomCounterEnd() {
    engine::Image* next = nextSkillImage();
    if (_setSkillInSecond > 0) {
        const float step = battleDelta();
        _setSkillInSecond -= step;
        if (next) {
            next->setEnabled(currentSkillName == SkillNames::None);
            const float period = skillSeconds();
            next->setFillAmount(period > 0 ? next->fillAmount() + step / period : 1.0f);
        }
        return;
    }
    if (next) next->setFillAmount(0);
    _setSkillInSecond = skillSeconds();
    SetRandomSkill();
    NextSetRandomSkill();
}

void SkillManager::NextSetRandomSkill() {
    const int length = static_cast<int>(skillCreate.size());
    // The platform's integer range yields its lower end when it is empty, so a table of one entry
    // draws 1; the guard's forced step bounds the loop at SkillRandomMaxControl + 1 draws.
    for (;;) {
        randomSkillIndex = skillDraw ? skillDraw(1, length) : engine::random().range(1, length);
        if (!CheckNextSkillIsSame()) break;
        ++tempSkillIndexCount;
    }
    tempSkillIndex = randomSkillIndex;
    NextSetUISkill(static_cast<SkillNames>(randomSkillIndex));
}

bool SkillManager::CheckNextSkillIsSame() {
    engine::log::info("tempSkillIndexCount:" + std::to_string(tempSkillIndexCount));
    engine::log::info("tempSkillIndex:" + std::to_string(tempSkillIndex));
    engine::log::info("randomSkillIndex:" + std::to_string(randomSkillIndex));
    const int limit = BattleValues::Instance ? BattleValues::Instance->SkillRandomMaxControl : 3;
    if (tempSkillIndexCount < limit) return randomSkillIndex == tempSkillIndex && randomSkillIndex != 0;
    // Forced step: the fresh draw moves on by one, so it may land on the prepared skill again.
    tempSkillIndex = 0;
    tempSkillIndexCount = 0;
    const int length = static_cast<int>(skillCreate.size());
    randomSkillIndex = randomSkillIndex + 1 >= length ? 1 : randomSkillIndex + 1;
    return false;
}

void SkillManager::SetUISkill(SkillNames _skillName) {
    engine::Image* img = skillImage();
    if (!img) return;
    for (const SkillCreate& entry : skillCreate)
        if (entry.skillName == _skillName) img->sprite = entry.sprite;  // the last match wins
}

void SkillManager::NextSetUISkill(SkillNames _skillName) {
    engine::Image* img = nextSkillImage();
    if (!img) return;
    for (const SkillCreate& entry : skillCreate)
        if (entry.skillName == _skillName) img->sprite = entry.sprite;
}

void SkillManager::punchSkillButton() {
    if (BattleManager::Instance && skillButton())
        startRoutine(BattleManager::Instance->UIEffect(&skillButton()->gameObject()));
}

void SkillManager::SetRandomSkill() {
    if (engine::Image* img = skillImage()) img->setEnabled(true);
    currentSkillName = static_cast<SkillNames>(randomSkillIndex);
    SetUISkill(currentSkillName);
    punchSkillButton();
    if (UISkillButtonEffect) stopRoutine(UISkillButtonEffect);
    UISkillButtonEffect = startRoutine(UISkillUIEffectContinues());
}

engine::Routine SkillManager::UISkillUIEffectContinues() {
    while (currentSkillName != SkillNames::None) {
        const float wait = BattleValues::Instance ? BattleValues::Instance->UIEffectCountiuesWaitTime : 3.0f;
        co_await engine::WaitForSeconds{wait};
        // The punch comes before the next check, so one last punch may follow a battle start.
        punchSkillButton();
    }
}

void SkillManager::SKILLSTARTFOMBUTTON() {
    // A refused press still silences the repeating punch.
    if (UISkillButtonEffect) stopRoutine(UISkillButtonEffect);
    if (skillState != SkillState::END) return;
    if (engine::Image* img = skillImage()) img->setEnabled(false);
    // Its first step runs inside this call and reads currentSkillName before it is cleared below.
    startRoutine(SkillControl(currentSkillName));
    currentSkillName = SkillNames::None;
    SetUISkill(SkillNames::None);
    punchSkillButton();
}

engine::Routine SkillManager::SkillControl(SkillNames _skillName) {
    for (const SkillCreate& entry : skillCreate)
        if (entry.skillName == _skillName) currentSkillData = entry;
    if (!currentSkillData) co_return;
    const SkillCreate data = *currentSkillData;
    switch (currentSkillName) {
        case SkillNames::SlowTime:
            startRoutine(SlowTimeSkill(data));
            break;
        case SkillNames::Storm:
            startRoutine(StormSkill(data));
            break;
        case SkillNames::Meteor:
            CurrentCoroutine = startRoutine(MeteorSkill(data));
            break;
        default:
            co_return;
    }
    SkillStarted.invoke(data);
}

void SkillManager::SetSkillDefault() {
    randomSkillIndex = 0;
    tempSkillIndex = 0;
    tempSkillIndexCount = 0;
    if (engine::Image* img = skillImage()) img->setEnabled(false);
    if (engine::Image* next = nextSkillImage()) next->setFillAmount(0);
    NextSetRandomSkill();
    _setSkillInSecond = skillSeconds();
    _setHealthPotTime = potSeconds();
    currentSkillName = SkillNames::None;
    SetUISkill(SkillNames::None);
    CheckHealthPot();
}

void SkillManager::reflect(engine::Reflector& r) {
    r.enumField("currentSkillName", currentSkillName, skillNameText(currentSkillName));
    int state = static_cast<int>(skillState);
    r.enumValue("skillState", state, skillStateText(skillState));
    r.field("countingEffectTime", countingEffectTime);
    r.field("_setSkillInSecond", _setSkillInSecond);
    r.field("_setHealthPotTime", _setHealthPotTime);
    int drawn = randomSkillIndex, prepared = tempSkillIndex, rejected = tempSkillIndexCount, ceiling = startHealth;
    r.field("randomSkillIndex", drawn);
    r.field("tempSkillIndex", prepared);
    r.field("tempSkillIndexCount", rejected);
    r.field("startHealth", ceiling);
    int entries = static_cast<int>(skillCreate.size());
    r.field("skillCreateCount", entries);
    std::string last = currentSkillData ? currentSkillData->skillNameUI : std::string();
    r.field("currentSkillData", last);
}

}  // namespace game
