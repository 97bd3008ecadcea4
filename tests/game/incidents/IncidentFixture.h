/*
 * Builds a small city out of JSON text and reads back what happens in it. SetUp writes the
 * templates and registers the buildings; the test then calls the builders it needs, such as
 * Road(), Houses(), Managers() and Station(), and runs frames. The templates refer to each other
 * by path and, inside one template, by id, so a path or an id changed in one place must be changed
 * in the others. Time ranges mostly have equal ends, which takes the chance out of them. Money
 * paid anywhere on the bus adds up in moneyReceived.
 */
#pragma once
// A small city with incidents for tests: a straight road with dead ends at both ends, a row of
// houses beside it that a building keeps standing, the incident managers (no random incidents
// unless a test asks), parkings that make each kind of service car, and quick templates for coins,
// damaged roads and crimes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/scene/Template.h"
#include "game/city/HouseGrid.h"
#include "game/city/HouseSlot.h"
#include "game/city/HousesStateUpdater.h"
#include "game/feedback/FeedbackTypes.h"
#include "game/incidents/BurningGridLogic.h"
#include "game/incidents/BurningHouseLogic.h"
#include "game/incidents/Coin.h"
#include "game/incidents/CoinSpawner.h"
#include "game/incidents/CrimesManager.h"
#include "game/incidents/DamagedRoadsManager.h"
#include "game/incidents/FiresManager.h"
#include "game/incidents/IncidentStats.h"
#include "game/incidents/IncidentTypes.h"
#include "game/input/InputTypes.h"
#include "game/traffic/CarSpawner.h"
#include "game/traffic/CarState.h"
#include "game/traffic/Parking.h"
#include "game/traffic/ServiceCar.h"
#include "tests/game/traffic/TrafficFixture.h"

namespace incidents_test {

// Adds incidents to the traffic fixture, which supplies the engine, the content folder, the bus
// and the configs used here. Nothing is placed in the scene by SetUp itself, so a test pays only
// for the parts it builds. Fires(), Crimes(), Damage() and Spawner() look their object up in the
// tracker and need Managers() to have run.
class IncidentFixture : public traffic_test::TrafficFixture {
protected:
    // This hides the base class's static function of the same name, so that one has to be called
    // by hand. The types must be registered before a template can name them by text, as in
    // "type":"Coin".
    static void SetUpTestSuite() {
        TrafficFixture::SetUpTestSuite();
        Game::RegisterFeedbackTypes();
        Game::RegisterInputTypes();
        Game::RegisterIncidentTypes();
    }

