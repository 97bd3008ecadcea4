// Service cars' shared states: resting and looking for work, dismissed cars driving off (after the
// job in hand), delivery vans choosing houses that no incident touches (and that they can reach)
// and paying at home, and every service car passing over jobs on an island no road leads to.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <map>
#include <string>

#include "engine/platform/Log.h"
#include "game/incidents/BuilderCar.h"
#include "game/incidents/Crime.h"
#include "game/incidents/CrimesManager.h"
#include "game/incidents/DamagedRoad.h"
#include "game/incidents/DamagedRoadsManager.h"
#include "game/incidents/DeliveryCar.h"
#include "game/incidents/FirefighterCar.h"
#include "game/incidents/PoliceCar.h"
#include "game/traffic/CarStateRest.h"
#include "tests/game/incidents/IncidentFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

using incidents_test::IncidentFixture;

class ServiceCarTest : public IncidentFixture {
protected:
    // The cars' road W..E, and an island road X..Y with no way to it.
    std::map<std::string, Game::RoadNode*> RoadAndIsland() {
        auto n = Network({{"W", -8, 0, {"A"}, true},
                          {"A", -4, 0, {"B"}, true},
                          {"B", 0, 0, {"C"}, true},
                          {"C", 4, 0, {"E"}, true},
                          {"E", 8, 0, {}, true},
                          {"X", 40, 0, {"Y"}, true},
                          {"Y", 48, 0, {}, true}});
        EXPECT_GE(FramesUntilRoutingReady(), 0);
        return n;
    }
};

TEST_F(ServiceCarTest, ARestingCarLooksForWorkEveryRestAndSoonWhenAlmostReady) {
    Road();
    Managers();
    Game::Parking* parking = Station("v", "b7", 0);
    auto* van = CarOf<Game::DeliveryCar>(parking);
    ASSERT_NE(van, nullptr);
    auto* rest = dynamic_cast<Game::CarStateRest*>(van->state());
    ASSERT_NE(rest, nullptr) << "a new service car rests";
    // No houses: the van finds nothing, stays and rests again.
    Frames(60);
    EXPECT_EQ(StateOf(van), "CarStateRest");
    std::vector<Game::CarState*> states;
    van->gameObject().GetComponents(states);
    EXPECT_EQ(states.size(), 1u) << "exactly one state on the car";
    Game::ServiceCar* same = van;
    same->SetAlmostReady();
    EXPECT_LE(dynamic_cast<Game::CarStateRest*>(van->state())->timer(), 1.0f);
}

TEST_F(ServiceCarTest, IdleFireEnginesPoliceCarsAndBuildersLookForWorkWithoutMakingAState) {
    Road();
    Managers();
    auto* fireEngine = CarOf<Game::FirefighterCar>(Station("f", "b1", -4.0f));
    auto* police = CarOf<Game::PoliceCar>(Station("p", "b2", 0.0f));
    auto* builder = CarOf<Game::BuilderCar>(Station("w", "b6", 4.0f));
    ASSERT_TRUE(fireEngine && police && builder);
    Frames(120);
    const Game::ServiceCar* cars[] = {fireEngine, police, builder};
    std::vector<const Game::CarState*> rests;
    for (const Game::ServiceCar* car : cars) {
        ASSERT_EQ(StateOf(car), "CarStateRest");
        rests.push_back(car->state());
    }
    // Ten seconds: every car looks for work a few times and finds none.
    testing_support::StartCountingAllocations();
    Frames(600);
    EXPECT_EQ(testing_support::StopCountingAllocations(), 0) << "no state made only to be dropped";
    for (size_t i = 0; i < rests.size(); ++i) EXPECT_EQ(cars[i]->state(), rests[i]) << StateOf(cars[i]);
    // Work appears: the police car leaves for the crime at its next look.
    ASSERT_NE(Crimes()->SpawnCrime(), nullptr);
    EXPECT_GE(Until([&] { return StateOf(police) == "CarStateGoToTheCrimeLocation"; }, 600), 0);
}

TEST_F(ServiceCarTest, ADeliveryVanServesOnlyHousesNoIncidentTouchesAndIsPaidAtHome) {
    Road();
    Managers();
    Game::HouseGrid* quiet = Houses(2, -5.0f);
    Game::HouseGrid* burning = Houses(2, 3.0f);
    Fires()->SetOnFire(HousesOf(*burning)[0]);
    Game::Parking* parking = Station("v", "b7", 0);
    auto* van = CarOf<Game::DeliveryCar>(parking);
    ASSERT_NE(van, nullptr);
    Game::Car* car = van->GetComponent<Game::Car>();
    int deliveries = 0;
    std::string last = StateOf(van);
    for (int frame = 0; frame < 1800 && deliveries < 3; ++frame) {
        Frames();
        const std::string now = StateOf(van);
        if (now == "CarStateDeliver" && last != now) {
            ASSERT_TRUE(car->isMoving());
            const engine::Vec3 goal = car->path().back().position;
            EXPECT_LT(glm::distance(goal, quiet->transform().position()),
                      glm::distance(goal, burning->transform().position()))
                << "never to the burning grid";
            ++deliveries;
        }
        last = now;
    }
    EXPECT_EQ(deliveries, 3);
    ASSERT_GE(Until([&] { return StateOf(van) == "CarStateRest"; }), 0);
    EXPECT_FLOAT_EQ(moneyReceived, 25.0f * static_cast<float>(deliveries))
        << "one small coin per trade, paid at home";
}

