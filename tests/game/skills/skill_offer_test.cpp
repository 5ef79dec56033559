// The skill button's offer cycle: the first offer after the countdown, the same-skill guard and its
// carried count, short tables, presses while an effect runs or nothing is offered, and the pace of
// the countdowns under slow time.
#include <set>

#include "engine/app/log.hpp"
#include "tests/game/skills/skill_fixture.hpp"

namespace {

using testing_support::SkillTest;
using game::SkillNames;
using game::SkillState;

class SkillOfferTest : public SkillTest {
protected:
    // The largest local scale the skill button reaches meanwhile: above 1 when it was punched.
    float peakOver(float secondsToWatch) {
        float peak = skillButton->transform().localScale().x;
        for (int i = 0; i < static_cast<int>(secondsToWatch * 60); ++i) {
            frames(1);
            peak = std::max(peak, skillButton->transform().localScale().x);
        }
        return peak;
    }
};

TEST_F(SkillOfferTest, BattleStartShowsThePreparedSkillAndTheFirstOfferComesAfterTheCountdown) {
    scriptDraws({2, 3});  // Storm prepared at the start, Meteor drawn at the first offer
    skills->SetSkillDefault();
    EXPECT_FALSE(skillImage->enabled());
    EXPECT_EQ(nextImage->sprite, spriteOf(SkillNames::Storm));
    EXPECT_FLOAT_EQ(nextImage->fillAmount(), 0);
    EXPECT_EQ(skills->currentSkillName, SkillNames::None);

    seconds(59.5f);
    EXPECT_EQ(skills->currentSkillName, SkillNames::None);
    EXPECT_NEAR(nextImage->fillAmount(), 59.5f / 60, 0.01f);
    EXPECT_TRUE(nextImage->enabled());

    seconds(0.6f);
    EXPECT_EQ(skills->currentSkillName, SkillNames::Storm);
    EXPECT_TRUE(skillImage->enabled());
    EXPECT_EQ(skillImage->sprite, spriteOf(SkillNames::Storm));
    EXPECT_EQ(nextImage->sprite, spriteOf(SkillNames::Meteor));
    // The fill dropped to 0 at the offer and refills from there; the next-skill image hides while
    // an offer waits.
    EXPECT_LT(nextImage->fillAmount(), 0.01f);
    EXPECT_FALSE(nextImage->enabled());
    EXPECT_NEAR(skills->_setSkillInSecond, 60, 0.1f);
}

struct GuardCase {
    const char* name;
    std::vector<int> draws;
    int prepared;  // accepted after the three rejections of Storm
};

class SameSkillGuard : public SkillOfferTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(SameSkillGuard, ThreeRejectionsThenTheFourthDrawIsSteppedOn) {
    scriptDraws({2});
    skills->NextSetRandomSkill();
    ASSERT_EQ(skills->preparedSkill(), 2);
    scriptDraws(GetParam().draws);
    skills->NextSetRandomSkill();
    EXPECT_EQ(drawsLeft(), 0u);
    EXPECT_EQ(skills->preparedSkill(), GetParam().prepared);
    EXPECT_EQ(skills->rejectedDraws(), 0);
    EXPECT_EQ(nextImage->sprite, spriteOf(static_cast<SkillNames>(GetParam().prepared)));
}

INSTANTIATE_TEST_SUITE_P(Draws, SameSkillGuard,
                         ::testing::Values(GuardCase{"OneBecomesTwo", {2, 2, 2, 1}, 2},
                                           GuardCase{"TwoBecomesThree", {2, 2, 2, 2}, 3},
                                           GuardCase{"ThreeWrapsToOne", {2, 2, 2, 3}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkillOfferTest, AnAcceptedDrawKeepsTheCountSoItCarriesOverThreeOffers) {
    scriptDraws({2});
    skills->NextSetRandomSkill();
    scriptDraws({2, 1});  // one rejection, then SlowTime
    skills->NextSetRandomSkill();
    EXPECT_EQ(skills->rejectedDraws(), 1);
    scriptDraws({1, 3});  // one rejection, then Meteor
    skills->NextSetRandomSkill();
    EXPECT_EQ(skills->rejectedDraws(), 2);
    // The third rejection reaches the limit: the draw after it is stepped on (3 wraps to 1) whatever it is.
    scriptDraws({3, 3});
    skills->NextSetRandomSkill();
    EXPECT_EQ(drawsLeft(), 0u);
    EXPECT_EQ(skills->preparedSkill(), 1);
    EXPECT_EQ(skills->rejectedDraws(), 0);
}

TEST_F(SkillOfferTest, GuardWritesItsThreeLogLinesPerDraw) {
    uint64_t cursor = engine::log::endCursor();
    scriptDraws({3});
    skills->NextSetRandomSkill();
    auto lines = engine::log::linesSince(cursor);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("tempSkillIndexCount:0"), std::string::npos);
    EXPECT_NE(lines[1].find("tempSkillIndex:0"), std::string::npos);
    EXPECT_NE(lines[2].find("randomSkillIndex:3"), std::string::npos);
}

TEST_F(SkillOfferTest, ThreeEntriesNeverOfferTheThirdSkill) {
    skills->skillCreate.pop_back();  // no Meteor entry: the draw covers 1 and 2
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        skills->NextSetRandomSkill();
        seen.insert(skills->preparedSkill());
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
}

TEST_F(SkillOfferTest, ANoneOnlyTableDrawsOneFindsNoPictureAndNeverHangs) {
    skills->skillCreate = {entry(SkillNames::None)};
    for (int i = 0; i < 5; ++i) skills->NextSetRandomSkill();  // the guard's forced step ends each draw
    EXPECT_EQ(skills->preparedSkill(), 1);
    EXPECT_EQ(nextImage->sprite, "next_default");
    skills->_setSkillInSecond = 0;
    frames(1);
    EXPECT_EQ(skills->currentSkillName, SkillNames::SlowTime);
    EXPECT_EQ(skillImage->sprite, "button_default");
}

TEST_F(SkillOfferTest, AnUnusedOfferPunchesEveryThreeSecondsAndIsReplacedByTheNext) {
    offer(SkillNames::Storm);
    seconds(0.5f);
    EXPECT_GT(peakOver(3), 1.2f);
    scriptDraws({});
    skills->_setSkillInSecond = 0;
    const int prepared = skills->preparedSkill();
    frames(1);
    EXPECT_EQ(static_cast<int>(skills->currentSkillName), prepared);
}

TEST_F(SkillOfferTest, APressWhileAnEffectRunsStartsNothingKeepsTheOfferAndSilencesIt) {
    offer(SkillNames::Storm);
    seconds(0.5f);
    skills->skillState = SkillState::SPAWNING;
    skills->countingEffectTime = 100;
    skillButton->press();
    EXPECT_EQ(skills->currentSkillName, SkillNames::Storm);
    EXPECT_TRUE(skillImage->enabled());
    EXPECT_FALSE(skills->lastSkillData().has_value());
    EXPECT_FLOAT_EQ(peakOver(7), 1.0f);  // no punch: neither the press's nor the repeating one
}

TEST_F(SkillOfferTest, APressWithNothingOfferedStartsNoEffectAndStillPunches) {
    skills->SetSkillDefault();
    skillButton->press();
    EXPECT_EQ(skills->currentSkillName, SkillNames::None);
    EXPECT_EQ(skills->skillState, SkillState::END);
    // The lookup matches the None entry itself, and None starts nothing.
    ASSERT_TRUE(skills->lastSkillData().has_value());
    EXPECT_EQ(skills->lastSkillData()->skillName, SkillNames::None);
    EXPECT_FALSE(battle.slowTimeSkillActive);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_GT(peakOver(0.3f), 1.2f);
}

TEST_F(SkillOfferTest, AnAcceptedPressEmptiesTheButtonAndStartsTheOfferedEffect) {
    offer(SkillNames::SlowTime);
    skillButton->press();
    EXPECT_EQ(skills->currentSkillName, SkillNames::None);
    EXPECT_FALSE(skillImage->enabled());
    EXPECT_EQ(skillImage->sprite, spriteOf(SkillNames::None));
    ASSERT_TRUE(skills->lastSkillData().has_value());
    EXPECT_EQ(skills->lastSkillData()->skillName, SkillNames::SlowTime);
    EXPECT_EQ(skills->skillState, SkillState::SPAWNING);
    EXPECT_TRUE(battle.slowTimeSkillActive);
}

TEST_F(SkillOfferTest, AfterAMeteorShowerASlowTimeReturnsToEndOnTheNextFrameWhileTimeStaysSlowed) {
    entryFor(SkillNames::Meteor).effectDuration = 0.5f;
    entryFor(SkillNames::SlowTime).effectDuration = 10;
    offer(SkillNames::Meteor);
    skillButton->press();
    seconds(0.6f);
    ASSERT_EQ(skills->skillState, SkillState::END);

    offer(SkillNames::SlowTime);
    skillButton->press();
    EXPECT_EQ(skills->skillState, SkillState::SPAWNING);
    frames(1);
    EXPECT_EQ(skills->skillState, SkillState::END);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    // So an offer made during the slow time starts at once.
    offer(SkillNames::Storm);
    skillButton->press();
    EXPECT_EQ(skills->currentSkillName, SkillNames::None);
    EXPECT_EQ(skills->lastSkillData()->skillName, SkillNames::Storm);
}

TEST_F(SkillOfferTest, WithoutAShowerSinceCreationASlowTimeStaysSpawningUntilItsWaitEnds) {
    entryFor(SkillNames::SlowTime).effectDuration = 1;
    offer(SkillNames::SlowTime);
    skillButton->press();
    frames(30);  // half a real second
    EXPECT_EQ(skills->skillState, SkillState::SPAWNING);
    frames(32);
    EXPECT_EQ(skills->skillState, SkillState::END);
}

TEST_F(SkillOfferTest, CountdownsKeepRealTimePaceUnderSlowTime) {
    entryFor(SkillNames::SlowTime).rate = 4;
    entryFor(SkillNames::SlowTime).effectDuration = 30;
    offer(SkillNames::SlowTime);
    skillButton->press();
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.25f);
    const float skillBefore = skills->_setSkillInSecond;
    const float potBefore = skills->_setHealthPotTime;
    frames(600);  // ten real seconds, two and a half of game time
    EXPECT_NEAR(skillBefore - skills->_setSkillInSecond, 10, 0.05f);
    EXPECT_NEAR(potBefore - skills->_setHealthPotTime, 10, 0.05f);
}

TEST_F(SkillOfferTest, NothingCountsWhileThePlayerIsDeadAndTheRunResumesFromThere) {
    skills->SetSkillDefault();
    seconds(10);
    battle.ALIVE = false;
    const float skill = skills->_setSkillInSecond, pot = skills->_setHealthPotTime;
    seconds(5);
    EXPECT_FLOAT_EQ(skills->_setSkillInSecond, skill);
    EXPECT_FLOAT_EQ(skills->_setHealthPotTime, pot);
    battle.ALIVE = true;
    seconds(1);
    EXPECT_NEAR(skills->_setSkillInSecond, skill - 1, 0.05f);
}

}  // namespace
