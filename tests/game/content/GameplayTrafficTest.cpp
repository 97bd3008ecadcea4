// Traffic in the shipped gameplay scene: the roads built from the start, a first building growing
// its street, the routing tables settling on what is built, parked service cars, and a regular car
// driving from one entry of the city to another.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/platform/Log.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/SceneManager.h"
#include "game/city/BuildingSlot.h"
#include "game/core/DefaultEventBus.h"
#include "game/core/Events.h"
#include "game/core/ObjectTracker.h"
#include "game/core/Services.h"
#include "game/economy/AllBuildingsConfig.h"
#include "game/economy/PlayerProgress.h"
#include "game/persistence/IStorage.h"
#include "game/startup/GameTypes.h"
#include "game/traffic/Car.h"
#include "game/traffic/CarSpawner.h"
#include "game/traffic/Crossroad.h"
#include "game/traffic/Parking.h"
#include "game/traffic/RegularCar.h"
#include "game/traffic/RoadConnection.h"
#include "game/traffic/RoadConnectionBuilder.h"
#include "game/traffic/RoadNode.h"
#include "game/traffic/RoutingManager.h"
#include "game/traffic/ServiceCar.h"
#include "tests/support/MemoryProgressStorage.h"
#include "tests/support/TestEngine.h"

namespace {

// Members are destroyed in reverse order, so the bus and the storage would go before the engine.
// TearDown therefore shuts the engine down by hand while both are still alive and registered.
class GameplayTrafficTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::RegisterEngineTypes();
        Game::RegisterGameTypes();
    }
    void SetUp() override {
        // The tracker is static and outlives a single test. Clearing it here and in TearDown keeps
        // lookups such as Node and GetAny from returning objects of another test's scene.
        Game::ObjectTracker::Clear();
        Game::Services::Set<Game::IEventBus>(&bus);
        Game::Services::Set<Game::IStorage>(&storage);
        // The config and the scene load after the bus and the storage are registered, so code that
        // asks Services for either during loading finds it.
        Game::AllBuildingsConfig::LoadAndRegister();
        ASSERT_NE(engine->scenes().LoadScene("GameplayScene"), nullptr);
        Frames(2);
    }
    void TearDown() override {
        engine.Shutdown();
        Game::Services::Set<const Game::AllBuildingsConfig>(nullptr);
        Game::Services::Set<Game::IStorage>(nullptr);
        Game::Services::Set<Game::IEventBus>(nullptr);
        Game::ObjectTracker::Clear();
    }
    void Frames(int n) { engine.Frames(n, 1.0f / 60.0f); }
    // Writes the progress record directly and then announces it, with no purchase involved. The
    // post comes last so that handlers read a finished record. The sequence is one past the last
    // used for that building, and powerLevelMax never drops below an earlier maximum.
    void Build(const std::string& slotId, const std::string& buildingId, int powerLevel) {
        Game::SlotProgress& record = storage.progress->GetBuildingSlotProgress(slotId);
        record.buildingId = buildingId;
        record.sequence = storage.progress->GetLastUsedBuildingSequenceNumber(buildingId) + 1;
        record.powerLevel = powerLevel;
        record.powerLevelMax = std::max(record.powerLevelMax, powerLevel);
        bus.Post(Game::OnBuildingSlotLevelChanged{slotId});
    }
    // Returns the first tracked node of that name, or nullptr. Callers that dereference the result
    // at once rely on the name being in the scene.
    static Game::RoadNode* Node(const std::string& name) {
        for (Game::RoadNode* node : Game::ObjectTracker::Get<Game::RoadNode>())
            if (node->gameObject().name() == name) return node;
        return nullptr;
    }
    static Game::RoadConnectionBuilder& Builder() {
        return *Game::ObjectTracker::GetAny<Game::RoadConnectionBuilder>();
    }
    static Game::RoutingManager& Routing() { return *Game::ObjectTracker::GetAny<Game::RoutingManager>(); }
    // Runs no frame when the tables are already ready. The default limit of 600 frames at 1/60 s
    // gives the routing ten simulated seconds, and the flag is read once more so the last frame
    // counts.
    bool SettleRouting(int limit = 600) {
        for (int i = 0; i < limit && !Routing().routingTablesReady(); ++i) Frames(1);
        return Routing().routingTablesReady();
    }
    // Every pair of crossroads the built roads join can route to each other.
    static void ExpectBuiltNetworkRoutes() {
        std::vector<Game::Crossroad*> built;
        // Crossroads without connections belong to streets not built yet and are left out. Each
        // remaining pair is checked in both directions, since a route from a to b does not prove
        // one back.
        for (Game::Crossroad* c : Game::ObjectTracker::Get<Game::Crossroad>())
            if (c->connectionsCount() > 0) built.push_back(c);
        for (Game::Crossroad* a : built)
            for (Game::Crossroad* b : built) {
                float d = 0;
                if (a == b) continue;
                EXPECT_TRUE(a->IsConnected(b, d))
                    << a->gameObject().name() << " -> " << b->gameObject().name();
            }
    }

    testing_support::TestEngine engine{CITY_CONTENT_DIR};
    // With true, an exception thrown by a handler leaves Post and fails the test instead of only
    // being logged.
    Game::DefaultEventBus bus{true};
    testing_support::MemoryProgressStorage storage;
};

