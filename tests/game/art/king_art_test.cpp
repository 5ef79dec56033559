// The king dressed on the king template's rig, and the swinging cloak's spring.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/log.hpp"
#include "engine/render/render_components.hpp"
#include "game/art/cloth_sway.hpp"
#include "game/art/king_art.hpp"
#include "game/scenes/king_template.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

// Covers two things: the looks put on the king's rig, and the cloak's swing. The rig tests look
// parts up by path and read the engine log from a cursor taken beforehand, because a part that
// cannot be dressed is reported there by its path. The sway tests run a ClothSway on a hand-built
// chain of strips, then step its spring function alone without a world.
class KingArtTest : public testing_support::WorldTest {};

TEST_F(KingArtTest, EveryRigPartOfTheTemplateGetsItsLook) {
    auto t = game::king::makeTemplate();
    uint64_t cursor = engine::log::endCursor();
    // The test never calls dressKing itself, so the parts must have their looks by the time
    // instantiate returns. The cursor is taken before this call so that complaints logged during
    // it are caught.
    engine::GameObject* king = world.instantiate(*t, {0, 0, -28}, engine::Quat::identity());
    for (const std::string& line : engine::log::linesSince(cursor))
        EXPECT_EQ(line.find("king art"), std::string::npos) << line;
    for (const char* path : {"Rig/Body", "Rig/Body/Head", "Rig/Body/Head/Crown", "Rig/Body/Head/Helm", "Rig/Body/ArmL",
                             "Rig/Body/ArmR", "Rig/Body/ArmR/Sword1", "Rig/Body/CloakStatic", "Rig/LegL", "Rig/LegR"}) {
        engine::Transform* part = king->transform().find(path);
        ASSERT_NE(part, nullptr) << path;
        EXPECT_NE(part->gameObject().getComponent<engine::MeshRenderer>(), nullptr) << path;
    }
    engine::Transform* dynamic = king->transform().find("Rig/Body/CloakDynamic");
    ASSERT_NE(dynamic, nullptr);
    auto* sway = dynamic->gameObject().getComponent<game::art::ClothSway>();
    ASSERT_NE(sway, nullptr);
    EXPECT_GE(sway->strips.size(), 3u);
    for (auto& s : sway->strips) EXPECT_NE(s->getComponent<engine::MeshRenderer>(), nullptr);
}

TEST_F(KingArtTest, AMissingPartIsReportedAndSkipped) {
    engine::GameObject* bare = world.createObject("NotAKing");
    uint64_t cursor = engine::log::endCursor();
    // The complaint is expected here, so echoing is off during the call and restored right after
    // for later tests. The lines are still recorded, which is what the search below relies on.
    engine::log::setEcho(false);
    game::art::dressKing(*bare);
    engine::log::setEcho(true);
    bool named = false;
    for (const std::string& line : engine::log::linesSince(cursor)) named |= line.find("Rig/Body/Head") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(KingArtTest, TheCloakLiftsBackWhileWalkingForwardAndSettlesAtRest) {
    engine::GameObject* holder = world.createObject("Holder");
    auto* sway = holder->addComponent<game::art::ClothSway>();
    // Without wind, the strips' pitch depends on the holder's motion, so the resting angle can be
    // compared with restPitch.
    sway->wind = 0;
    engine::GameObject* parent = holder;
    // Each strip is a child of the one before it, so strips[2] is the free end of the chain. The
    // angle read later is local, that is, relative to strips[1].
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* s = world.createObject("Strip", &parent->transform());
        sway->strips.push_back(s);
        parent = s;
    }
    // Called by hand once the list is filled, because the strips were added after the component
    // was.
    sway->awake();
    frames(120);
    const float rest = sway->strips[2]->transform().localEulerAngles().x;
    EXPECT_NEAR(rest, sway->restPitch, 0.5f);
    // The holder goes from 0 to 2.95 m in 60 frames, and the last strip must end more than 5
    // degrees above its measured rest.
    for (int i = 0; i < 60; ++i) {
        holder->transform().setPosition({0, 0, static_cast<float>(i) * 0.05f});  // 3 m/s forward
        frames(1);
    }
    EXPECT_GT(sway->strips[2]->transform().localEulerAngles().x, rest + 5);
}

TEST(ClothSpring, SettlesOnTheTargetWithoutRunningAway) {
    float angle = 0, speed = 0;
    float peak = 0;
    for (int i = 0; i < 600; ++i) {
        // Angle and speed are updated in place and carried into the next step. Starting from 0
        // with target 20, 600 steps of 1/60 cover ten seconds; the peak may pass the target by
        // less than 6.
        game::art::ClothSway::spring(angle, speed, 20, 40, 7, 1.0f / 60);
        peak = std::max(peak, angle);
    }
    EXPECT_NEAR(angle, 20, 0.05f);
    EXPECT_LT(peak, 26);  // damped: a little overshoot at most
}

}  // namespace