    void SetUp() override {
        TrafficFixture::SetUp();
        // The counters are shared by the whole process, so without this a test would start with
        // the counts of the one before.
        Game::IncidentStats::Reset();
        // Adds up every payment, whatever its source. The handler holds a pointer to this fixture,
        // so TearDown ends the subscription before the rest is taken apart.
        m_money = bus.Subscribe<Game::OnMoneyReceived>(
            [this](const Game::OnMoneyReceived& e) { moneyReceived += e.moneyReceived; });
        // The click event names id 1 and OnCoinClicked, so a tap reaches the coin on the same
        // object. The animation is id 2, the Visual child, whose 0.5 s disappearance is the time a
        // collected coin takes to go.
        content.Write("templates/Coins/Coin.json", R"({"objects":[{"id":1,"name":"Coin","components":[
            {"type":"Coin","fields":{"m_animation":2,"m_messagePrefab":"UI/Message"}},
            {"type":"InputButtonMarker","fields":{"m_onClickEvent":[{"target":1,"component":"Coin","method":"OnCoinClicked"}]}}],
            "children":[{"id":2,"name":"Visual","components":[{"type":"GameplayIndicator","fields":{
              "m_doRotate":false,"m_doBounce":false,"m_disappearanceDuration":0.5}}]}]}]})");
        content.Write("templates/UI/Message.json", R"({"objects":[{"id":1,"name":"Message","components":[
            {"type":"WorldSpaceTextMessagePopup","fields":{"m_text":2}},{"type":"Text","id":2}]}]})");
        // A fire grows a level in 1 s, up to 3, and a spread step comes each second and succeeds
        // for certain. Tests count their frames against these times, so changing one shifts their
        // checks.
        content.Write("templates/Houses/Slot.json", R"({"objects":[{"id":1,"name":"House","components":[
            {"type":"HouseSlot"},{"type":"BurningHouseLogic","fields":{"m_maxFireLevel":3,
              "m_timeToIncrease":[1,1],"m_timeToDestroy":[2,2],"m_timeToExtinguish":[1,1],"m_timeToSpread":[1,1],
              "m_probabilityToSpread":1,"m_immunityTime":5}}],
            "children":[{"name":"Model","components":[{"type":"MeshShape","fields":{"m_primitives":[
              {"kind":"box","center":[0,0.5,0],"size":[0.8,1,0.8]}]}}]}]}]})");
        // The grid content below refers to this config as Houses/Small, the path without the
        // resources folder and the extension.
        content.Write(
            "resources/Houses/Small.json",
            R"({"type":"HouseConfig","fields":{"blockSize":{"x":1,"y":1,"z":1},"visuals":[{"level":1}]}})");
        content.Write(
            "resources/Grids/Town.json",
            R"({"type":"HouseGridContent","fields":{"allowedConfigs":[{"config":"Houses/Small"}]}})");
        content.Write("templates/Roads/Damage.json", R"({"objects":[{"id":1,"name":"Damage","components":[
            {"type":"LineRenderer"},{"type":"DamagedRoad","fields":{"m_showSpeed":4,"m_marker":2}}],
            "children":[{"id":2,"name":"Marker"}]}]})");
        // The wait takes 1 s and the destruction 2 s, with at most one segment destroyed, so a
        // crime runs its course within a few seconds.
        content.Write("templates/Crimes/Crime.json", R"({"objects":[{"id":1,"name":"Crime","components":[
            {"type":"Crime","fields":{"m_minSpeed":1,"m_maxSegmentsToDestroy":1,"m_waitTime":[1,1],
              "m_destroyTime":[2,2]}}]}]})");
        WriteCar("Fire", "FirefighterCar", R"("m_maxFiresPerMission":2,"m_range":-1)");
        WriteCar("Police", "PoliceCar", R"("m_range":1,"m_timeToStopTheCrime":[1,1])");
        // The coin marker is id 3, which is the Roof child that WriteCar gives to every car.
        WriteCar(
            "Builder", "BuilderCar",
            R"("m_maxBuildingsPerMission":2,"m_randomBuildTime":[1,1],"m_coinPrefab":"Coins/Coin","m_coinMarker":3)");
        WriteCar("Van", "DeliveryCar",
                 R"("m_stayAtDestinationTime":0.5,"m_coinPrefab":"Coins/Coin","m_coinMarker":3)");
        // One car per place in every evolution.
        for (Game::Evolution& e : evolutionConfig.evolutions) e.carsCount = 1;
        // AddBuilding loads the car template at once, so the cars must have been written by now.
        // Station() later picks a car by these building ids.
        AddBuilding("b1", "Cars/Fire");
        AddBuilding("b2", "Cars/Police");
        AddBuilding("b6", "Cars/Builder");
        AddBuilding("b7", "Cars/Van");
    }
    void TearDown() override {
        // The pointer is still null if SetUp stopped before subscribing.
        if (m_money) m_money->Unsubscribe();
        TrafficFixture::TearDown();
    }

    // The extra fields are pasted in after a comma, so they must be at least one "name":value
    // pair, without braces around them. Every car gets the same speed, a short spawn time and a
    // Roof child at id 3.
    void WriteCar(const std::string& name, const std::string& kind, const std::string& fields) {
        content.Write("templates/Cars/" + name + ".json",
                      R"({"objects":[{"id":1,"name":")" + name +
                          R"(","components":[{"type":"Car","fields":{"m_speed":4}},
            {"type":")" + kind +
                          R"(","fields":{"m_spawnTime":0.1,"m_randomWaitTimeInterval":[0.5,0.5],)" + fields +
                          R"(}}],"children":[{"id":3,"name":"Roof","position":[0,0.4,0]}]}]})");
    }
    // The building list gets a plain pointer, while m_configs owns the object. The pointer is
    // taken before the move and stays good as the vector grows, since only the unique_ptr is
    // moved, not the config.
    void AddBuilding(const std::string& id, const std::string& car) {
        auto config = std::make_unique<Game::BuildingConfig>();
        config->buildingId = id;
        config->carPrefab.value = engine::Engine::Get().resources().LoadTemplate(car);
        buildings.buildings.push_back({config.get()});
        m_configs.push_back(std::move(config));
    }

    // W -- A -- B -- C -- E along z = 0, every node built; W and E are dead ends.
    std::map<std::string, Game::RoadNode*> Road() {
        // Each row holds a name, x, z, the nodes it links to and whether it is built. A link is
        // written once, from west to east, so E has none of its own.
        auto n = Network({{"W", -8, 0, {"A"}, true},
                          {"A", -4, 0, {"B"}, true},
                          {"B", 0, 0, {"C"}, true},
                          {"C", 4, 0, {"E"}, true},
                          {"E", 8, 0, {}, true}});
        // Cars need routes, so the road isn't handed out until routing is ready; a negative result
        // means that it never became so.
        EXPECT_GE(FramesUntilRoutingReady(), 0);
        return n;
    }
    // Compares object names, such as "B" from Road(), and returns null when no crossroad has that
    // name.
    Game::Crossroad* Cross(const std::string& name) {
        for (Game::Crossroad* c : Game::ObjectTracker::Get<Game::Crossroad>())
            if (c->gameObject().name() == name) return c;
        return nullptr;
    }
    // A row of `cells` houses 1.5 north of the road, starting at x, kept standing by a building.
    Game::HouseGrid* Houses(int cells = 3, float x = -1.25f) {
        // The building and the slot spawned next are tied together by the id "town"; both must
        // exist for the row to be kept standing.
        Build("town", 5);
        SpawnOne<Game::BuildingSlot>("BuildingSlot", R"({"m_slotId":"town","m_isUnlockedByDefault":true})",
                                     "[0,0,6]");
        // The slot stands at z = 6 and the row at z = 1.5, so a radius of 50 covers the houses
        // with much to spare, even in a long row.
        evolutionConfig.initialInfluenceRadius = 50;
        auto* grid = SpawnOne<Game::HouseGrid>(
            "HouseGrid",
            R"({"m_content":"Grids/Town","m_houseSlotPrefab":"Houses/Slot","m_gridCellSize":[1.25,1.25],"m_gridSize":[)" +
                std::to_string(cells) + ",1]}",
            "[" + std::to_string(x) + ",0,1.5]");
        SpawnOne<Game::HousesStateUpdater>("HousesStateUpdater", "{}");
        // Gives the grid and the updater time to work before the houses are counted; callers can
        // then use the houses straight away.
        Frames(2);
        EXPECT_EQ(grid->HousesAmount(), cells);
        return grid;
    }
    // The incident managers; random incidents only with the given chances.
    void Managers(const std::string& fireChances = "[]", const std::string& crimeChances = "[]") {
        // Both arguments are pasted in as JSON arrays. The default "[]" leaves no chance for any
        // number of incidents, so fires and crimes come only when a test starts them. With chances
        // given, a try comes every second.
        Spawn(R"({"objects":[{"name":"Incidents","components":[
            {"type":"Currency"},
            {"type":"CoinSpawner","fields":{"m_coinPrefab":"Coins/Coin"}},
            {"type":"FiresManager","fields":{"m_newFireProbability":)" +
              fireChances + R"(,"m_newFireTime":[1,1],"m_carsMultiplier":1}},
            {"type":"DamagedRoadsManager","fields":{"m_damagedRoadPrefab":"Roads/Damage"}},
            {"type":"CrimesManager","fields":{"m_crimePrefab":"Crimes/Crime","m_newCrimeProbability":)" +
              crimeChances + R"(,"m_newCrimeTime":[1,1],"m_carsMultiplier":1}}]}]})");
        // No prefabs and a maximum of 0 keep ordinary traffic off the road, so only service cars
        // from a Station() drive there.
        SpawnOne<Game::CarSpawner>("CarSpawner", R"({"m_carPrefabs":[],"m_maxCarsCount":0})");
    }
    // A building of the type with its parking beside the road at x; returns the parking.
    Game::Parking* Station(const std::string& slotId, const std::string& buildingId, float x) {
        // The saved record is filled in before the slot is spawned, so the slot finds its building
        // when it starts.
        Game::SlotProgress& record = Record(slotId);
        record.buildingId = buildingId;
        record.sequence = 1;
        record.powerLevel = 1;
        record.powerLevelMax = 1;
        // The slot stands at z = -2 and the parking 1.2 further north, at z = -0.8, just south of
        // the road. The parking's reference to id 1 is the slot on the parent object.
        auto roots =
            Spawn(R"({"objects":[{"id":1,"name":"Slot )" + slotId + R"(","position":[)" + std::to_string(x) +
                  R"(,0,-2],"components":[{"type":"BuildingSlot","fields":{"m_slotId":")" + slotId +
                  R"(","m_isUnlockedByDefault":true}}],
            "children":[{"id":2,"name":"Parking","position":[0,0,1.2],"components":[
              {"type":"Parking","fields":{"m_buildingSlot":1}}]}]}]})");
        return roots.front()->GetComponentInChildren<Game::Parking>();
    }
    // Runs one frame first, so that the parking can make its car; a test that counts frames has to
    // allow for it. Returns null if there is no parking or no car, or if the first car lacks the
    // component asked for.
    template <class Kind>
    Kind* CarOf(Game::Parking* parking) {
        Frames();
        if (!parking || parking->cars().empty()) return nullptr;
        Game::Car* car = parking->cars().front().Get();
        return car ? car->template GetComponent<Kind>() : nullptr;
    }
    // A missing car and a car without a state both give "-", so a test can compare the text
    // without checking for null.
    static std::string StateOf(const Game::ServiceCar* car) {
        const Game::CarState* state = car ? car->state() : nullptr;
        return state ? state->stateName() : "-";
    }
    // Frames until the condition holds (at most `limit` frames); the frames it took, or -1.
    template <class Condition>
    int Until(Condition condition, int limit = 3600) {
        // The condition is tested before each frame, so one that holds already gives 0 and no time
        // passes. After the last frame it is tested once more: with a limit of 2 it can be called
        // 3 times. Callers assert that the result is at least 0 to catch a timeout.
        for (int i = 0; i < limit; ++i) {
            if (condition()) return i;
            Frames();
        }
        return condition() ? limit : -1;
    }
    // Passes null through, and also gives null for a slot without fire logic.
    static Game::BurningHouseLogic* FireOf(Game::HouseSlot* slot) {
        return slot ? slot->GetComponent<Game::BurningHouseLogic>() : nullptr;
    }
    // Copies the houses into a vector so that tests can pick them by index, such as houses[1] for
    // the middle of three.
    static std::vector<Game::HouseSlot*> HousesOf(const Game::HouseGrid& grid) {
        std::vector<Game::HouseSlot*> out;
        for (Game::HouseSlot* h : grid.AllHouses()) out.push_back(h);
        return out;
    }
    static Game::FiresManager* Fires() { return Game::ObjectTracker::GetAny<Game::FiresManager>(); }
    static Game::CrimesManager* Crimes() { return Game::ObjectTracker::GetAny<Game::CrimesManager>(); }
    static Game::DamagedRoadsManager* Damage() {
        return Game::ObjectTracker::GetAny<Game::DamagedRoadsManager>();
    }
    static Game::CoinSpawner* Spawner() { return Game::ObjectTracker::GetAny<Game::CoinSpawner>(); }

    // Never reset between payments, only by a test that wants to measure one coin on its own.
    float moneyReceived = 0;

private:
    std::shared_ptr<Game::ISubscription> m_money;
    // Keeps the configs alive for as long as the building list may point to them, which is until
    // the fixture itself is destroyed.
    std::vector<std::unique_ptr<Game::BuildingConfig>> m_configs;
};

}  // namespace incidents_test
