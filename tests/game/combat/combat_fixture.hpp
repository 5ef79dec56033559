// A small world for the combat components: the tuning values in the scene, and stand-in battle and
// menu managers whose flags a test sets (they are never added to the world, so nothing of theirs runs).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/log.hpp"
#include "engine/core/template.hpp"
#include "engine/core/world.hpp"
#include "engine/math/random.hpp"
#include "engine/physics/physics_system.hpp"
#include "game/core/battle_manager.hpp"
#include "game/core/battle_values.hpp"
#include "game/menu/menu_manager.hpp"
#include "tests/engine/world_fixture.hpp"

namespace testing_support {

class CombatTest : public WorldTest {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    CombatTest() {
        engine::log::setEcho(false);
        engine::random().reseed(7);
        values = world.createObject("Values")->addComponent<game::BattleValues>();
        game::BattleManager::Instance = &battle;
        game::MenuManager::Instance = &menu;
        battle.ALIVE = true;
        battle.CameraIsBattlePoint = true;
        menu.TOBATTLE = true;
        menu.SpawnEnemyForBattle = true;
    }
    ~CombatTest() override {
        if (game::BattleManager::Instance == &battle) game::BattleManager::Instance = nullptr;
        if (game::MenuManager::Instance == &menu) game::MenuManager::Instance = nullptr;
        engine::log::setEcho(true);
    }

    // Game-time seconds in whole frames of kDt at time scale 1.
    void seconds(float s) { frames(static_cast<int>(std::ceil(s / kDt - 1e-4f)), kDt); }

    static engine::TemplateRef makeTemplate(std::string name, std::function<void(engine::GameObject&)> build = {}) {
        return std::make_shared<const engine::Template>(
            engine::Template{std::move(name), build ? std::move(build) : [](engine::GameObject&) {}});
    }

    // A static box on the battlefield layer, tagged like the ground.
    engine::GameObject* ground(engine::Vec3 center = {0, -0.5f, 0}, engine::Vec3 size = {400, 1, 400}) {
        auto* g = world.createObject("Ground");
        g->tag = "Map";
        g->layer = 9;
        g->transform().setPosition(center);
        g->addComponent<engine::BoxCollider>()->size = size;
        return g;
    }

    game::BattleManager battle;
    game::MenuManager menu;
    game::BattleValues* values = nullptr;
};

}  // namespace testing_support
