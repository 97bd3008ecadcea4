// Fires: the chance of a new fire, a fire growing, spreading only while strong and unsprayed,
// burning a house down, the choice of the next fire and the next ruin, a quiet city after
// StopAllFires, and the counts the happiness reads.
#include <gtest/gtest.h>

#include "game/city/HappinessCalculator.h"
#include "game/incidents/BurningGridLogic.h"
#include "game/incidents/FirefighterCar.h"
#include "tests/game/incidents/IncidentFixture.h"

namespace {

using incidents_test::IncidentFixture;

// Tests the odds of a new fire by calling a manager directly, and the life of a fire by setting
// houses alight and running frames. Most tests build a row of three houses, reach each house's
// fire logic through FireOf and wait with Until for a level or a state. The step times in the
// house template have equal ends and the spread probability is 1, so the outcome doesn't hang on
// chance. The engines are mostly simulated by changing the counts on the fire itself; the last
// test makes a real one.
class FiresTest : public IncidentFixture {
protected:
    // The chances are pasted in as JSON text, so they must be a complete array such as
    // "[0.5,0.2]"; entry i is the chance while i fires are burning.
    Game::FiresManager* Manager(const std::string& chances, float multiplier) {
        return SpawnOne<Game::FiresManager>(
            "FiresManager", R"({"m_newFireProbability":)" + chances + R"(,"m_carsMultiplier":)" +
                                std::to_string(multiplier) + R"(,"m_newFireTime":[1,1]})");
    }
};

TEST_F(FiresTest, TheChanceOfANewFireFallsWithFiresBurningAndRisesWithEngines) {
    struct Case {
        const char* chances;
        float multiplier;
        int burning, engines;
        float expected;
    };
    // With chance 0.5 and multiplier 2, one engine gives 0.5, two give 0.75 and three give 0.9375.
    // These are 1 - 0.5^1, 1 - 0.5^2 and 1 - 0.5^4, so the exponent doubles with each further
    // engine. No engine, an empty list, or more fires burning than the list has entries for gives
    // 0.
    const Case cases[] = {
        {"[0.5,0.2]", 1, 0, 1, 0.5f},    {"[0.5,0.2]", 1, 1, 1, 0.2f}, {"[0.5,0.2]", 1, 2, 1, 0.0f},
        {"[0.5,0.2]", 2, 0, 3, 0.9375f}, {"[0.5,0.2]", 2, 0, 1, 0.5f}, {"[0.5,0.2]", 2, 0, 0, 0.0f},
        {"[]", 2, 0, 5, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chances) + " x" + std::to_string(c.multiplier) + " burning " +
                     std::to_string(c.burning) + " engines " + std::to_string(c.engines));
        EXPECT_NEAR(Manager(c.chances, c.multiplier)->NewFireChance(c.burning, c.engines), c.expected, 1e-5f);
    }
    // The hint lists the chance for one engine, then for two and so on; its first 12 characters
    // hold the first two entries.
    EXPECT_EQ(Manager("[0.5]", 2)->firstFireProbabilityHint().substr(0, 12), " 0.50, 0.75,");
}

TEST_F(FiresTest, AFireGrowsSpreadsWhenStrongAndBurnsTheHouseDownWithoutEngines) {
    Managers();
    // The middle house of the row is lit because it has a neighbour on either side, so spreading
    // can be seen both ways.
    auto houses = HousesOf(*Houses(3));
    Game::BurningHouseLogic* first = FireOf(houses[1]);
    Fires()->SetOnFire(houses[1]);
    EXPECT_EQ(first->fireLevel(), 1);
    // Stays short of the 1 s that the fire needs to grow, so it is still at level 1 here.
    Frames(50);
    EXPECT_EQ(FireOf(houses[0])->fireLevel(), 0) << "a level-1 fire does not spread";
    EXPECT_EQ(FireOf(houses[2])->fireLevel(), 0);
    ASSERT_GE(Until([&] { return FireOf(houses[0])->isBurning() && FireOf(houses[2])->isBurning(); }, 200), 0)
        << "at level 2 it spreads to both neighbours";
    ASSERT_GE(Until([&] { return first->isBurnt(); }, 400), 0);
    EXPECT_EQ(first->fireLevel(), 0);
    EXPECT_TRUE(houses[1]->IsAffectedBySomeAccident());
    EXPECT_TRUE(first->isImmune());
    Game::HappinessCounts counts = Game::HappinessCalculator::GatherCounts();
    EXPECT_EQ(counts.housesTotal, 3);
    // Only the sum is fixed: by now a neighbour may be burning still or burnt down as well.
    EXPECT_EQ(counts.housesBurnt + counts.housesBurning, 3);
    // The second call runs only when the first returned true, and it must then return false. The
    // check after this one shows that the house is no longer a ruin.
    EXPECT_FALSE(first->Rebuild() && first->Rebuild()) << "rebuilt once";
    EXPECT_FALSE(first->isBurnt());
}

