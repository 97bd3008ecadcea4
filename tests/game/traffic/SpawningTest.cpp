// Regular cars (spawned at entries, driving a random way without turning back, shrinking away
// before the last dead end) and parkings (one service car per place, sent away when places go).
#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/world/LineRenderer.h"
#include "game/core/ObjectTrackerExtensions.h"
#include "game/traffic/CarSpawner.h"
#include "game/traffic/Parking.h"
#include "game/traffic/ParkingVisual.h"
#include "game/traffic/RegularCar.h"
#include "game/traffic/ServiceCar.h"
#include "tests/game/traffic/TrafficFixture.h"

namespace {

using traffic_test::NodeSpec;
using traffic_test::TrafficFixture;

// Remembers the order in which cars were sent away.
std::vector<std::string> g_dismissed;

// Takes the service car's place in the test template and notes each dismissal before passing it
// on, so the order can be checked while the car still behaves as usual.
class RecordingServiceCar : public Game::ServiceCar {
public:
    void GoAndDieSomewhere() override {
        // An entry is the object's name and the base x in rounded hundredths: a base x of 0.53
        // gives "Service 53".
        g_dismissed.push_back(gameObject().name() + " " + std::to_string(std::lround(basePosition.x * 100)));
        ServiceCar::GoAndDieSomewhere();
    }
    // Naming the base brings in its reflected fields, so the template can set m_spawnTime on this
    // type.
    static void Reflect(engine::TypeBuilder<RecordingServiceCar>& t) { t.Base<Game::ServiceCar>(); }
};

class SpawningTest : public TrafficFixture {
protected:
    static void SetUpTestSuite() {
        TrafficFixture::SetUpTestSuite();
        // The name must match the type used in the service template below, and it has to be
        // registered before that template is loaded. ParkingTest inherits this step and runs it
        // for its own suite too.
        engine::TypeRegistry::RegisterComponent<RecordingServiceCar>("RecordingServiceCar");
    }
    void SetUp() override {
        TrafficFixture::SetUp();
        // The list is global and outlives a test, so entries from an earlier one would spoil the
        // counts.
        g_dismissed.clear();
        // The timings below rest on these values: speed 3 and half a second to grow or shrink. The
        // m_car value 2 points to the Car component by its id.
        content.Write("templates/Cars/Regular.json", R"({"objects":[{"id":1,"name":"Regular","components":[
            {"type":"Car","id":2,"fields":{"m_speed":3}},{"type":"RegularCar","fields":{"m_car":2,"m_spawnTime":0.5}}]}]})");
        content.Write("templates/Cars/Service.json", R"({"objects":[{"id":1,"name":"Service","components":[
            {"type":"Car"},{"type":"RecordingServiceCar","fields":{"m_spawnTime":0.5}}]}]})");
    }
    // A cross with four arms: every arm's end is a dead end.
    std::map<std::string, Game::RoadNode*> Cross() {
        auto n = Network({{"O", 0, 0, {"N", "E", "S", "W"}, true},
                          {"N", 0, 6, {}, true},
                          {"E", 6, 0, {}, true},
                          {"S", 0, -6, {}, true},
                          {"W", -6, 0, {}, true}});
        // EXPECT and not ASSERT, because a fatal assertion can stand only in a function returning
        // void.
        EXPECT_GE(FramesUntilRoutingReady(), 0);
        return n;
    }
    // The default interval of 100 seconds keeps timed spawning out of the way, so tests see the
    // initial cars and those they ask for.
    Game::CarSpawner* Spawner(int maxCars = 8, const std::string& interval = "[100,100]") {
        return SpawnOne<Game::CarSpawner>(
            "CarSpawner", R"({"m_carPrefabs":["Cars/Regular"],"m_maxCarsCount":)" + std::to_string(maxCars) +
                              R"(,"m_randomSpawnInterval":)" + interval + "}");
    }
    static std::vector<Game::RegularCar*> RegularCars() {
        // Callers take the last entry as the car just spawned, so they rely on the tracker listing
        // in order of arrival.
        return Game::ObjectTracker::Get<Game::RegularCar>().ToList();
    }
};

