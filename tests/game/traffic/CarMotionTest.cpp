// Car motion: speed by the road's evolution level, slow and shaking on damaged segments, several
// points passed in one step, the crossroad left behind, and no allocation while driving.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/core/ObjectTrackerExtensions.h"
#include "game/traffic/CarVisual.h"
#include "game/traffic/IDamagedRoads.h"
#include "tests/game/traffic/TrafficFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

using traffic_test::NodeSpec;
using traffic_test::TrafficFixture;

// Drives cars over small built road networks, frame by frame, and checks speed, position, shaking
// and the crossroad left behind. A test builds the network and waits for the routing tables,
// spawns a car from JSON, gives it a target or a ready path, and then runs frames of 1/60 second.
// The car's base speed is 2 units per second, so the expected distances follow from the frame
// count and the road's factor. Damage comes from a component that marks one segment as destroyed,
// whichever end the car comes from.
class DamagedForTest : public Game::IDamagedRoads {
public:
    const Game::Crossroad* a = nullptr;
    const Game::Crossroad* b = nullptr;
    bool IsDestroyed(const Game::Crossroad* from, const Game::Crossroad* to) const override {
        return (from == a && to == b) || (from == b && to == a);
    }

protected:
    // Registers under the interface type, which lets the cars find it without knowing this class.
    // It has to be added before the car reads its road's state.
    void Awake() override { Game::ObjectTrackerExtensions::Track<Game::IDamagedRoads>(this); }
};

class CarMotionTest : public TrafficFixture {
protected:
    // A(0,0) - B(10,0) - C(20,0), built, tables ready.
    std::map<std::string, Game::RoadNode*> Line() {
        // Links are named from one end only. The check below is an EXPECT because an ASSERT cannot
        // be used in a function that returns a value.
        auto n = Network({{"A", 0, 0, {"B"}, true}, {"B", 10, 0, {"C"}, true}, {"C", 20, 0, {}, true}});
        EXPECT_GE(FramesUntilRoutingReady(), 0);
        return n;
    }
    // coefficients is pasted into the JSON as it stands, so it must be a valid array. The numbers
    // in CarVisual's fields are ids from the same text: 2 is the Car component, 3 the Main object
    // and 4 the Model below it.
    Game::Car* CarAt(float x, const std::string& coefficients = "[]") {
        auto roots = Spawn(
            R"({"objects":[{"id":1,"name":"Car","position":[)" + std::to_string(x) +
            R"(,0,0],"components":[{"type":"Car","id":2,"fields":{"m_roadSpeedCoefficients":)" +
            coefficients + R"(}},{"type":"CarVisual","fields":{"m_car":2,"m_mainTransform":3,"m_visual":4}}],
            "children":[{"id":3,"name":"Main","children":[{"id":4,"name":"Model"}]}]}]})");
        return roots.front()->GetComponent<Game::Car>();
    }
};

TEST_F(CarMotionTest, SpeedFollowsTheBestCoefficientAtOrBelowTheRoadLevel) {
    struct Case {
        const char* coefficients;
        int level;
        float factor;
    };
    // At level 3 the result is 1.5 in either list order, since 2.0 needs level 5. A value of 0.5
    // does not slow the car, and a list with no entry at or below the level gives 1.0.
    const Case cases[] = {
        {R"([{"level":1,"value":1.2},{"level":3,"value":1.5},{"level":5,"value":2.0}])", 3, 1.5f},
        {R"([{"level":5,"value":2.0},{"level":1,"value":1.2},{"level":3,"value":1.5}])", 3, 1.5f},
        {R"([{"level":2,"value":0.5}])", 3, 1.0f},
        {R"([{"level":3,"value":1.5}])", 2, 1.0f},
        {"[]", 3, 1.0f},
    };
    auto n = Line();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coefficients);
        // Both ends get the level before the segment is built, because the segment's level comes
        // from them.
        n["A"]->evolutionLevel = n["B"]->evolutionLevel = c.level;
        Builder()->BuildConnection(n["A"], n["B"], false);
        ASSERT_GE(Builder()->RoadEvolutionLevel(n["A"], n["B"]), c.level);
        Game::Car* car = CarAt(0, c.coefficients);
        ASSERT_TRUE(car->GoToPoint(X(n["C"])));
        Frames(2);  // passes A, then drives on A-B
        ASSERT_EQ(car->previousCrossroad(), X(n["A"]));
        EXPECT_FLOAT_EQ(car->RoadSpeedCoefficient(), c.factor);
        const float before = car->position().x;
        Frames();
        // With a factor of 1.5 one frame covers 1.5 * 2 / 60 = 0.05 units.
        EXPECT_NEAR(car->position().x - before, c.factor * 2.0f / 60.0f, 1e-4f);
        EXPECT_FLOAT_EQ(car->speed(), c.factor * 2.0f);
        // Fresh segment next time, so a lower level can be set.
        engine::Object::Destroy(&car->gameObject());
        // Destroy takes effect with the frame that follows, so the frame must run before the
        // segment is built again. The levels then go back to 1, or a case with level 2 would start
        // from the 3 of the one before.
        if (Game::RoadConnection* s = Segment(n["A"], n["B"])) engine::Object::Destroy(&s->gameObject());
        Frames();
        n["A"]->evolutionLevel = n["B"]->evolutionLevel = 1;
        Builder()->BuildConnection(n["A"], n["B"], false);
    }
}

