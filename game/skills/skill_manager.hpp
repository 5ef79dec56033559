// The skill button's offer cycle, the three skill effects and the health pots, on the battle
// manager's object.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/event.hpp"
#include "game/skills/skill_create.hpp"
#include "game/skills/skill_names.hpp"

namespace engine {
class Image;
class Transform;
}  // namespace engine

namespace game {

class PlayerHealth;
class UpdatePlayerHealthUI;

class SkillManager : public engine::Component {
    BS_COMPONENT(SkillManager)
public:
    using SkillNames = game::SkillNames;
    using SkillState = game::SkillState;
    using SkillCreate = game::SkillCreate;

    SkillNames currentSkillName = SkillNames::None;  // the offered skill; None while nothing is offered
    SkillState skillState = SkillState::END;         // whether an effect runs
    std::vector<SkillCreate> skillCreate;            // the skill table, one entry per skill
    float countingEffectTime = 0;                    // battle seconds left of a running meteor shower
    float _setSkillInSecond = 0;                     // battle seconds to the next offer
    float _setHealthPotTime = 0;                     // battle seconds to the next pot

    // Raised when an effect routine starts, with the entry it runs on (the weather and the tint
    // follow it). Looks only: nothing of the rules listens.
    engine::Event<const SkillCreate&> SkillStarted;
    // Raised after a pot is drunk (the health bar glows).
    engine::Event<> HealthPotUsed;
    // Where the skill draw takes its integers in [min, max); empty: the game's random numbers.
    std::function<int(int min, int max)> skillDraw;

    // Battle start: a fresh offer cycle, a prepared next skill, an empty button.
    void SetSkillDefault();
    // The skill button's click: starts the offered skill unless an effect runs.
    void SKILLSTARTFOMBUTTON();
    // Draws the next skill under the same-skill guard and shows it on the next-skill image.
    void NextSetRandomSkill();
    // Whether the latest draw repeats the prepared skill; at the rejection limit it steps the draw on.
    bool CheckNextSkillIsSame();
    void SetUISkill(SkillNames _skillName);
    void NextSetUISkill(SkillNames _skillName);
    engine::Routine UISkillUIEffectContinues();
    engine::Routine SkillControl(SkillNames _skillName);
    engine::Routine MeteorSkill(SkillCreate _data);
    engine::Routine SlowTimeSkill(SkillCreate _data);
    engine::Routine StormSkill(SkillCreate _data);

    // The pot button's click: heals up to the start health and spends pots.
    void HealthPot();
    // Brings the pot button (interactable, count text) in line with the stored count.
    void CheckHealthPot();
    // The stored pot count as the game reads it: missing, empty or not a whole number counts as 0.
    int storedPotCount() const;

    // Read-only views of the private state, for tools, the bot and tests.
    int randomSkill() const { return randomSkillIndex; }
    int preparedSkill() const { return tempSkillIndex; }
    int rejectedDraws() const { return tempSkillIndexCount; }
    int healthCeiling() const { return startHealth; }
    const std::optional<SkillCreate>& lastSkillData() const { return currentSkillData; }
    // The objects a storm would strike now, in its walk order: living or not, with a hit handler.
    std::vector<engine::GameObject*> stormTargets() const;

    void start() override;
    void update() override;
    void reflect(engine::Reflector& r) override;

private:
    void SetSkillRandomCounterEnd();
    void SetRandomSkill();
    engine::Routine StormEffect(engine::Handle<engine::GameObject> _transform, SkillCreate _data);
    void AddHealthPot();
    void storePotCount(int count);
    void punchSkillButton();
    // The frame's delta time at the player's pace, battle seconds.
    static float battleDelta();
    engine::Image* skillImage() const;
    engine::Image* nextSkillImage() const;

    engine::Handle<PlayerHealth> PlayerHealthComponent;
    engine::Handle<UpdatePlayerHealthUI> updatePlayerHealthUI;
    int startHealth = 0;                         // the player's health before the first frame; heal ceiling
    std::optional<SkillCreate> currentSkillData;  // the entry of the skill started last
    engine::RoutineHandle CurrentCoroutine;      // the meteor routine started last; never cleared
    engine::RoutineHandle UISkillButtonEffect;   // the repeating punch of the offered skill
    int randomSkillIndex = 0;                    // the latest draw (a SkillNames value)
    int tempSkillIndex = 0;                      // the prepared next skill: the last accepted draw
    int tempSkillIndexCount = 0;                 // rejected draws since the battle start or the last forced step
};

}  // namespace game
