// Small services of the battle manager: the options pause, the button punch, the sound check, the debug hook.
#include "engine/app/prefs.hpp"
#include "engine/app/services.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/game_object.hpp"
#include "engine/time/time.hpp"
#include "engine/ui/widgets.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/battle_values.hpp"
#include "game/core/pref_keys.hpp"
#include "game/menu/menu_manager.hpp"
#include "game/menu/ui_prefab_names.hpp"

namespace game {

void BattleManager::UIOptionsOpen() {
    engine::Time::setTimeScale(0);
    if (MenuManager* menu = MenuManager::Instance) menu->UICreatePrefabs(static_cast<int>(UIPrefabNames::Settings));
}

engine::Routine BattleManager::UIEffect(engine::GameObject* _target) {
    // The routine belongs to its caller, so it reads the battle manager only through Instance.
    engine::Handle<engine::GameObject> target = _target;
    const BattleValues* values = BattleValues::Instance;
    const float p = values ? values->UIEffectPunchSizeButton : 0.1f;
    const float s = values ? values->UIEffectSpeed : 0.0002f;
    auto pause = [s] {
        float rate = BattleManager::Instance ? BattleManager::Instance->slowTimeRateSkill : 1.0f;
        return engine::WaitForSeconds{s / rate};
    };
    // Added and taken away, never set, so overlapping punches on one button still cancel out.
    for (int i = 0; i < 5; ++i) {
        if (!target) co_return;
        target->transform().setLocalScale(target->transform().localScale() + engine::Vec3{p, p, p});
        co_await pause();
    }
    for (int i = 0; i < 5; ++i) {
        if (!target) co_return;
        target->transform().setLocalScale(target->transform().localScale() - engine::Vec3{p, p, p});
        co_await pause();
    }
}

void BattleManager::SoundCheck(engine::GameObject* _object) {
    if (!_object) return;
    engine::AudioSource* source = _object->getComponent<engine::AudioSource>();
    if (source && engine::prefs().getString(prefkeys::SoundSetting) == "0") source->setEnabled(false);
}

void BattleManager::DEBUGLOG(const std::string&) {}

}  // namespace game