TEST_F(ServiceCarTest, AVanWhoseHousesAreOutOfReachRestsWithoutMakingAStateUntilOneIsInReach) {
    // The only houses stand by the island.
    RoadAndIsland();
    Managers();
    Houses(2, 43.0f);
    auto* van = CarOf<Game::DeliveryCar>(Station("v", "b7", 0));
    ASSERT_NE(van, nullptr);
    Frames(120);
    ASSERT_EQ(StateOf(van), "CarStateRest");
    const Game::CarState* rest = van->state();
    // Ten seconds: the van looks several times and every house it draws is out of its reach.
    testing_support::StartCountingAllocations();
    Frames(600);
    EXPECT_EQ(testing_support::StopCountingAllocations(), 0) << "no state made only to be dropped";
    EXPECT_EQ(van->state(), rest);
    EXPECT_FALSE(van->GetComponent<Game::Car>()->isMoving());
    // Houses by its own road: the van sets out to them (the island's are still drawn, and passed).
    Game::HouseGrid* near = Houses(2, -5.0f);
    ASSERT_GE(Until([&] { return StateOf(van) == "CarStateDeliver"; }), 0);
    const engine::Vec3 goal = van->GetComponent<Game::Car>()->path().back().position;
    EXPECT_LT(glm::distance(goal, near->transform().position()), 3.0f);
}

TEST_F(ServiceCarTest, ServiceCarsPassOverJobsOnAnIslandNoRoadLeadsTo) {
    // Each job on the island would win the choice (least served, or first found); the cars' road
    // has no way to it.
    auto n = RoadAndIsland();
    Managers();
    Game::HouseSlot* island = HousesOf(*Houses(2, 43.0f))[0];
    Game::HouseSlot* near = HousesOf(*Houses(2, -5.0f))[0];
    Fires()->SetOnFire(island);
    Fires()->SetOnFire(near);
    FireOf(near)->ChangeFirefightersAssigned(+1);  // the island's fire is the less served
    Damage()->MarkAsDestroyed(X(n["X"]), X(n["Y"]));
    Damage()->MarkAsDestroyed(X(n["A"]), X(n["B"]));

    auto* fireEngine = CarOf<Game::FirefighterCar>(Station("f", "b1", -4.0f));
    auto* builder = CarOf<Game::BuilderCar>(Station("w", "b6", 4.0f));
    auto* police = CarOf<Game::PoliceCar>(Station("p", "b2", 0.0f));
    ASSERT_TRUE(fireEngine && builder && police);
    ASSERT_GE(Until([&] { return StateOf(fireEngine) == "CarStateGoToTheFire"; }, 600), 0)
        << StateOf(fireEngine);
    EXPECT_EQ(fireEngine->target.Get(), FireOf(near));
    ASSERT_GE(Until([&] { return StateOf(builder) == "CarStateGoToFixRoad"; }, 600), 0) << StateOf(builder);
    ASSERT_NE(builder->roadTarget.Get(), nullptr);
    EXPECT_EQ(builder->roadTarget->from(), X(n["A"]));
    // The only crime is on the island: the police car rests on, making no state only to drop it.
    ASSERT_EQ(StateOf(police), "CarStateRest");
    const Game::CarState* rest = police->state();
    ASSERT_NE(Crimes()->SpawnCrimeAt(Game::RoutePoint::OnRoad({44, 0, 0}, X(n["X"]), X(n["Y"]))), nullptr);
    Frames(90);  // a few looks for work
    EXPECT_EQ(police->state(), rest);
    const Game::Crime* crime = Crimes()->NextCrimeToStop(police->transform().position());
    ASSERT_NE(crime, nullptr) << "the crime still runs";
    EXPECT_EQ(crime->policeCarsAssigned(), 0);
}

TEST_F(ServiceCarTest, ADismissedCarLeavesForADeadEndButABusyOneFinishesItsJobFirst) {
    Road();
    Managers();
    Houses(2, -5.0f);
    Game::Parking* parking = Station("v", "b7", 0);
    auto* van = CarOf<Game::DeliveryCar>(parking);
    ASSERT_NE(van, nullptr);
    ASSERT_GE(Until([&] { return StateOf(van) == "CarStateDeliver"; }), 0);
    const engine::Ref<Game::DeliveryCar> ref(van);
    parking->SetSize(0, false);
    EXPECT_FALSE(van->parking);
    bool traded = false;
    ASSERT_GE(Until([&] {
                  traded = traded || StateOf(ref.Get()) == "CarStateTrade";
                  return !ref;
              }),
              0);
    EXPECT_TRUE(traded) << "the job in hand is done";
    EXPECT_FLOAT_EQ(moneyReceived, 0) << "it never came home";

    // A resting car drives off to a dead end at once and shrinks there.
    Game::SlotProgress& record = Record("v");
    record.powerLevel = 2;
    Post("v");
    ASSERT_GE(Until([&] { return !parking->cars().empty() && parking->cars()[0]; }), 0);
    auto* next = parking->cars()[0]->GetComponent<Game::DeliveryCar>();
    const engine::Ref<Game::DeliveryCar> second(next);
    parking->SetSize(0, false);
    Frames(2);
    EXPECT_EQ(StateOf(next), "CarStateGoAndDieSomewhere");
    ASSERT_GE(Until([&] { return !second; }), 0);
}

}  // namespace
