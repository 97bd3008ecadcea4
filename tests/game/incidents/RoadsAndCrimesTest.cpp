// Damaged roads and crimes: the pair in either order, one builder per segment, a repair that
// retracts the whole segment after its pause, crimes that do not overlap at [0.3], damage exactly
// their limit and are given to three police cars at most; a crime or a damaged road that goes
// while a car drives to it.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/platform/Log.h"
#include "engine/world/LineRenderer.h"
#include "game/core/ObjectTracker.h"
#include "game/incidents/BuilderCar.h"
#include "game/incidents/CarStateGoToFixRoad.h"
#include "game/incidents/CarStateGoToTheCrimeLocation.h"
#include "game/incidents/Crime.h"
#include "game/incidents/DamagedRoad.h"
#include "game/incidents/PoliceCar.h"
#include "tests/game/incidents/IncidentFixture.h"

namespace {

using incidents_test::IncidentFixture;

// Checks how damaged segments and crimes are handed out, how long they last and what happens when
// they go early. Some tests play the car themselves by raising a target's assigned count and
// asking the manager for the next job, which gives exact control over the limits. Others let real
// cars or crimes run for many frames and watch the states and statistics. The road is laid before
// each test body, so a test only has to make its managers before it uses them.
class RoadsAndCrimesTest : public IncidentFixture {
protected:
    // The base setup must run first, since laying the road relies on the fixture being ready.
    void SetUp() override {
        IncidentFixture::SetUp();
        Road();
    }
};

TEST_F(RoadsAndCrimesTest, ASegmentIsTheSameInEitherOrderAndGoesToOneBuilderAtATime) {
    Managers();
    Game::DamagedRoadsManager* roads = Damage();
    // Three calls name only two different segments: B-A and A-B are the same one, so the count
    // below is 2.
    roads->MarkAsDestroyed(Cross("B"), Cross("A"));
    roads->MarkAsDestroyed(Cross("A"), Cross("B"));
    roads->MarkAsDestroyed(Cross("C"), Cross("E"));
    EXPECT_EQ(roads->DamagedRoads(), 2) << "damaging a damaged pair does nothing";
    EXPECT_TRUE(roads->IsDestroyed(Cross("A"), Cross("B")));
    EXPECT_TRUE(roads->IsDestroyed(Cross("B"), Cross("A")));
    EXPECT_FALSE(roads->IsDestroyed(Cross("B"), Cross("C")));
    Game::DamagedRoad* first = roads->NextRoadToFix({0, 0, 0});
    ASSERT_NE(first, nullptr);
    // Stands in for a builder taking the job. With one car assigned the segment is passed over, so
    // the next request must give the other one.
    first->ChangeCarsAssigned(+1);
    Game::DamagedRoad* second = roads->NextRoadToFix({0, 0, 0});
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    second->ChangeCarsAssigned(+1);
    EXPECT_EQ(roads->NextRoadToFix({0, 0, 0}), nullptr) << "a third builder gets none";
}

TEST_F(RoadsAndCrimesTest, AGrowingDamageCanBeRepairedWholeAndGoesAfterThePauseAndTheBuildTime) {
    Managers();
    Game::DamagedRoadsManager* roads = Damage();
    roads->MarkAsDestroyed(Cross("A"), Cross("B"));
    Game::DamagedRoad* road = roads->NextRoadToFix({0, 0, 0});
    // Ten frames at 4 units a second cover about 0.67 of the 4 units, so the repair starts on a
    // line that is far from complete.
    Frames(10);  // 4 units a second: still growing
    auto* line = road->GetComponent<engine::LineRenderer>();
    ASSERT_TRUE(road->isGrowing());
    // Takes the end near the builder and the repair time in seconds.
    road->Fix(Cross("B"), 1.0f);
    EXPECT_NEAR(glm::distance(line->GetPosition(0), line->GetPosition(1)), 4.0f, 1e-3f)
        << "the whole segment";
    EXPECT_NEAR(glm::distance(line->GetPosition(1), Cross("B")->position()), 0.002f, 1e-4f)
        << "the end near the builder moves";
    const engine::Ref<Game::DamagedRoad> ref(road);
    // 119 frames are just under the 2 s pause, so the segment must still be there and still count
    // as destroyed.
    Frames(119);
    EXPECT_TRUE(ref) << "2 s pause and 1 s of repair";
    EXPECT_TRUE(roads->IsDestroyed(Cross("A"), Cross("B")));
    // Together with the 119 frames before, this makes 189, a little past the 180 that pause and
    // repair take.
    Frames(70);
    EXPECT_FALSE(ref);
    EXPECT_EQ(roads->DamagedRoads(), 0);
    EXPECT_FALSE(roads->IsDestroyed(Cross("A"), Cross("B")));
}

TEST_F(RoadsAndCrimesTest, CrimesDoNotOverlapAtOneChanceAndDamageTheirLimit) {
    // Police without a range never reach a crime: each runs its course.
    WriteCar("Blind", "PoliceCar", R"("m_range":-1)");
    AddBuilding("b3", "Cars/Blind");
    Managers("[]", "[1]");
    // The car is needed even though it cannot reach anything, because crimes start only in a city
    // with a police car.
    CarOf<Game::PoliceCar>(Station("p", "b3", 0));
    int most = 0;
    // Thirty seconds at 60 frames a second, looked at every frame so that even a short overlap is
    // seen.
    for (int i = 0; i < 60 * 30; ++i) {
        Frames();
        int running = 0;
        // The list can hold references to crimes that are gone, so only live ones are counted.
        for (const auto& c : Crimes()->crimes()) running += c ? 1 : 0;
        most = std::max(most, running);
    }
    const Game::IncidentStats& stats = Game::IncidentStats::Current();
    EXPECT_EQ(most, 1) << "a second crime only after the first is gone";
    EXPECT_GE(stats.crimesStarted, 2);
    EXPECT_EQ(stats.crimeRuns, stats.crimesEnded) << "one segment each with a limit of 1";
    EXPECT_GE(stats.roadsDamaged, 1);
    EXPECT_LE(stats.roadsDamaged, 4) << "a damaged segment is not damaged twice";
}

TEST_F(RoadsAndCrimesTest, AFourthPoliceCarGetsAnotherCrimeOrNone) {
    Managers();
    Game::Crime* crime = Crimes()->SpawnCrime();
    ASSERT_NE(crime, nullptr);
    for (int i = 0; i < 3; ++i) {
        // The same crime comes back three times, as it has 0, 1 and then 2 cars when asked for.
        ASSERT_EQ(Crimes()->NextCrimeToStop({0, 0, 0}), crime);
        crime->ChangePoliceCarsAssigned(+1);
    }
    EXPECT_EQ(Crimes()->NextCrimeToStop({0, 0, 0}), nullptr);
    Game::Crime* other = Crimes()->SpawnCrime();
    // Holds in both outcomes: a new crime is offered, and if none could be spawned both sides are
    // null.
    EXPECT_EQ(Crimes()->NextCrimeToStop({0, 0, 0}), other);
}

// Someone else deals with the target first: the car goes home, the target's counts and the
// car's states leave nothing behind, and nothing is logged.
TEST_F(RoadsAndCrimesTest, ACrimeOrARoadThatGoesUnderACarSendsItHome) {
    struct Case {
        const char* name;
        const char* building;
        const char* goingState;
    };
    const Case cases[] = {{"crime gone before the police arrive", "b2", "CarStateGoToTheCrimeLocation"},
                          {"road repaired before the builder arrives", "b6", "CarStateGoToFixRoad"}};
    Managers();
    Frames(2);  // past the spawner's start (it has no regular cars to make, and says so)
    float x = -8;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, opened after the start-up frames so that their messages
        // do not count.
        engine::LogCapture log;
        auto* car = CarOf<Game::ServiceCar>(Station(c.building, c.building, x += 6));
        ASSERT_NE(car, nullptr);
        // Only one of the two references is set in a case. The other stays empty and its block
        // below is skipped.
        engine::Ref<Game::Crime> crime;
        engine::Ref<Game::DamagedRoad> road;
        // The conversion to a string makes this compare text. Comparing the two char pointers
        // would compare addresses.
        if (std::string(c.building) == "b2") {
            crime = engine::Ref<Game::Crime>(Crimes()->SpawnCrime());
            ASSERT_TRUE(crime);
        } else {
            Damage()->MarkAsDestroyed(Cross("C"), Cross("E"));
            // Asked for before any frame runs. Once the builder has taken the segment, the manager
            // would offer nothing.
            road = engine::Ref<Game::DamagedRoad>(Damage()->NextRoadToFix({0, 0, 0}));
            ASSERT_TRUE(road);
        }
        ASSERT_GE(Until([&] { return StateOf(car) == c.goingState; }), 0);
        if (Game::Crime* running = crime.Get()) {
            EXPECT_EQ(running->policeCarsAssigned(), 1);
            // Destroys the whole object under the car, as if someone else had finished the job.
            engine::Object::Destroy(&running->gameObject());
        }
        if (Game::DamagedRoad* damaged = road.Get()) {
            EXPECT_EQ(damaged->carsAssigned(), 1);
            engine::Object::Destroy(&damaged->gameObject());
        }
        ASSERT_GE(Until([&] { return StateOf(car) == "CarStateRest"; }), 0) << "home again";
        EXPECT_EQ(Damage()->DamagedRoads(), 0);
        EXPECT_EQ(Game::ObjectTracker::Count<Game::CarStateGoToTheCrimeLocation>() +
                      Game::ObjectTracker::Count<Game::CarStateGoToFixRoad>(),
                  0)
            << "the states it passed through left the tracker";
        // Levels are ordered, so warnings and everything above them fail while lower lines pass.
        for (const engine::LogLine& line : log.Lines())
            EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
    }
}

}  // namespace
