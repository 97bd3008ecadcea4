// Incidents end to end in the shipped gameplay scene, with a fire station, a police station and a
// factory built: a fire breaks out, a fire engine drives there and sprays it out, its coin is
// tapped through the input controller and pays its value; a house burns down and a builder truck
// rebuilds it; a crime damages a road, the police stop it and a builder repairs the road; the
// happiness falls meanwhile and recovers.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/Camera.h"
#include "game/city/BuildingSlot.h"
#include "game/city/HappinessCalculator.h"
#include "game/city/HouseSlot.h"
#include "game/core/DefaultEventBus.h"
#include "game/core/Events.h"
#include "game/core/ObjectTracker.h"
#include "game/core/Services.h"
#include "game/economy/AllBuildingsConfig.h"
#include "game/economy/Currency.h"
#include "game/economy/PlayerProgress.h"
#include "game/incidents/BuilderCar.h"
#include "game/incidents/BurningHouseLogic.h"
#include "game/incidents/Coin.h"
#include "game/incidents/Crime.h"
#include "game/incidents/CrimesManager.h"
#include "game/incidents/DamagedRoadsManager.h"
#include "game/incidents/FirefighterCar.h"
#include "game/incidents/FiresManager.h"
#include "game/incidents/IncidentStats.h"
#include "game/incidents/PoliceCar.h"
#include "game/input/CameraMover.h"
#include "game/persistence/IStorage.h"
#include "game/startup/GameTypes.h"
#include "game/traffic/Car.h"
#include "game/traffic/CarState.h"
#include "game/traffic/Crossroad.h"
#include "game/traffic/Parking.h"
#include "game/traffic/RoutingManager.h"
#include "tests/support/MemoryProgressStorage.h"
#include "tests/support/TestEngine.h"

namespace {

using MemoryStorage = testing_support::MemoryProgressStorage;

class GameplayIncidentsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::RegisterEngineTypes();
        Game::RegisterGameTypes();
    }
    void SetUp() override {
        Game::ObjectTracker::Clear();
        Game::IncidentStats::Reset();
        Game::Services::Set<Game::IEventBus>(&bus);
        Game::Services::Set<Game::IStorage>(&storage);
        Game::AllBuildingsConfig::LoadAndRegister();
        m_money = bus.Subscribe<Game::OnMoneyReceived>(
            [this](const Game::OnMoneyReceived& e) { received.push_back(e.moneyReceived); });
    }
    void TearDown() override {
        m_money->Unsubscribe();
        engine.Shutdown();
        Game::Services::Set<const Game::AllBuildingsConfig>(nullptr);
        Game::Services::Set<Game::IStorage>(nullptr);
        Game::Services::Set<Game::IEventBus>(nullptr);
        Game::ObjectTracker::Clear();
    }
    void Saved(const std::string& slotId, const std::string& buildingId, int powerLevel) {
        Game::SlotProgress& record = storage.progress->GetBuildingSlotProgress(slotId);
        record.buildingId = buildingId;
        record.sequence = 1;
        record.powerLevel = powerLevel;
        record.powerLevelMax = powerLevel;
    }
    void Frames(int n = 1) { engine.Frames(n, 1.0f / 60.0f); }
    template <class Condition>
    int Until(Condition condition, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return i;
            Frames();
        }
        return condition() ? limit : -1;
    }
    static int Happiness() {
        const Game::HappinessCalculator* calculator = nullptr;
        engine::SceneManager& scenes = engine::Engine::Get().scenes();
        for (int i = 0; i < scenes.sceneCount() && !calculator; ++i)
            for (engine::GameObject* root : scenes.GetSceneAt(i)->GetRootGameObjects())
                if (!calculator) calculator = root->GetComponentInChildren<Game::HappinessCalculator>();
        return calculator ? calculator->CalculateHappiness(Game::HappinessCalculator::GatherCounts()) : -1;
    }
    static Game::BuildingSlot* Slot(const std::string& id) {
        for (Game::BuildingSlot* slot : Game::ObjectTracker::Get<Game::BuildingSlot>())
            if (slot->slotId() == id) return slot;
        return nullptr;
    }
    static Game::Parking* ParkingOf(const std::string& id) {
        Game::BuildingSlot* slot = Slot(id);
        return slot ? slot->gameObject().GetComponentInChildren<Game::Parking>() : nullptr;
    }
    // The standing house nearest to a point.
    static Game::BurningHouseLogic* HouseNear(const engine::Vec3& at) {
        Game::BurningHouseLogic* best = nullptr;
        for (Game::BurningHouseLogic* house : Game::ObjectTracker::Get<Game::BurningHouseLogic>()) {
            if (!house->slot() || !house->slot()->hasHouse()) continue;
            if (!best || glm::distance(house->housePosition(), at) < glm::distance(best->housePosition(), at))
                best = house;
        }
        return best;
    }
    // A finger down and up at the screen point of a world position, after the camera looks at it.
    void TapAt(const engine::Vec3& world) {
        auto* mover = Game::ObjectTracker::GetAny<Game::CameraMover>();
        ASSERT_NE(mover, nullptr);
        mover->cameraMarker()->SetPosition({world.x, 0, world.z});
        Frames(2);
        const engine::Vec3 p = engine::Camera::main()->WorldToScreenPoint(world);
        engine::Touch touch;
        touch.fingerId = 5;
        touch.position = {p.x, p.y};
        touch.phase = engine::TouchPhase::Began;
        engine->input().pending().touches.push_back(touch);
        Frames();
        touch.phase = engine::TouchPhase::Ended;
        engine->input().pending().touches.push_back(touch);
        Frames();
    }

    testing_support::TestEngine engine{CITY_CONTENT_DIR};
    Game::DefaultEventBus bus{true};
    MemoryStorage storage;
    std::vector<float> received;

