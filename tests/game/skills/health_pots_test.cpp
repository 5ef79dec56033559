// Health pots: grants up to the maximum, drinks that spend and never go below 0, the heal capped at
// the start health, the pot button's state, and a damaged stored count.
#include "engine/app/log.hpp"
#include "tests/game/skills/skill_fixture.hpp"

namespace {

// Exercises the skill manager's health pots with a grant period of 1 s. Tests set the grant size,
// the maximum and the stored count, then call SetSkillDefault to start the countdown afresh or
// CheckHealthPot to bring the button in line with the stored count. After time passes or the
// button is pressed, they compare the stored string, the shown text and whether the button can be
// pressed. A changed period needs SetSkillDefault before any time runs.
class HealthPotTest : public testing_support::SkillTest {
protected:
    HealthPotTest() {
        values->setHealthPotSecond = 1;  // short grants keep the tables quick
        skills->SetSkillDefault();
    }
    // The factor 1.0f matches the period set in the constructor. The extra 0.05 s carries the last
    // countdown past its end despite frame rounding: five grants run for 5.05 s, well short of a
    // sixth.
    void grants(int n) { seconds(static_cast<float>(n) * 1.0f + 0.05f); }
};

TEST_F(HealthPotTest, FirstRunShowsNoPotsAndTheFirstGrantStoresOne) {
    EXPECT_FALSE(potButton->interactable);
    EXPECT_EQ(potText->text, "0");
    // 0.9 s is short of the period, and the next 0.2 s bring the total to 1.1 s, so exactly one
    // grant falls in the second wait.
    seconds(0.9f);
    EXPECT_EQ(stored(), "");
    seconds(0.2f);
    EXPECT_EQ(stored(), "1");
    EXPECT_TRUE(potButton->interactable);
    EXPECT_EQ(potText->text, "1");
}

TEST_F(HealthPotTest, DefaultPeriodIsTwoMinutesOfBattle) {
    values->setHealthPotSecond = 120;
    skills->SetSkillDefault();
    seconds(119.9f);
    EXPECT_EQ(stored(), "");
    seconds(0.2f);
    EXPECT_EQ(stored(), "1");
}

struct GrantCase {
    const char* name;
    int add, max;
    const char* before;
    int grants;
    const char* after;
};

class PotGrants : public HealthPotTest, public ::testing::WithParamInterface<GrantCase> {};

TEST_P(PotGrants, StopAtTheMaximumWithoutToppingUp) {
    values->_AddHealPotCount = GetParam().add;
    values->_MaxHealPotCount = GetParam().max;
    store(GetParam().before);
    skills->SetSkillDefault();
    grants(GetParam().grants);
    EXPECT_EQ(stored(), GetParam().after);
    EXPECT_EQ(potText->text, GetParam().after);
}

// Five grants of one count 1, 2, 3 and then stop. With two at a time, the second grant would make
// 4, above the maximum of 3, so the count stays at 2 and is not filled up to 3. The very first
// grant is stored without a look at the maximum, which is how 5 gets past 3.
INSTANTIATE_TEST_SUITE_P(Table, PotGrants,
                         ::testing::Values(GrantCase{"DefaultsStopAtThree", 1, 3, "", 5, "3"},
                                           GrantCase{"TwoAtATimeStopsAtTwo", 2, 3, "", 3, "2"},
                                           GrantCase{"FirstGrantIsNotCompared", 5, 3, "", 1, "5"},
                                           GrantCase{"FromAnEarlierRun", 1, 3, "2", 1, "3"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DrinkCase {
    const char* name;
    int add;
    const char* before;
    const char* after;
    bool stillPressable;
};

class PotDrinks : public HealthPotTest, public ::testing::WithParamInterface<DrinkCase> {};

TEST_P(PotDrinks, SpendTheGrantSizeAndNeverGoBelowZero) {
    values->_AddHealPotCount = GetParam().add;
    store(GetParam().before);
    skills->CheckHealthPot();
    ASSERT_TRUE(potButton->interactable);
    potButton->press();
    EXPECT_EQ(stored(), GetParam().after);
    EXPECT_EQ(potText->text, GetParam().after);
    EXPECT_EQ(potButton->interactable, GetParam().stillPressable);
}

// Two from one is still accepted and ends at 0, not -1. Two from three leaves 1, and the button
// stays pressable although less than a full drink remains.
INSTANTIATE_TEST_SUITE_P(Table, PotDrinks,
                         ::testing::Values(DrinkCase{"OneOfThree", 1, "3", "2", true},
                                           DrinkCase{"TheLastOne", 1, "1", "0", false},
                                           DrinkCase{"TwoFromTwo", 2, "2", "0", false},
                                           DrinkCase{"TwoFromThree", 2, "3", "1", true},
                                           DrinkCase{"TwoFromOne", 2, "1", "0", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HealCase {
    int before, after;
};

class PotHeals : public HealthPotTest, public ::testing::WithParamInterface<HealCase> {};

TEST_P(PotHeals, ByTheHealAmountCappedAtTheStartHealth) {
    // The table below is worked out for a ceiling of 100, so another start health should stop the
    // test here.
    ASSERT_EQ(skills->healthCeiling(), 100);
    store("1");
    skills->CheckHealthPot();
    health->CurrentHealth = GetParam().before;
    potButton->press();
    EXPECT_EQ(health->CurrentHealth, GetParam().after);
}

// A pot heals 50: 30 becomes 80, 50 lands exactly on the ceiling, and 80 would reach 130 but is
// cut to 100.
INSTANTIATE_TEST_SUITE_P(Table, PotHeals, ::testing::Values(HealCase{80, 100}, HealCase{30, 80}, HealCase{50, 100}));

TEST_F(HealthPotTest, EachDrinkIsAnnouncedOnce) {
    int drinks = 0;
    skills->HealthPotUsed.addListener([&drinks] { ++drinks; });
    store("2");
    skills->CheckHealthPot();
    potButton->press();
    potButton->press();
    potButton->press();  // greyed by now
    EXPECT_EQ(drinks, 2);
}

TEST_F(HealthPotTest, AGreyedButtonIgnoresPresses) {
    // At 20 there is room to heal, so an unchanged value shows that the press did nothing.
    health->CurrentHealth = 20;
    potButton->press();
    EXPECT_EQ(health->CurrentHealth, 20);
    EXPECT_EQ(stored(), "");
}

struct DamagedCase {
    const char* stored;
};

class DamagedPotCount : public HealthPotTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedPotCount, CountsAsZeroWithALogLineAndIsWrittenBackAsANumber) {
    store(GetParam().stored);
    // Taken before CheckHealthPot, the call expected to write the line about the damaged count.
    uint64_t cursor = engine::log::endCursor();
    skills->CheckHealthPot();
    EXPECT_FALSE(potButton->interactable);
    EXPECT_EQ(potText->text, "0");
    bool logged = false;
    // Searches for the key's spelling, not the full message, so the message may be reworded as
    // long as it names the key.
    for (const std::string& line : engine::log::linesSince(cursor))
        logged = logged || line.find("HealtPotCount") != std::string::npos;
    EXPECT_TRUE(logged);
    grants(1);
    EXPECT_EQ(stored(), "1");
    potButton->press();
    EXPECT_EQ(stored(), "0");
}

// A word, a fraction, a negative number, a number with a trailing letter, and one beyond the range
// of a 32-bit int.
INSTANTIATE_TEST_SUITE_P(Table, DamagedPotCount,
                         ::testing::Values(DamagedCase{"three"}, DamagedCase{"2.5"}, DamagedCase{"-4"}, DamagedCase{"1x"},
                                           DamagedCase{"99999999999"}));

}  // namespace