TEST_F(SpawningTest, TheFirstFrameEndsWithOneCarMoreThanOpenSlotsAtFullSize) {
    Cross();
    for (const char* id : {"s1", "s2", "s3"})
        SpawnOne<Game::BuildingSlot>(
            "BuildingSlot", std::string(R"({"m_slotId":")") + id + R"(","m_isUnlockedByDefault":true})");
    SpawnOne<Game::BuildingSlot>("BuildingSlot", R"({"m_slotId":"closed"})");
    // Three open slots and one more make 4; the closed slot does not count.
    EXPECT_EQ(Game::CarSpawner::GetInitialCarsNumber(), 4);
    Spawner(2);
    // Creating the spawner makes no car; the initial ones come with the first frame.
    EXPECT_TRUE(RegularCars().empty());
    Frames();
    const auto cars = RegularCars();
    ASSERT_EQ(cars.size(), 4u) << "the initial cars are not capped";
    for (Game::RegularCar* car : cars) {
        EXPECT_EQ(car->transform().localScale(), engine::Vec3(1));
        EXPECT_TRUE(car->car()->isMoving());
    }
}

TEST_F(SpawningTest, ARandomWayStartsAtAnEntryNeverTurnsBackAndEndsAtAnother) {
    // A loop with two tails: ways may circle but never turn round.
    auto n = Network({{"T1", -4, 0, {"A"}, true},
                      {"A", 0, 0, {"B", "C"}, true},
                      {"B", 3, 3, {"D"}, true},
                      {"C", 3, -3, {"D"}, true},
                      {"D", 6, 0, {"T2"}, true},
                      {"T2", 10, 0, {}, true}});
    ASSERT_GE(FramesUntilRoutingReady(), 0);
    Game::CarSpawner* spawner = Spawner();
    Frames();
    for (int i = 0; i < 40; ++i) {
        spawner->SpawnNewCar(true);
        Game::RegularCar* car = RegularCars().back();
        const auto& path = car->car()->path();
        ASSERT_GE(path.size(), 2u);
        EXPECT_TRUE(path.front().crossroad1->isDeadlock());
        EXPECT_TRUE(path.back().crossroad1->isDeadlock());
        // No frame runs between spawning and this check, so the car has not yet moved from its
        // first point.
        EXPECT_EQ(car->car()->position(), path.front().position);
        for (size_t k = 0; k + 1 < path.size(); ++k) {
            // Looking in one node's links is enough, because links are made symmetric when the
            // network is created.
            const auto& links = path[k].crossroad1->node()->links();
            EXPECT_NE(std::find(links.begin(), links.end(),
                                engine::Ref<Game::RoadNode>(path[k + 1].crossroad1->node())),
                      links.end())
                << "consecutive points are neighbours";
            // Turning back would show as the same crossroad two points apart. Other repeats are
            // allowed, since a way may go round the loop.
            if (k + 2 < path.size()) {
                EXPECT_NE(path[k].crossroad1, path[k + 2].crossroad1) << "no U-turn";
            }
        }
        engine::Object::Destroy(&car->gameObject());
    }
}

TEST_F(SpawningTest, ACarShrinksAwayJustBeforeItsLastDeadEnd) {
    auto n = Cross();
    Game::CarSpawner* spawner = Spawner();
    Frames();
    spawner->SpawnNewCar(false);
    Game::RegularCar* car = RegularCars().back();
    EXPECT_EQ(car->transform().localScale(), engine::Vec3(0)) << "grows in";
    // 31 frames are just over the half second of growing in.
    Frames(31);
    EXPECT_NEAR(car->transform().localScale().x, 1.0f, 1e-3f);
    // The reference becomes empty when the car is destroyed, which the bare pointer could not
    // tell. The end point is copied for the same reason.
    const engine::Ref<Game::RegularCar> ref(car);
    const engine::Vec3 end = car->car()->path().back().position;
    // 12 units at 3 a second; the shrink starts 0.55 s before the end.
    int framesUntilShrink = 0;
    // The whole way takes about 4 seconds, or 240 frames; the limit of 600 ends the loop if the
    // car never starts to shrink.
    while (ref && !ref->willBeDestroyed() && framesUntilShrink < 600) {
        Frames();
        ++framesUntilShrink;
    }
    ASSERT_TRUE(ref);
    // 0.55 seconds at speed 3 is 1.65 units. The tolerance is slightly more than the 0.05 driven
    // in one frame.
    EXPECT_NEAR(glm::distance(ref->car()->position(), end), 0.55f * 3, 0.06f);
    Frames(40);
    EXPECT_FALSE(ref) << "destroyed once the shrink completes";
}

TEST_F(SpawningTest, WithoutEntriesEveryCarIsReportedAndVanishesAtOnce) {
    // A triangle has no dead end.
    Network({{"A", 0, 0, {"B", "C"}, true}, {"B", 4, 0, {"C"}, true}, {"C", 2, 3, {}, true}});
    ASSERT_GE(FramesUntilRoutingReady(), 0);
    engine::LogCapture log;
    Spawner();
    Frames();
    // With no slots there is one initial car, hence one message.
    EXPECT_EQ(log.Count("No entries to the city!"), 1);
    Frames(2);
    EXPECT_EQ(Game::ObjectTracker::Count<Game::RegularCar>(), 0);
}

TEST_F(SpawningTest, NewCarsComeEveryIntervalUpToTheCap) {
    Cross();
    Spawner(3, "[0.5,0.5]");
    int most = 0;
    // 600 frames are 10 seconds, or twenty intervals, while a car needs about 4 seconds for its
    // way. Without the cap there would be more than three at once.
    for (int i = 0; i < 600; ++i) {
        Frames();
        // The highest count is kept and not the last one, because cars leave and are replaced all
        // the time.
        most = std::max(most, Game::ObjectTracker::Count<Game::RegularCar>());
    }
    EXPECT_EQ(most, 3);
}

class ParkingTest : public SpawningTest {
protected:
    void SetUp() override {
        SpawningTest::SetUp();
        // One, two and three cars in the three evolutions.
        for (int i = 0; i < 3; ++i) evolutionConfig.evolutions[static_cast<size_t>(i)].carsCount = i + 1;
        withCars.buildingId = "b1";
        // The template can be loaded only after the base set-up has written its file.
        withCars.carPrefab.value = engine::Engine::Get().resources().LoadTemplate("Cars/Service");
        noCars.buildingId = "b2";
        // The list holds pointers to the two configs, which is why they are members of the fixture
        // and not locals here.
        buildings.buildings = {{&withCars}, {&noCars}};
    }
    Game::Parking* ParkingFor(const std::string& slotId) {
        // The ids tie the parts together: the parking finds its visual by 4 and its slot by 1, and
        // the visual its line by 3. The line starts at x -0.8 in local space and grows by 0.5 for
        // each place.
        auto roots =
            Spawn(R"({"objects":[{"id":1,"name":"Slot","components":[{"type":"BuildingSlot","fields":{
            "m_slotId":")" +
                  slotId + R"(","m_isUnlockedByDefault":true}}],
            "children":[{"id":2,"name":"Parking","position":[0,0,2],"components":[
              {"type":"LineRenderer","id":3,"fields":{"m_useWorldSpace":false,"m_positions":[[-0.8,0,0],[-0.8,0,0]]}},
              {"type":"ParkingVisual","id":4,"fields":{"m_renderer":3,"m_placeWidth":0.5,"m_showDelay":0}},
              {"type":"Parking","fields":{"m_visual":4,"m_buildingSlot":1}}]}]}]})");
        return roots.front()->GetComponentInChildren<Game::Parking>();
    }
    void Level(const std::string& slotId, const std::string& building, int powerLevel) {
        // The record is filled in before the post, so whoever reacts to the change reads the new
        // level. Tests that want the start-up path set the record before ParkingFor and post
        // nothing.
        Record(slotId).buildingId = building;
        Record(slotId).sequence = 1;
        Record(slotId).powerLevel = powerLevel;
        Post(slotId);
    }

    Game::BuildingConfig withCars, noCars;
};