// A car keeps the level of the segment it drives on: a road growing or going under it must reach it.
TEST_F(CarMotionTest, TheSpeedFollowsTheSegmentsLevelChangingUnderTheCar) {
    auto n = Line();
    Game::Car* car = CarAt(0, R"([{"level":1,"value":1.2},{"level":3,"value":1.5}])");
    ASSERT_TRUE(car->GoToPoint(X(n["C"])));
    Frames(2);
    ASSERT_EQ(car->previousCrossroad(), X(n["A"]));
    EXPECT_FLOAT_EQ(car->RoadSpeedCoefficient(), 1.2f);
    n["A"]->evolutionLevel = n["B"]->evolutionLevel = 3;
    // No frame runs before the next check, so the car must see the new level at once and not only
    // when it passes a point.
    Builder()->BuildConnection(n["A"], n["B"], false);
    EXPECT_FLOAT_EQ(car->RoadSpeedCoefficient(), 1.5f) << "the road grew under the car";
    Game::RoadConnection* segment = Segment(n["A"], n["B"]);
    ASSERT_NE(segment, nullptr);
    // Immediate, because the check below also runs without a frame in between.
    engine::Object::DestroyImmediate(&segment->gameObject());
    EXPECT_FLOAT_EQ(car->RoadSpeedCoefficient(), 1.0f) << "the segment went";
}

TEST_F(CarMotionTest, ADamagedSegmentSlowsTheCarAndShakesItUntilItLeaves) {
    auto n = Line();
    auto* damaged = engine::GameObject::Create("Damage")->AddComponent<DamagedForTest>();
    damaged->a = X(n["A"]);
    damaged->b = X(n["B"]);
    // Two units before B, so the car starts in the middle of the damaged segment.
    Game::Car* car = CarAt(8);
    ASSERT_TRUE(car->GoToPoint(X(n["C"])));
    Frames();  // the road point by the car is passed; A is behind it now
    ASSERT_EQ(car->previousCrossroad(), X(n["A"]));
    EXPECT_FLOAT_EQ(car->RoadSpeedCoefficient(), 0.3f);
    Frames();
    EXPECT_TRUE(car->badRoad);
    engine::Transform* model = car->transform().Find("Main/Model");
    ASSERT_NE(model, nullptr);
    bool shook = false;
    for (int i = 0; i < 10; ++i) {
        Frames();
        const engine::Vec3 p = model->localPosition();
        EXPECT_LE(std::abs(p.x), 0.01f);
        EXPECT_LE(std::abs(p.z), 0.01f);
        EXPECT_EQ(p.y, 0.0f);
        // A single offset may happen to be tiny or zero, so one visible shift within the ten
        // frames is enough.
        shook = shook || p.x != 0 || p.z != 0;
    }
    EXPECT_TRUE(shook);
    // At 0.3 * 2 = 0.6 units per second the 2 units to B take about 200 frames. The frames left
    // over bring the car onto B-C but not near its end at C.
    Frames(240);  // past B, on the sound B-C
    ASSERT_EQ(car->previousCrossroad(), X(n["B"]));
    EXPECT_FALSE(car->badRoad);
    // Exactly zero: the last shake offset must be taken back, not left on the model.
    EXPECT_EQ(model->localPosition(), engine::Vec3(0));
}

TEST_F(CarMotionTest, AStepPassesSeveralClosePointsAndKeepsTheRest) {
    Game::Car* car = CarAt(0);
    std::vector<Game::RoutePoint> path;
    // The points lie at 0.005 to 0.025, all within one frame's step of 2 / 60 = 0.0333. The car
    // must pass all five and spend the remaining 0.0083 on the way to the point at 1.
    for (int i = 1; i <= 5; ++i) path.push_back(Game::RoutePoint::OffRoad({0.005f * i, 0, 0}));
    path.push_back(Game::RoutePoint::OffRoad({1, 0, 0}));
    car->FollowPath(path);
    EXPECT_NEAR(car->distanceToDestination, 0.995f, 1e-5f) << "the way to the first point is not counted";
    Frames();
    EXPECT_EQ(car->pointsInPath(), 1);
    EXPECT_NEAR(car->position().x, 2.0f / 60.0f, 1e-5f);
    EXPECT_NEAR(car->distanceToDestination, 0.995f - 2.0f / 60.0f, 1e-5f);
    EXPECT_EQ(car->forwardDirection, engine::Vec3(1, 0, 0));
    // Sixty frames are enough for 2 units, more than the way left. The car must stop exactly on
    // the last point, hence the exact comparisons.
    Frames(60);
    EXPECT_FALSE(car->isMoving());
    EXPECT_EQ(car->position(), engine::Vec3(1, 0, 0));
    EXPECT_EQ(car->distanceToDestination, 0);
}