private:
    std::shared_ptr<Game::ISubscription> m_money;
};

TEST_F(GameplayIncidentsTest, FiresCrimesAndDamagedRoadsAreHandledAndPayThroughCoins) {
    Saved("A1", "b1", 10);  // fire station
    Saved("B1", "b2", 10);  // police station
    Saved("B3", "b6", 10);  // factory: a builder truck
    engine::LogCapture log;
    ASSERT_NE(engine->scenes().LoadScene("GameplayScene"), nullptr);
    Frames(2);
    ASSERT_GE(
        Until([] { return Game::ObjectTracker::GetAny<Game::RoutingManager>()->routingTablesReady(); }, 600),
        0);
    Game::FiresManager* fires = Game::ObjectTracker::GetAny<Game::FiresManager>();
    Game::CrimesManager* crimes = Game::ObjectTracker::GetAny<Game::CrimesManager>();
    Game::DamagedRoadsManager* roads = Game::ObjectTracker::GetAny<Game::DamagedRoadsManager>();
    ASSERT_TRUE(fires && crimes && roads);
    // Only the incidents this test makes.
    fires->StopAllFires();
    crimes->StopAllCrimes();
    Frames(60);
    ASSERT_EQ(Game::ObjectTracker::Count<Game::FirefighterCar>(), 1);
    ASSERT_EQ(Game::ObjectTracker::Count<Game::PoliceCar>(), 1);
    ASSERT_EQ(Game::ObjectTracker::Count<Game::BuilderCar>(), 1);
    const int calm = Happiness();

    // A fire next to the fire station: the engine drives there, sprays, the fire goes out.
    Game::BurningHouseLogic* house = HouseNear(Slot("A1")->transform().position());
    ASSERT_NE(house, nullptr);
    fires->SetOnFire(house->slot());
    ASSERT_TRUE(house->isBurning());
    auto* engineCar = Game::ObjectTracker::GetAny<Game::FirefighterCar>();
    ASSERT_GE(Until(
                  [&] {
                      return engineCar->state() &&
                             std::string(engineCar->state()->stateName()) == "CarStateExtinguish";
                  },
                  60 * 40),
              0);
    ASSERT_GE(Until([&] { return !house->isBurning(); }, 60 * 30), 0);
    EXPECT_FALSE(house->isBurnt());
    ASSERT_GE(Until([&] { return Game::ObjectTracker::GetAny<Game::Coin>() != nullptr; }, 120), 0);
    Game::Coin* coin = nullptr;
    for (Game::Coin* c : Game::ObjectTracker::Get<Game::Coin>())
        if (!c->gameObject().GetComponentInParent<Game::ServiceCar>()) coin = c;
    ASSERT_NE(coin, nullptr);
    const float value = coin->moneyValue();
    EXPECT_FLOAT_EQ(value, 50) << "a big coin of the first fire station";
    Frames(70);  // it appears after a second
    received.clear();
    TapAt(coin->transform().position());
    ASSERT_EQ(received.size(), 1u) << "the tap on the coin paid it";
    EXPECT_FLOAT_EQ(received[0], value);

    // With the fire engine gone, a fire burns its house down and the builder truck rebuilds it.
    Game::Parking* station = ParkingOf("A1");
    ASSERT_NE(station, nullptr);
    station->SetSize(0, false);
    ASSERT_GE(Until([] { return Game::ObjectTracker::Count<Game::FirefighterCar>() == 0; }, 60 * 60), 0);
    Game::BurningHouseLogic* ruin = HouseNear(Slot("B3")->transform().position());
    fires->SetOnFire(ruin->slot());
    ASSERT_GE(Until([&] { return ruin->isBurnt(); }, 60 * 90), 0);
    EXPECT_LT(Happiness(), calm) << "a ruin makes the city less happy";
    ASSERT_GE(Until([&] { return !ruin->isBurnt() && ruin->fireLevel() == 0; }, 60 * 240), 0)
        << "rebuilt by the builder truck";
    EXPECT_GE(Game::IncidentStats::Current().housesRebuilt, 1);

    // A crime on a road: it damages a segment, police stop it, the builder repairs the road.
    Game::Parking* police = ParkingOf("B1");
    police->SetSize(0, false);  // the police come only once the road is damaged
    ASSERT_GE(Until([] { return Game::ObjectTracker::Count<Game::PoliceCar>() == 0; }, 60 * 60), 0);
    // On a segment between two crossroads that lead on, so the crime moves on after its first damage.
    Game::RoutePoint spot;
    for (Game::Crossroad* a : Game::ObjectTracker::Get<Game::Crossroad>()) {
        if (a->connectionsCount() < 2 || spot.isRoad()) continue;
        for (const Game::DirectConnection& link : a->directConnections())
            if (Game::Crossroad* b = link.node.Get(); b && b->connectionsCount() >= 2 && !spot.isRoad())
                spot = Game::RoutePoint::OnRoad(a->position() + (b->position() - a->position()) * 0.3f, a, b);
    }
    Game::Crime* crime = crimes->SpawnCrimeAt(spot);
    ASSERT_NE(crime, nullptr);
    const engine::Ref<Game::Crime> crimeRef(crime);
    ASSERT_GE(Until([&] { return crimeRef && crimeRef->segmentsDestroyed() >= 1; }, 60 * 40), 0);
    EXPECT_GE(roads->DamagedRoads(), 1);
    EXPECT_LT(Happiness(), calm) << "a damaged road makes the city less happy";
    crime->ChangePoliceCarsReached(+1);  // held where it is until the police are back
    police->SetSize(1, false);
    ASSERT_GE(Until(
                  [] {
                      auto* car = Game::ObjectTracker::GetAny<Game::PoliceCar>();
                      return car && car->state() &&
                             std::string(car->state()->stateName()) == "CarStateStopTheFight";
                  },
                  60 * 60),
              0);
    ASSERT_GE(Until([&] { return !crimeRef; }, 60 * 10), 0);
    EXPECT_EQ(Game::IncidentStats::Current().crimesStopped, 1);
    ASSERT_GE(Until([&] { return roads->DamagedRoads() == 0; }, 60 * 120), 0) << "repaired by the builder";

    // Everything handled: the city is as happy as before.
    EXPECT_GE(Until([&] { return Happiness() == calm; }, 60 * 60), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

}  // namespace