TEST_F(GameplayTrafficTest, TheFirstStreetsAreBuiltAtStartAndTheirTablesSettle) {
    EXPECT_EQ(Builder().ConnectionsTotal(), 12);
    EXPECT_TRUE(Builder().NodesConnected(Node("A BL"), Node("A BML")));
    EXPECT_TRUE(Builder().NodesConnected(Node("Avenue W 1"), Node("Avenue W 0")));
    EXPECT_FALSE(Node("A BMR")->isConnected);
    ASSERT_TRUE(SettleRouting());
    ExpectBuiltNetworkRoutes();
    // Two open slots: three regular cars at the end of the first frame.
    EXPECT_EQ(Game::ObjectTracker::Count<Game::RegularCar>(), 3);
}

TEST_F(GameplayTrafficTest, AFirstBuildingGrowsItsStreetAndFillsItsParking) {
    ASSERT_TRUE(SettleRouting());
    // Capturing starts after the first settling, so the "UpdateRoutes finished" line counted below
    // belongs to the new building.
    engine::LogCapture log;
    Build("A1", "b1", 1);
    Game::RoadConnection* street = nullptr;
    // The connection can be looked up as soon as the event is posted, but no frame has run yet, so
    // it is still unbuilt. The 600 frames below give it ten simulated seconds to grow.
    ASSERT_TRUE(Builder().TryGetRoadConnection(Node("A BML"), Node("A BMR"), street));
    EXPECT_FALSE(street->isBuilt);
    Frames(600);
    EXPECT_TRUE(street->isBuilt);
    EXPECT_TRUE(Node("A BMR")->isConnected);
    EXPECT_GE(log.Count("UpdateRoutes finished"), 1) << "a built segment restarts the tables";
    ASSERT_TRUE(SettleRouting());
    ExpectBuiltNetworkRoutes();

    Game::Parking* parking = nullptr;
    for (Game::Parking* p : Game::ObjectTracker::Get<Game::Parking>())
        if (p->buildingSlot() && p->buildingSlot()->slotId() == "A1") parking = p;
    ASSERT_NE(parking, nullptr);
    EXPECT_EQ(parking->size(), 1);
    ASSERT_EQ(parking->cars().size(), 1u);
    Game::Car* fireEngine = parking->cars()[0].Get();
    EXPECT_EQ(fireEngine->GetComponent<Game::ServiceCar>()->buildingType, "b1");
    EXPECT_LT(glm::distance(fireEngine->position(), parking->PlacePosition(0)), 1e-3f);
    EXPECT_FALSE(fireEngine->isMoving()) << "it stands in its place";
    // From its place it can plan onto the streets.
    EXPECT_TRUE(fireEngine->GoToPoint(Game::Car::NearestRoad({0, 0, -13}).position));
}

TEST_F(GameplayTrafficTest, ARegularCarDrivesFromOneEntryToAnother) {
    ASSERT_TRUE(SettleRouting());
    Game::CarSpawner* spawner = Game::ObjectTracker::GetAny<Game::CarSpawner>();
    ASSERT_NE(spawner, nullptr);
    spawner->SpawnNewCar(false);
    // Cars spawned at the start are tracked as well, so this takes the last entry as the one just
    // spawned.
    Game::RegularCar* car = Game::ObjectTracker::Get<Game::RegularCar>().ToList().back();
    const auto& path = car->car()->path();
    ASSERT_GE(path.size(), 2u);
    ASSERT_TRUE(path.front().crossroad1->isDeadlock());
    ASSERT_TRUE(path.back().crossroad1->isDeadlock());
    // Copied by value because path refers to data of the car, which is gone by the time the
    // distance is checked.
    const engine::Vec3 end = path.back().position;
    const engine::Ref<Game::RegularCar> ref(car);
    float left = 0;
    // Allows 7200 frames, two simulated minutes, and stops early once the reference turns false
    // because the car was destroyed.
    for (int i = 0; i < 60 * 120 && ref; ++i) {
        // Measured before the frame runs, as the car may not exist after it. The value left at the
        // end is the distance at the start of the car's last frame.
        left = glm::distance(ref->car()->position(), end);
        Frames(1);
    }
    EXPECT_FALSE(ref) << "it left the city";
    EXPECT_LT(left, 3.0f) << "just before the entry it drove to";
}

}  // namespace