TEST_F(CarMotionTest, PassingARoadPointLeavesTheEndBehindTheCar) {
    auto n = Line();
    struct Case {
        const char* name;
        Game::RoadNode *first, *second;  // the road point's crossroad1 and crossroad2
        Game::RoadNode* next;            // the crossroad the car drives to next
        Game::RoadNode* behind;
    };
    // When the next point is one of the road point's two crossroads, the other one is behind the
    // car, whichever order they are stored in. With no crossroad next, crossroad1 is expected.
    const Case cases[] = {{"towards crossroad2", n["A"], n["B"], n["B"], n["A"]},
                          {"towards crossroad1", n["B"], n["A"], n["B"], n["A"]},
                          {"off the road next", n["A"], n["B"], nullptr, n["A"]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The car stands right on the road point, so a single frame passes it.
        Game::Car* car = CarAt(5);
        std::vector<Game::RoutePoint> path{Game::RoutePoint::OnRoad({5, 0, 0}, X(c.first), X(c.second))};
        path.push_back(c.next ? Game::RoutePoint::AtCrossroad(X(c.next))
                              : Game::RoutePoint::OffRoad({5, 0, 3}));
        car->FollowPath(path);
        Frames();
        EXPECT_EQ(car->previousCrossroad(), X(c.behind));
        engine::Object::Destroy(&car->gameObject());
    }
}

TEST_F(CarMotionTest, TheVisualFacesTheWayOnlyWhileDriving) {
    auto n = Line();
    Game::Car* car = CarAt(10);
    car->FollowPath({Game::RoutePoint::OffRoad({10, 0, 0}), Game::RoutePoint::OffRoad({10, 0, -5})});
    Frames(5);
    engine::Transform* main = car->transform().Find("Main");
    EXPECT_NEAR(glm::distance(main->forward(), engine::Vec3(0, 0, -1)), 0, 1e-4f);
    car->Stop();
    // Turns the model to face +x by hand. If the visual still followed the last direction of
    // travel, the next frame would turn it back to -z.
    main->SetRotation(engine::QuatFromEulerDegrees({0, 90, 0}));
    Frames();
    EXPECT_NEAR(glm::distance(main->forward(), engine::Vec3(1, 0, 0)), 0, 1e-4f)
        << "a parked car keeps its turn";
}

TEST_F(CarMotionTest, ACarWhoseCrossroadsGoAwayDrivesOnToWhereTheyWereAndStops) {
    auto n = Line();
    Game::Car* car = CarAt(0, R"([{"level":1,"value":1.5}])");
    ASSERT_TRUE(car->GoToPoint(X(n["C"])));
    // At 1.5 * 2 = 3 units per second this is about 1.5 units, so the car is on A-B when the
    // crossroads ahead go away.
    Frames(30);
    engine::Object::Destroy(&n["B"]->gameObject());
    engine::Object::Destroy(&n["C"]->gameObject());
    Frames(1);
    EXPECT_FLOAT_EQ(car->RoadSpeedCoefficient(), 1.0f)
        << "a point whose crossroad went counts as off the road";
    // 720 frames at the plain 2 units per second cover 24 units, more than the 18.5 or so that
    // remain. Reaching x = 20 shows that the route keeps the positions of destroyed crossroads.
    Frames(60 * 12);
    EXPECT_FALSE(car->isMoving());
    EXPECT_NEAR(car->position().x, 20, 1e-3f);
}

TEST_F(CarMotionTest, AHundredCarsDriveWithoutAllocating) {
    std::vector<NodeSpec> grid;
    auto name = [](int x, int y) { return "g" + std::to_string(x) + "_" + std::to_string(y); };
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // A 6 by 6 grid with nodes 3 units apart. Links go only to the next node in x and in
            // y, so each segment is named once.
            NodeSpec s{name(x, y), 3.0f * x, 3.0f * y, {}, true};
            if (x < 5) s.links.push_back(name(x + 1, y));
            if (y < 5) s.links.push_back(name(x, y + 1));
            grid.push_back(s);
        }
    auto n = Network(grid);
    ASSERT_GE(FramesUntilRoutingReady(), 0);
    std::vector<Game::Car*> cars;
    for (int i = 0; i < 100; ++i) {
        Game::Car* car = CarAt(0, R"([{"level":1,"value":1.2}])");
        // i % 6 spreads the targets over the whole last row: i = 0 goes to g5_5, i = 5 to g0_5.
        ASSERT_TRUE(car->GoToPoint(X(n[name(5 - i % 6, 5)])));
        cars.push_back(car);
    }
    // Lets the first frames do their one-time allocations before counting starts.
    Frames(3);
    testing_support::StartCountingAllocations();
    Frames(30);
    // Counting stops before the check, so that the test framework's own allocations stay out of
    // the number.
    const long allocations = testing_support::StopCountingAllocations();
    EXPECT_EQ(allocations, 0);
    // Guards the result above: a car that had already stopped would prove nothing. The nearest
    // target is 15 units away, and 33 frames at 2.4 units per second cover only about 1.3.
    for (Game::Car* car : cars) EXPECT_TRUE(car->isMoving());
}

}  // namespace
