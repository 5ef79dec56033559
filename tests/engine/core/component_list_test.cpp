// An object's components keep their order through the list's growth, a removal in the middle and
// the teardown, whether one or many.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.hpp"
#include "tests/engine/world_fixture.hpp"

namespace {

// Gives each component a number and reads the numbers back, from the live list through numbers()
// and from the destructors through this pointer. The fixture aims it at its own vector for the
// length of a test; while it is null, destructors record nothing.
std::vector<int>* gDestroyed = nullptr;

class Numbered : public engine::Component {
    BS_COMPONENT(Numbered)
public:
    explicit Numbered(int n) : number(n) {}
    ~Numbered() override {
        if (gDestroyed) gDestroyed->push_back(number);
    }
    int number;
};

class ComponentListTest : public testing_support::WorldTest {
protected:
    ComponentListTest() { gDestroyed = &destroyed; }
    // This runs before the base class and its world are torn down. Components still alive then
    // would otherwise write into a vector that no longer exists.
    ~ComponentListTest() override { gDestroyed = nullptr; }
    static std::vector<int> numbers(const engine::GameObject& o) {
        std::vector<int> out;
        // The cast holds only because these tests add no component type but Numbered.
        for (auto& c : o.components()) out.push_back(static_cast<Numbered&>(*c).number);
        return out;
    }
    std::vector<int> destroyed;
};

TEST_F(ComponentListTest, KeepsTheOrderOfAddingAsItGrows) {
    for (int count : {1, 2, 3, 4, 5, 9, 14}) {
        engine::GameObject* o = world.createObject("Holder" + std::to_string(count));
        std::vector<int> want;
        for (int i = 0; i < count; ++i) {
            o->addComponent<Numbered>(i);
            want.push_back(i);
        }
        EXPECT_EQ(numbers(*o), want) << count << " components";
        // With several components of one type, getComponent returns the first one added.
        EXPECT_EQ(o->getComponent<Numbered>()->number, 0);
    }
}

TEST_F(ComponentListTest, ARemovedComponentLeavesTheOthersInOrder) {
    engine::GameObject* o = world.createObject("Holder");
    Numbered* middle = nullptr;
    for (int i = 0; i < 5; ++i) {
        Numbered* c = o->addComponent<Numbered>(i);
        if (i == 2) middle = c;
    }
    world.destroy(middle);
    // Destruction takes effect at the end of a frame, so one has to pass before the list shrinks
    // and the destructor runs.
    frames(1);
    EXPECT_EQ(numbers(*o), (std::vector<int>{0, 1, 3, 4}));
    EXPECT_EQ(destroyed, (std::vector<int>{2}));
}

TEST_F(ComponentListTest, TheOnlyComponentGoesWithItsObject) {
    engine::GameObject* o = world.createObject("Holder");
    o->addComponent<Numbered>(7);
    world.destroy(o);
    frames(1);
    EXPECT_EQ(destroyed, (std::vector<int>{7}));
}

TEST_F(ComponentListTest, ComponentsAreTornDownInTheOrderTheyWereAdded) {
    engine::GameObject* o = world.createObject("Holder");
    for (int i = 0; i < 4; ++i) o->addComponent<Numbered>(i);
    world.destroy(o);
    frames(1);
    EXPECT_EQ(destroyed, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
