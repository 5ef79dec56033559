// A world with the battlefield scene built from its real builder, for tests of the battle and the menu.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/app/log.hpp"
#include "engine/app/prefs.hpp"
#include "engine/app/services.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/math/random.hpp"
#include "engine/ui/widgets.hpp"
#include "game/core/battle_hooks.hpp"
#include "game/core/battle_manager.hpp"
#include "game/menu/menu_manager.hpp"
#include "game/scenes/battle_scene.hpp"
#include "tests/engine/world_fixture.hpp"

namespace testing_support {

class BattleSceneTest : public WorldTest {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    BattleSceneTest() : savedHooks_(game::battleHooks()) {
        engine::log::setEcho(false);
        engine::random().reseed(11);
    }
    ~BattleSceneTest() override {
        game::battleHooks() = savedHooks_;
        engine::log::setEcho(true);
    }

    // Builds scene 1; set preferences and hooks before, as a later start would find them.
    void build() { game::buildBattleScene(world); }
    void buildAndSettle() {
        build();
        frames(1);
    }
    // Game-time seconds in frames of kDt (rounded up to whole frames).
    void seconds(float s) { frames(static_cast<int>(std::ceil(s / kDt - 1e-4f)), kDt); }

    engine::PrefStore& prefs() { return world.services().prefs(); }
    game::BattleManager& battle() { return *game::BattleManager::Instance; }
    game::MenuManager& menu() { return *game::MenuManager::Instance; }
    // An active object by path from a root ("Canvas/SafeArea/MenuCanvas/PlayButton") or by name.
    engine::GameObject* find(const std::string& path) { return world.find(path); }
    engine::GameObject* panel(const std::string& name) {
        engine::GameObject* parent = find("Canvas/SafeArea/Panels");
        if (!parent) return nullptr;
        for (engine::Transform* t : parent->transform().children())
            if (!t->gameObject().destroyRequested() && t->gameObject().name == name + "(Clone)")
                return &t->gameObject();
        return nullptr;
    }
    void press(const std::string& path) {
        engine::GameObject* o = find(path);
        ASSERT_NE(o, nullptr) << path;
        o->getComponent<engine::Button>()->press();
    }

private:
    game::BattleHooks savedHooks_;
};

}  // namespace testing_support