TEST_F(FiresTest, ASprayedFireNeverSpreadsAndLosesALevelPerSprayStep) {
    // Spray steps of 2 s and a spread step at 2.5 s, while the sprayed fire is still at level 2.
    content.Write("templates/Houses/Slot.json", R"({"objects":[{"id":1,"name":"House","components":[
        {"type":"HouseSlot"},{"type":"BurningHouseLogic","fields":{"m_timeToIncrease":[1,1],
          "m_timeToExtinguish":[2,2],"m_timeToSpread":[2.5,2.5],"m_probabilityToSpread":1}}]}]})");
    Managers();
    auto houses = HousesOf(*Houses(3));
    Game::BurningHouseLogic* fire = FireOf(houses[1]);
    Fires()->SetOnFire(houses[1]);
    ASSERT_GE(Until([&] { return fire->fireLevel() == 2; }, 100), 0);
    // Stands in for an engine arriving. The fire is at level 2 here, strong enough to spread, so
    // only the spraying can hold it back when the spread step comes.
    fire->ChangeExtinguishingCars(+1);
    Frames(100);
    EXPECT_EQ(fire->fireLevel(), 2) << "the first spray step takes a full step from the arrival";
    Frames(30);
    EXPECT_EQ(fire->fireLevel(), 1);
    EXPECT_EQ(FireOf(houses[0])->fireLevel(), 0);
    // The second spray step takes the fire from level 1 to 0, which puts it out and counts as one
    // fire put out.
    ASSERT_GE(Until([&] { return !fire->isBurning(); }, 130), 0);
    EXPECT_FALSE(FireOf(houses[0])->isBurning() || FireOf(houses[2])->isBurning());
    EXPECT_EQ(Game::IncidentStats::Current().firesPutOut, 1);
    // The count goes from 1 to 0 with the first call and must stay at 0 with the second.
    fire->ChangeExtinguishingCars(-1);
    fire->ChangeExtinguishingCars(-1);
    EXPECT_EQ(fire->extinguishingCars(), 0) << "never below 0";
}

TEST_F(FiresTest, TheNextFireIsTheLeastServedThenTheStrongestThenTheNearest) {
    Managers();
    auto houses = HousesOf(*Houses(3));
    // No frame runs in this test, so all the fires stay at level 1 and only the engines assigned
    // and the distance decide.
    for (Game::HouseSlot* h : houses) Fires()->SetOnFire(h);
    Game::FiresManager* fires = Fires();
    const engine::Vec3 nearFirst = houses[0]->transform().position();
    EXPECT_EQ(fires->NextFireToExtinguish(nearFirst), FireOf(houses[0]));
    FireOf(houses[0])->ChangeFirefightersAssigned(+1);
    EXPECT_NE(fires->NextFireToExtinguish(nearFirst), FireOf(houses[0])) << "fewer engines first";
    // The counts are now 3, 2 and 2, so no fire has room for another engine.
    for (Game::HouseSlot* h : houses) FireOf(h)->ChangeFirefightersAssigned(+2);
    EXPECT_EQ(fires->NextFireToExtinguish(nearFirst), nullptr) << "two engines at most";
    // This brings the last house down to 1, the only count below two, so it is chosen although it
    // isn't the nearest.
    FireOf(houses[2])->ChangeFirefightersAssigned(-1);
    EXPECT_EQ(fires->NextFireToExtinguish(nearFirst), FireOf(houses[2]));
}

TEST_F(FiresTest, NoFireStartsWithoutAnEngineAndNoneForFiveMinutesAfterStopAllFires) {
    Road();
    // Three entries of 1 make a new fire certain at each try while up to two are burning, so the
    // lack of an engine is the only thing that can hold fires back.
    Managers("[1, 1, 1]");
    auto houses = HousesOf(*Houses(3));
    Frames(180);
    EXPECT_EQ(Game::IncidentStats::Current().firesStarted, 0);
    CarOf<Game::FirefighterCar>(Station("f", "b1", -6));
    ASSERT_GE(Until([&] { return Game::IncidentStats::Current().firesStarted > 0; }, 180), 0);
    Fires()->SetTheWholeCityOnFire();
    for (Game::HouseSlot* h : houses) EXPECT_TRUE(FireOf(h)->isBurning());
    Fires()->StopAllFires();
    for (Game::HouseSlot* h : houses) EXPECT_FALSE(FireOf(h)->isBurning());
    // Read after the whole city was lit, so those fires are not mistaken for ones started during
    // the quiet time.
    const int started = Game::IncidentStats::Current().firesStarted;
    // Lets a frame of 1 s count in full, so that 290 frames pass 290 of the 300 s. About 10 s are
    // then left on the timer, give or take one frame.
    engine->SetMaximumDeltaTime(1.0f);
    engine.Frames(290, 1.0f);
    EXPECT_EQ(Game::IncidentStats::Current().firesStarted, started) << "quiet for 300 s";
    EXPECT_NEAR(Fires()->timer(), 10.0f, 1.01f);
    // Covers the remaining 10 s and the 1 s interval between tries, with a few seconds to spare.
    engine.Frames(15, 1.0f);
    EXPECT_GT(Game::IncidentStats::Current().firesStarted, started) << "and burning again after";
}

}  // namespace
