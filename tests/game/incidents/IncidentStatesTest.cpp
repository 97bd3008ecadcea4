// The incident states of builder trucks, fire engines and police cars: trips of a few jobs, roads
// before houses, at most two engines at a house, priority fires, and targets that vanish under a
// car (the counts go back, nothing points at a gone object).
#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "game/incidents/BuilderCar.h"
#include "game/incidents/Crime.h"
#include "game/incidents/DamagedRoad.h"
#include "game/incidents/FirefighterCar.h"
#include "game/incidents/PoliceCar.h"
#include "tests/game/incidents/IncidentFixture.h"

namespace {

using incidents_test::IncidentFixture;

// Drives builders, fire engines and police cars through simulated frames and checks their state
// names, the counters on their targets, the statistics and the coins. A test usually lays the
// road, makes the managers, adds houses and a job, then adds a station whose car finds that job by
// itself. From there it polls a condition frame by frame, and a negative result from the wait
// fails the test. Cars and targets keep counts of each other, so most tests end by checking that
// those counts are back at zero.
class IncidentStatesTest : public IncidentFixture {
public:
    void SetOnFire(Game::HouseSlot* house) { Fires()->SetOnFire(house); }
    // Burns the houses down (no fire engine in the city) and waits until they are ruins.
    void BurnDown(const std::vector<Game::HouseSlot*>& houses) {
        // The fires are all lit before the wait, so the houses burn during the same frames and not
        // one after another.
        for (Game::HouseSlot* h : houses) Fires()->SetOnFire(h);
        // A fatal assertion returns from this helper only: a wait that runs out marks the test as
        // failed, but the caller still goes on.
        ASSERT_GE(Until([&] {
                      for (Game::HouseSlot* h : houses)
                          if (!FireOf(h)->isBurnt()) return false;
                      return true;
                  }),
                  0);
    }
};

TEST_F(IncidentStatesTest, ABuilderRebuildsTwoHousesATripThenGoesHomeAndComesBackForTheRest) {
    Road();
    Managers();
    auto houses = HousesOf(*Houses(3));
    BurnDown(houses);
    // The station comes after the houses are ruins, so the builder has three jobs waiting when it
    // first looks.
    auto* builder = CarOf<Game::BuilderCar>(Station("t", "b6", -6));
    ASSERT_NE(builder, nullptr);
    ASSERT_GE(Until([&] { return Game::IncidentStats::Current().housesRebuilt == 2; }), 0);
    // Two rebuilt houses use up the load of one trip, which is why the third ruin has to wait for
    // a second trip.
    EXPECT_EQ(builder->waterLeft, 0);
    ASSERT_GE(Until([&] { return StateOf(builder) == "CarStateGoHome"; }, 300), 0)
        << "home with a burnt house left";
    ASSERT_GE(Until([&] { return Game::IncidentStats::Current().housesRebuilt == 3; }), 0);
    ASSERT_GE(Until([&] { return StateOf(builder) == "CarStateRest"; }), 0);
    // Three houses at 25 each make 75. The check waits for the rest state because the money
    // arrives only when the car is home.
    EXPECT_FLOAT_EQ(moneyReceived, 75) << "a small coin per house, paid at home";
    for (Game::HouseSlot* h : houses) EXPECT_EQ(FireOf(h)->buildersAssigned(), 0);
}

TEST_F(IncidentStatesTest, ABuilderRepairsRoadsBeforeHousesAndLooksForRoadsFirstAfterARepair) {
    auto road = Road();
    Managers();
    auto houses = HousesOf(*Houses(1));
    BurnDown(houses);
    // The ruin and the damaged road both exist before the builder does, so its first choice is a
    // real one between the two kinds of job.
    Damage()->MarkAsDestroyed(Cross("A"), Cross("B"));
    auto* builder = CarOf<Game::BuilderCar>(Station("t", "b6", -6));
    ASSERT_NE(builder, nullptr);
    ASSERT_GE(Until([&] { return StateOf(builder) != "CarStateRest"; }), 0);
    EXPECT_EQ(StateOf(builder), "CarStateGoToFixRoad");
    Damage()->MarkAsDestroyed(Cross("C"), Cross("E"));  // a second damage while it drives
    ASSERT_GE(Until([&] { return Game::IncidentStats::Current().roadsRepaired == 2; }), 0);
    // Two jobs fill a trip. If the builder had turned to the house after the first road, this
    // count would already be 1.
    EXPECT_EQ(Game::IncidentStats::Current().housesRebuilt, 0) << "both roads took the trip";
    ASSERT_GE(Until([&] { return Game::IncidentStats::Current().housesRebuilt == 1; }), 0);
    EXPECT_EQ(Damage()->DamagedRoads(), 0);
}

TEST_F(IncidentStatesTest, AFireEngineSpraysTheFireOutLevelByLevelAndTheFireLeavesACoin) {
    Road();
    Managers();
    auto houses = HousesOf(*Houses(1));
    auto* engineCar = CarOf<Game::FirefighterCar>(Station("f", "b1", -6));
    ASSERT_NE(engineCar, nullptr);
    Game::BurningHouseLogic* fire = FireOf(houses[0]);
    Fires()->SetOnFire(houses[0]);
    ASSERT_GE(Until([&] { return StateOf(engineCar) == "CarStateExtinguish"; }), 0);
    EXPECT_EQ(fire->extinguishingCars(), 1);
    EXPECT_EQ(fire->firefightersAssigned(), 1);
    // The level is read when spraying starts and sizes the wait below: 60 frames a level plus 5
    // spare, so level 3 gets 185 frames.
    const int level = fire->fireLevel();
    ASSERT_GE(level, 1);
    // One level a second while sprayed.
    ASSERT_GE(Until([&] { return !fire->isBurning(); }, 60 * level + 5), 0);
    EXPECT_FALSE(fire->isBurnt());
    EXPECT_EQ(fire->extinguishingCars(), 0);
    EXPECT_EQ(fire->firefightersAssigned(), 0);
    EXPECT_EQ(Game::IncidentStats::Current().firesPutOut, 1);
    // A little over a second passes, so that the coin is there to be counted.
    Frames(70);
    ASSERT_EQ(Game::ObjectTracker::Count<Game::Coin>(), 1);
    Game::Coin* coin = Game::ObjectTracker::GetAny<Game::Coin>();
    EXPECT_FLOAT_EQ(coin->moneyValue(), 50) << "a big coin of the fire station";
    EXPECT_GT(coin->transform().position().y, 0.9f) << "over the house";
    ASSERT_GE(Until([&] { return StateOf(engineCar) == "CarStateRest"; }), 0);
    // Read only once the car rests, since the tank is filled at home and not at the fire.
    EXPECT_EQ(engineCar->waterLeft, 2) << "refilled at home";
}

TEST_F(IncidentStatesTest, TwoEnginesAtMostGoToOneFireAndAPriorityFireDoublesTheWaterOfAll) {
    Road();
    Managers();
    auto houses = HousesOf(*Houses(1));
    std::vector<Game::FirefighterCar*> engines;
    // Each station needs its own name. They stand at x = -6, -4 and -2.
    for (int i = 0; i < 3; ++i)
        engines.push_back(CarOf<Game::FirefighterCar>(Station("f" + std::to_string(i), "b1", -6.0f + 2 * i)));
    Game::BurningHouseLogic* fire = FireOf(houses[0]);
    Fires()->SetOnFire(houses[0]);
    Frames(90);
    int busy = 0;
    for (auto* e : engines) busy += e->target ? 1 : 0;
    EXPECT_EQ(busy, 2);
    EXPECT_EQ(fire->firefightersAssigned(), 2);

    Game::BurningGridLogic* grid = Game::BurningGridLogic::Of(*fire->grid());
    ASSERT_NE(grid, nullptr);
    // The priority is set on the grid, not on the single burning house.
    Fires()->SetPriorityTarget(grid);
    Frames(2);
    EXPECT_EQ(Fires()->priorityTarget(), grid);
    // A trip's water of 2 doubles to 4, and one unit may be in use, so 3 is the least an engine
    // can show. The idle third engine must have it too.
    for (auto* e : engines) EXPECT_GE(e->waterLeft, 3) << "twice the trip's water, less what is in use";
    Frames(30);
    EXPECT_EQ(fire->firefightersAssigned(), 3) << "up to four engines at a priority fire";
    ASSERT_GE(Until([&] { return !fire->isBurning(); }), 0);
    // The counts are read two frames after the fire is out, to give the engines time to let go of
    // it.
    Frames(2);
    EXPECT_EQ(fire->firefightersAssigned(), 0);
    EXPECT_EQ(fire->extinguishingCars(), 0);
}

// One way for a job to disappear. The two steps are plain function pointers, so the lambdas in the
// table cannot capture anything and get the test and the houses as arguments.
struct VanishCase {
    const char* name;
    const char* building;
    void (*start)(IncidentStatesTest&, std::vector<Game::HouseSlot*>&);
    void (*vanish)(std::vector<Game::HouseSlot*>&);
};

class VanishingTargets : public IncidentStatesTest, public ::testing::WithParamInterface<VanishCase> {};

TEST_P(VanishingTargets, TheCarGoesHomeAndTheCountsGoBack) {
    const VanishCase& c = GetParam();
    Road();
    Managers();
    auto houses = HousesOf(*Houses(2));
    c.start(*this, houses);
    // Asking for the base class lets one test body serve both fire engines and builders.
    auto* car = CarOf<Game::ServiceCar>(Station("s", c.building, 6));
    ASSERT_NE(car, nullptr);
    ASSERT_GE(Until([&] { return StateOf(car) != "CarStateRest"; }), 0);
    // The reference turns null when its object is destroyed, so the counts below are read only if
    // the house outlived the vanishing. A raw pointer could not tell.
    const engine::Ref<Game::BurningHouseLogic> target(FireOf(houses[0]));
    c.vanish(houses);
    Frames(2);
    if (Game::BurningHouseLogic* house = target.Get()) {
        EXPECT_EQ(house->firefightersAssigned(), 0);
        EXPECT_EQ(house->buildersAssigned(), 0);
        EXPECT_EQ(house->extinguishingCars(), 0);
    }
    ASSERT_GE(Until([&] { return StateOf(car) == "CarStateRest"; }), 0) << "home again";
}

// The last argument turns the case name into part of the test name, so names must be unique and
// use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Incidents, VanishingTargets,
    ::testing::Values(
        VanishCase{"FirePutOutBySomeoneElse", "b1", [](IncidentStatesTest& t, auto& h) { t.SetOnFire(h[0]); },
                   [](auto& h) { h[0]->template GetComponent<Game::BurningHouseLogic>()->StopBurning(); }},
        VanishCase{"RuinRebuiltBySomeoneElse", "b6",
                   [](IncidentStatesTest& t, auto& h) { t.BurnDown({h[0]}); },
                   [](auto& h) { h[0]->template GetComponent<Game::BurningHouseLogic>()->Rebuild(); }},
        VanishCase{"GridGone", "b1", [](IncidentStatesTest& t, auto& h) { t.SetOnFire(h[0]); },
                   [](auto& h) {
                       // The parameter h is generic here, so the call needs the template keyword
                       // to parse. Destroying the grid's object takes away more than the fire.
                       engine::Object::Destroy(
                           &h[0]->template GetComponent<Game::BurningHouseLogic>()->grid()->gameObject());
                   }}),
    [](const ::testing::TestParamInfo<VanishCase>& info) { return std::string(info.param.name); });

