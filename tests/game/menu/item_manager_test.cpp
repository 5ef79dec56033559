// Item sets: the random pick and the cloak rule by quality.
#include "game/menu/item_manager.hpp"

#include <vector>

#include "engine/app/prefs.hpp"
#include "engine/app/services.hpp"
#include "engine/math/random.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

class ItemManagerTest : public testing_support::WorldTest {
protected:
    // Two sets: {Hat, RedCloak} and {Helm, BlueCloak}; a static cape beside them.
    void build(int sets = 2) {
        engine::World::BuildScope scope(world);
        engine::GameObject* figure = world.createObject("Figure");
        auto item = [&](const char* name) { return world.createObject(name, &figure->transform()); };
        hat = item("Hat");
        redCloak = item("RedCloak");
        helm = item("Helm");
        blueCloak = item("BlueCloak");
        cape = item("Cape");
        items = figure->addComponent<game::ItemManager>();
        if (sets >= 1) items->itemSet.push_back({"Hat", {hat, redCloak}});
        if (sets >= 2) items->itemSet.push_back({"Helm", {helm, blueCloak}});
        items->CloakStatic = cape;
    }
    // Writes the stored setting. The tests call it before the first frame, when the manager
    // applies its rule.
    void quality(int q) { world.services().prefs().setInt("SettingQuality", q); }
    // The order is hat, red cloak, helm, blue cloak, static cape, and the expected lists below
    // rely on it.
    std::vector<bool> shown() {
        return {hat->activeSelf(), redCloak->activeSelf(), helm->activeSelf(), blueCloak->activeSelf(),
                cape->activeSelf()};
    }
    engine::GameObject *hat, *redCloak, *helm, *blueCloak, *cape;
    game::ItemManager* items = nullptr;
};

TEST_F(ItemManagerTest, NoSetsChangesNothing) {
    build(0);
    // Quality 5 would hide the static cape if a set existed, so the cape still showing proves that
    // the rule is skipped altogether.
    quality(5);
    frames(1);
    EXPECT_EQ(shown(), std::vector<bool>(5, true));
}

TEST_F(ItemManagerTest, WithOneSetThatSetIsAlwaysPicked) {
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        engine::random().reseed(seed);
        // Each round builds another figure in the same world and points the members at it, so the
        // checks see the newest one.
        build(1);
        frames(1);
        EXPECT_EQ(items->pickedSet(), 0);
        EXPECT_TRUE(hat->activeSelf());
    }
}

TEST_F(ItemManagerTest, HighQualityShowsTheCloaksOfEverySetAndHidesTheStaticOne) {
    quality(5);
    build();
    frames(1);
    const bool first = items->pickedSet() == 0;
    // The pick decides only about the hat and the helm. Pick 0 gives {true, true, false, true,
    // false} and pick 1 gives {false, true, true, true, false}, so the test holds for either
    // result.
    EXPECT_EQ(shown(), (std::vector<bool>{first, true, !first, true, false}));
}

TEST_F(ItemManagerTest, OtherQualitiesHideEveryDynamicCloakAndLeaveTheStaticOne) {
    quality(2);
    build();
    // The cape is switched off beforehand so that the last false below shows that the manager does
    // not switch it on. Leaving it alone is the rule here, not showing it.
    cape->setActive(false);
    frames(1);
    const bool first = items->pickedSet() == 0;
    EXPECT_EQ(shown(), (std::vector<bool>{first, false, !first, false, false}));
}

}  // namespace