TEST_F(ParkingTest, StartUpFillsEveryPlaceAtOnceAndLostPlacesSendTheLastCarsAway) {
    Cross();
    Spawner();
    Record("p").buildingId = "b1";
    Record("p").sequence = 1;
    Record("p").powerLevel = 31;  // third evolution: three places
    Game::Parking* parking = ParkingFor("p");
    Frames();
    ASSERT_EQ(parking->size(), 3);
    ASSERT_EQ(parking->cars().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        Game::Car* car = parking->cars()[static_cast<size_t>(i)].Get();
        EXPECT_NEAR(glm::distance(car->position(), parking->PlacePosition(i)), 0, 1e-4f);
        auto* service = car->GetComponent<Game::ServiceCar>();
        EXPECT_EQ(service->parking.Get(), parking);
        EXPECT_EQ(service->buildingType, "b1");
        EXPECT_EQ(car->transform().localScale(), engine::Vec3(1)) << "start-up cars appear at full size";
    }
    const auto* line = parking->gameObject().GetComponent<engine::LineRenderer>();
    // Three places of 0.5 each add 1.5 to the line's start.
    EXPECT_NEAR(line->GetPosition(1).x, -0.8f + 1.5f, 1e-4f);

    Level("p", "b1", 1);  // back to one place
    // No frame is stepped after the change, so the parking drops the cars within the post itself.
    EXPECT_EQ(parking->cars().size(), 1u);
    ASSERT_EQ(g_dismissed.size(), 2u);
    EXPECT_EQ(g_dismissed[0], "Service 53") << "the last place goes first";
    EXPECT_EQ(g_dismissed[1], "Service 0");
    // A dismissed car drives to a dead end of the cross (6 units at speed 2) and shrinks away there.
    for (int i = 0; i < 600 && Game::ObjectTracker::Count<Game::ServiceCar>() > 1; ++i) Frames();
    EXPECT_EQ(Game::ObjectTracker::Count<Game::ServiceCar>(), 1) << "dismissed cars leave the city";

    Level("p", "b1", 31);
    Frames(6);  // 0.1 s: still waiting
    EXPECT_EQ(parking->cars().size(), 1u);
    // 18 frames, or 0.3 seconds, after the change the first new car is there, but it has not had
    // its half second to grow. The 60 frames that follow bring the next one.
    Frames(12);
    EXPECT_EQ(parking->cars().size(), 2u);
    EXPECT_LT(parking->cars()[1]->transform().localScale().x, 0.9f) << "new cars grow in";
    Frames(60);
    EXPECT_EQ(parking->cars().size(), 3u) << "one car a second";
}