TEST_F(IncidentStatesTest, PoliceFreezeACrimeStopItAndItsCoinAppearsAtHeightOne) {
    Road();
    Managers();
    auto* police = CarOf<Game::PoliceCar>(Station("p", "b2", -6));
    ASSERT_NE(police, nullptr);
    Game::Crime* crime = Crimes()->SpawnCrime();
    ASSERT_NE(crime, nullptr);
    const engine::Ref<Game::Crime> ref(crime);
    // The crime may end while this polls, so the reference is tested before it is used.
    ASSERT_GE(Until([&] { return ref && ref->isFrozen(); }), 0);
    EXPECT_EQ(StateOf(police), "CarStateStopTheFight");
    // Copied while the crime is frozen, because the crime is gone when the coin's place is
    // compared with it.
    const engine::Vec3 at = crime->transform().position();
    ASSERT_GE(Until([&] { return !ref; }, 120), 0) << "stopped after the fight";
    EXPECT_EQ(Game::IncidentStats::Current().crimesStopped, 1);
    EXPECT_EQ(Game::IncidentStats::Current().roadsDamaged, 0) << "reached before its run ended";
    Game::Coin* coin = Game::ObjectTracker::GetAny<Game::Coin>();
    ASSERT_NE(coin, nullptr);
    EXPECT_FLOAT_EQ(coin->moneyValue(), 50) << "a big coin of the police station";
    EXPECT_NEAR(coin->transform().position().y, 1.0f, 1e-5f);
    EXPECT_NEAR(coin->transform().position().x, at.x, 0.05f);
    EXPECT_FALSE(police->target);
}

TEST_F(IncidentStatesTest, ACityWithoutStationsHasNoIncidentsAndLogsNothing) {
    Road();
    // With chances of 1, the missing stations must be what keeps the city quiet, not luck.
    Managers("[1]", "[1]");
    Houses(3);
    // Capturing starts after the setup, so only lines logged during the 600 frames count.
    engine::LogCapture log;
    Frames(600);
    EXPECT_EQ(Game::IncidentStats::Current().firesStarted, 0) << "no fire engine, no fire";
    EXPECT_EQ(Game::IncidentStats::Current().crimesStarted, 0) << "no police car, no crime";
    EXPECT_EQ(log.Count(engine::LogLevel::Error) + log.Count(engine::LogLevel::Warning), 0);
}

}  // namespace
