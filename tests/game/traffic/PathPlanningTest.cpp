// Path planning of cars: the nearest road, the choice of crossroads at both ends, the off-road
// legs, the dropped first point, and plans that cannot be made.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/platform/Log.h"
#include "tests/game/traffic/TrafficFixture.h"

namespace {

using traffic_test::NodeSpec;
using traffic_test::TrafficFixture;

class PathPlanningTest : public TrafficFixture {
protected:
    // A(0,0) - B(4,0) - C(9,0) - D(9,6), every segment built and the tables ready.
    std::map<std::string, Game::RoadNode*> Chain() {
        auto n = Network({{"A", 0, 0, {"B"}, true},
                          {"B", 4, 0, {"C"}, true},
                          {"C", 9, 0, {"D"}, true},
                          {"D", 9, 6, {}, true}});
        EXPECT_GE(FramesUntilRoutingReady(), 0);
        return n;
    }
    Game::Car* CarAt(float x, float z) {
        return SpawnOne<Game::Car>("Car", "{}", "[" + std::to_string(x) + ",0," + std::to_string(z) + "]");
    }
    static std::vector<std::string> Kinds(const Game::Car& car) {
        std::vector<std::string> out;
        for (const Game::RoutePoint& p : car.path()) {
            if (p.offRoad())
                out.push_back("off");
            else if (p.isCrossroad())
                out.push_back(p.crossroad1->gameObject().name());
            else
                out.push_back("road " + p.crossroad1->gameObject().name() +
                              p.crossroad2->gameObject().name());
        }
        return out;
    }
};

TEST_F(PathPlanningTest, WithoutABuiltSegmentEveryPlanFails) {
    auto n = Network({{"A", 0, 0, {"B"}}, {"B", 4, 0, {}}});
    Frames(3);
    const Game::RoutePoint p = Game::Car::NearestRoad({1, 0, 1});
    EXPECT_TRUE(p.offRoad());
    EXPECT_EQ(p.position, engine::Vec3(1, 0, 1));
    Game::Car* car = CarAt(0, 0);
    EXPECT_FALSE(car->GoToPoint(engine::Vec3(4, 0, 0)));
    EXPECT_FALSE(car->GoToPoint(X(n["B"])));
    EXPECT_FALSE(car->GoToPoint(Game::RoutePoint::AtCrossroad(X(n["B"]))));
    EXPECT_FALSE(car->GetCloseToThePoint({4, 0, 1}));
    EXPECT_FALSE(car->isMoving());
}

TEST_F(PathPlanningTest, NearestRoadNamesACrossroadNearItsEndsAndARoadPointBetween) {
    auto n = Chain();
    struct Case {
        engine::Vec3 at;
        std::string kind;
        engine::Vec3 position;
    };
    const Case cases[] = {
        {{0.02f, 0, 1}, "A", {0, 0, 0}},       // projection parameter below 0.01
        {{-3, 0, 0}, "A", {0, 0, 0}},          // clamped before the segment
        {{2, 0, -1}, "road AB", {2, 0, 0}},    // between
        {{9.5f, 0, 3}, "road CD", {9, 0, 3}},  // nearer to the last segment
        {{12, 0, -1}, "C", {9, 0, 0}},         // beyond the corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const Game::RoutePoint p = Game::Car::NearestRoad(c.at);
        ASSERT_FALSE(p.offRoad());
        const std::string kind =
            p.isCrossroad() ? p.crossroad1->gameObject().name()
                            : "road " + p.crossroad1->gameObject().name() + p.crossroad2->gameObject().name();
        EXPECT_EQ(kind, c.kind);
        EXPECT_NEAR(glm::distance(p.position, c.position), 0, 1e-4f);
    }
}

TEST_F(PathPlanningTest, ACarOnACrossroadStartsThereAndDropsThePointItStandsOn) {
    auto n = Chain();
    Game::Car* car = CarAt(0.02f, 0);
    ASSERT_TRUE(car->GoToPoint(X(n["D"])));
    EXPECT_EQ(Kinds(*car), (std::vector<std::string>{"A", "B", "C", "D", "D"}));
    EXPECT_NEAR(car->distanceToDestination, 15.02f, 1e-3f);
}

TEST_F(PathPlanningTest, AFarOffRoadTargetEndsAtItsNearestRoadAndThenAtTheTarget) {
    auto n = Chain();
    Game::Car* car = CarAt(2, -1);
    ASSERT_TRUE(car->GoToPoint(engine::Vec3(12, 0, 4)));
    // From the road point by the car, through B and C (cheaper than through A), to the road
    // point by the target, then off the road to it.
    EXPECT_EQ(Kinds(*car), (std::vector<std::string>{"road AB", "B", "C", "road CD", "off"}));
    EXPECT_EQ(car->path().back().position, engine::Vec3(12, 0, 4));
    const float expected = 1 /* off-road to the road */ + 2 + 5 + 4 + 3 /* off-road to the target */;
    EXPECT_NEAR(car->distanceToDestination, expected, 1e-3f);
}

TEST_F(PathPlanningTest, TheCheapestPairOfEndsWins) {
    auto n = Chain();
    Game::Car* car = CarAt(3, 0.5f);  // by A-B, nearer to B
    ASSERT_TRUE(car->GoToPoint(Game::Car::NearestRoad({1, 0, -0.5f})));
    // Both points lie on A-B: driving through A (3 + 1) beats going round B.
    EXPECT_EQ(Kinds(*car), (std::vector<std::string>{"road AB", "A", "road AB"}));
    EXPECT_NEAR(car->distanceToDestination, 0.5f + 3 + 1, 1e-3f);
}

TEST_F(PathPlanningTest, RemovingTheLastPointNeverLeavesLessThanAFifthOfAUnit) {
    auto n = Chain();
    struct Case {
        float targetX;
        bool removed;
    };
    // The car stands on A; the target lies off the road beyond B, so the last leg is 1 long.
    const Case cases[] = {{4.0f, true}, {0.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetX);
        Game::Car* car = CarAt(0, 0);
        ASSERT_TRUE(car->GoToPoint(engine::Vec3(c.targetX, 0, -1)));
        const float before = car->distanceToDestination;
        const int points = car->pointsInPath();
        EXPECT_EQ(car->TryRemovingLastPathPointButDontStop(), c.removed);
        EXPECT_EQ(car->pointsInPath(), c.removed ? points - 1 : points);
        EXPECT_NEAR(car->distanceToDestination, c.removed ? before - 1 : before, 1e-4f);
        EXPECT_GE(car->distanceToDestination, c.removed ? 0.2f : 0.0f);
        engine::Object::Destroy(&car->gameObject());
    }
    Game::Car* car = CarAt(0, 0);
    car->FollowPath({Game::RoutePoint::OffRoad({0, 0, 0}), Game::RoutePoint::OffRoad({0.1f, 0, 0})});
    EXPECT_FALSE(car->TryRemovingLastPathPointButDontStop()) << "would leave 0 of way";
    car->FollowPath({Game::RoutePoint::OffRoad({0, 0, 0})});
    EXPECT_FALSE(car->TryRemovingLastPathPointButDontStop());
}

TEST_F(PathPlanningTest, AddingPointsCountsTheWayAndPlansWhenThePathIsEmpty) {
    auto n = Chain();
    Game::Car* car = CarAt(0, 0);
    car->AddPointToPath({4, 0, 0});
    ASSERT_TRUE(car->isMoving()) << "an empty path plans to the point";
    const float planned = car->distanceToDestination;
    car->AddPointToPath({4, 0, 2});
    EXPECT_NEAR(car->distanceToDestination, planned + 2, 1e-4f);
    EXPECT_TRUE(car->path().back().offRoad());
    car->Stop();
    EXPECT_FALSE(car->isMoving());
    EXPECT_EQ(car->distanceToDestination, 0);
}

TEST_F(PathPlanningTest, GettingCloseStopsOnTheSegmentAndStepsTowardsTheTarget) {
    auto n = Chain();
    for (int i = 0; i < 20; ++i) {
        Game::Car* car = CarAt(0, 0);
        ASSERT_TRUE(car->GetCloseToThePoint({6.5f, 0, 2}));
        const auto& path = car->path();
        ASSERT_GE(path.size(), 2u);
        const Game::RoutePoint& road = path[path.size() - 2];
        ASSERT_TRUE(road.isRoad());
        EXPECT_NEAR(road.position.x, 6.5f, 0.2f + 1e-4f);
        EXPECT_NEAR(road.position.z, 0, 1e-4f);
        EXPECT_TRUE(path.back().offRoad());
        EXPECT_NEAR(glm::distance(path.back().position, road.position), 0.15f, 1e-4f);
        engine::Object::Destroy(&car->gameObject());
    }
}

TEST_F(PathPlanningTest, AWalkThatFindsNoEntryStopsThePathThere) {
    auto n = Network({{"A", 0, 0, {"B"}, true},
                      {"B", 4, 0, {"C"}, true},
                      {"C", 9, 0, {"D"}, true},
                      {"D", 9, 6, {"E"}, true},
                      {"E", 9, 12, {}, true}});
    ASSERT_GE(FramesUntilRoutingReady(), 0);
    // C goes away after the tables were made: B still names it as the way on.
    engine::Object::Destroy(X(n["C"]));
    Game::Car* car = CarAt(0, 0);
    engine::LogCapture log;
    EXPECT_FALSE(car->GoToPoint(engine::Vec3(10, 0, 9)));
    EXPECT_EQ(Kinds(*car), (std::vector<std::string>{"A", "B"}));
    EXPECT_NEAR(car->distanceToDestination, 4, 1e-4f);
    EXPECT_TRUE(log.Contains("found no way on"));
    Frames(200);
    EXPECT_FALSE(car->isMoving());
    EXPECT_NEAR(car->position().x, 4, 1e-4f) << "it stopped at B";
}

}  // namespace