TEST_F(ParkingTest, PlacesWithoutCarsForBuildingsWithoutATemplateOrWithoutSpawner) {
    struct Case {
        const char* name;
        const char* building;
        bool spawner;
        int places;
    };
    // Power level 16 gives the second evolution and so two places. They exist even when no car can
    // be made; an unknown building gives none at all.
    const Case cases[] = {{"no car template", "b2", true, 2},
                          {"no spawner", "b1", false, 2},
                          {"unknown building", "b9", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.spawner) Spawner();
        // Slots of earlier cases stay in the world, so each case needs an id of its own.
        const std::string id = std::string("slot ") + c.name;
        Record(id).buildingId = c.building;
        Record(id).sequence = 1;
        Record(id).powerLevel = 16;
        Game::Parking* parking = ParkingFor(id);
        // Two seconds is longer than the delay before a first new car, so an empty list means that
        // none is coming.
        Frames(120);
        EXPECT_EQ(parking->size(), c.places);
        EXPECT_TRUE(parking->cars().empty());
        auto* visual = parking->gameObject().GetComponent<Game::ParkingVisual>();
        ASSERT_NE(visual, nullptr);
        EXPECT_EQ(visual->size(), c.places);
        // The spawner is removed after each case, or the one without a spawner would find that of
        // the case before.
        if (Game::CarSpawner* s = Game::ObjectTracker::GetAny<Game::CarSpawner>())
            engine::Object::Destroy(&s->gameObject());
        Frames();
    }
}

TEST_F(ParkingTest, ACarDestroyedElsewhereIsReplacedOnTheNextChange) {
    Cross();
    Spawner();
    Record("p").buildingId = "b1";
    Record("p").sequence = 1;
    Record("p").powerLevel = 16;
    Game::Parking* parking = ParkingFor("p");
    Frames();
    ASSERT_EQ(parking->cars().size(), 2u);
    engine::Object::Destroy(&parking->cars()[0]->gameObject());
    Frames();
    // Two cars are due: one for the car destroyed and one for the third place. At one a second
    // after a short delay, both have come within 90 frames.
    Level("p", "b1", 31);
    Frames(90);
    EXPECT_EQ(parking->cars().size(), 3u);
    // A reference to a destroyed car tests false, so this shows that the dead entry was dropped
    // and not merely counted.
    for (const auto& car : parking->cars()) EXPECT_TRUE(car);
}

TEST_F(ParkingTest, CarsOfADestroyedParkingLoseTheirHomeAndLeaveTheCity) {
    Cross();
    Spawner();
    Record("p").buildingId = "b1";
    Record("p").sequence = 1;
    Record("p").powerLevel = 16;
    Game::Parking* parking = ParkingFor("p");
    Frames();
    ASSERT_EQ(parking->cars().size(), 2u);
    // The reference is copied because the parking, and its list with it, is about to go.
    const engine::Ref<Game::Car> car = parking->cars()[0];
    // The parking is a child of its slot, so the slot is destroyed and takes the parking with it.
    engine::Object::Destroy(parking->gameObject().transform().parent()
                                ? &parking->gameObject().transform().parent()->gameObject()
                                : &parking->gameObject());
    Frames(2);
    // The car outlives its parking and has to notice the lost home by itself.
    ASSERT_TRUE(car);
    EXPECT_FALSE(car->GetComponent<Game::ServiceCar>()->parking);
    // Without a home the car drives to a dead end and shrinks away there.
    for (int i = 0; i < 600 && car; ++i) Frames();
    EXPECT_FALSE(car);
}

}  // namespace
