// Routing tables: distance-vector relaxation spread over frames, checked against Dijkstra on small
// graphs, the manager's pass budget and its restart when a segment is built, and the road islands
// that answer who can reach what without a route search.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <queue>
#include <random>

#include "engine/platform/Log.h"
#include "game/traffic/PlaceIsland.h"
#include "game/traffic/RoadIslands.h"
#include "tests/game/traffic/TrafficFixture.h"

namespace {

using traffic_test::NodeSpec;
using traffic_test::TrafficFixture;

// Shortest distances over the authored links (every node built), by Dijkstra with a heap.
std::vector<std::vector<double>> Dijkstra(const std::vector<NodeSpec>& nodes) {
    const size_t n = nodes.size();
    std::map<std::string, size_t> index;
    for (size_t i = 0; i < n; ++i) index[nodes[i].name] = i;
    std::vector<std::vector<std::pair<size_t, double>>> adjacency(n);
    for (size_t i = 0; i < n; ++i)
        for (const std::string& l : nodes[i].links) {
            // A link to a name that is not in the list makes at() throw, so a misspelt spec fails
            // here and does not quietly lose a road.
            const size_t j = index.at(l);
            const double d = std::hypot(nodes[i].x - nodes[j].x, nodes[i].z - nodes[j].z);
            // A link is authored on one side but driven both ways, so it is entered for both
            // nodes. If both sides name it, the doubled edge changes no distance.
            adjacency[i].push_back({j, d});
            adjacency[j].push_back({i, d});
        }
    // Infinity stands for "no way" and is later compared with IsConnected giving false.
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<std::vector<double>> all(n, std::vector<double>(n, inf));
    for (size_t s = 0; s < n; ++s) {
        auto& dist = all[s];
        dist[s] = 0;
        // std::greater turns the queue into a min-heap, and pairs compare by distance first, so
        // the nearest open node comes out next.
        std::priority_queue<std::pair<double, size_t>, std::vector<std::pair<double, size_t>>, std::greater<>>
            queue;
        queue.push({0, s});
        while (!queue.empty()) {
            auto [d, u] = queue.top();
            queue.pop();
            // The heap cannot lower an entry in place. A node improved from 5 to 4 is in it twice,
            // and the later entry with 5 is skipped here.
            if (d > dist[u]) continue;
            // The new distance is stored inside the push, so table and heap entry agree. A way of
            // equal length is not pushed again.
            for (auto [v, w] : adjacency[u])
                if (d + w < dist[v]) queue.push({dist[v] = d + w, v});
        }
    }
    return all;
}

// Works on a copy, so the caller's specs stay as they were. With every node built by default each
// authored link gets its segment at start-up, which is what Dijkstra above assumes.
std::vector<NodeSpec> Built(std::vector<NodeSpec> nodes) {
    for (NodeSpec& n : nodes) n.builtByDefault = true;
    return nodes;
}

std::vector<NodeSpec> Grid(int w, int h, unsigned seed) {
    // The fixed seed gives the same graph on each run, so a failure can be repeated.
    std::mt19937 rng(seed);
    // Nodes stand 2 apart and move by at most 0.3 each, so neighbours keep at least 1.4 between
    // them along their axis and no two fall together.
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    std::vector<NodeSpec> nodes;
    auto name = [](int x, int y) { return "g" + std::to_string(x) + "_" + std::to_string(y); };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            NodeSpec n{name(x, y), 2.0f * x + jitter(rng), 2.0f * y + jitter(rng), {}};
            if (x + 1 < w) n.links.push_back(name(x + 1, y));
            // Leaving out the upward link where x + y divides by 3 makes detours necessary. Of two
            // columns side by side at least one keeps its link, so a grid two or more wide stays
            // in one piece.
            if (y + 1 < h && (x + y) % 3 != 0) n.links.push_back(name(x, y + 1));
            nodes.push_back(n);
        }
    return nodes;
}

std::vector<NodeSpec> Ring(int count) {
    std::vector<NodeSpec> nodes;
    for (int i = 0; i < count; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
        // The remainder closes the ring: with 12 nodes, r11 links to r0.
        nodes.push_back({"r" + std::to_string(i),
                         5 * std::cos(a),
                         5 * std::sin(a),
                         {"r" + std::to_string((i + 1) % count)}});
    }
    // With 12 nodes this joins r0 and r6 straight across, 10 long against about 15.5 round the
    // edge, so the tables must prefer the shortcut.
    nodes[0].links.push_back("r" + std::to_string(count / 2));  // a chord
    return nodes;
}

// Two pieces with no road between them, and a spoke of unequal lengths.
std::vector<NodeSpec> Islands() {
    return {{"a", 0, 0, {"b", "c"}}, {"b", 3, 0, {"c"}},  {"c", 1, 4, {}},
            {"d", 20, 0, {"e"}},     {"e", 21, 0, {"f"}}, {"f", 27, 5, {}}};
}

class RoutingTest : public TrafficFixture {};

TEST_F(RoutingTest, AChainLearnsTheWayThroughItsMiddle) {
    auto n = Network(Built({{"1", 0, 0, {"2"}}, {"2", 4, 0, {"3"}}, {"3", 9, 0, {}}}));
    ASSERT_GE(FramesUntilRoutingReady(), 0);
    Game::Crossroad* one = X(n["1"]);
    ASSERT_EQ(one->id, 1);
    ASSERT_EQ(X(n["3"])->id, 3);
    float d = 0;
    EXPECT_TRUE(one->IsConnected(X(n["2"]), d));
    EXPECT_FLOAT_EQ(d, 4.0f);
    EXPECT_EQ(one->NextCrossroad(X(n["2"])), X(n["2"]));
    EXPECT_TRUE(one->IsConnected(X(n["3"]), d));
    EXPECT_FLOAT_EQ(d, 9.0f);
    // The next crossroad is the neighbour to drive to first, so the way from 1 to 3 names 2,
    // although the distance covers both segments, 4 + 5.
    EXPECT_EQ(one->NextCrossroad(X(n["3"])), X(n["2"]));
    EXPECT_EQ(one->routsCount(), 2) << "no entry for itself";
}

TEST_F(RoutingTest, OfTwoEquallyLongWaysTheFirstFoundStays) {
    // A square: A to C through B or through D, both 2 long; A lists its neighbours in this order.
    for (const auto& order : {std::vector<std::string>{"B", "D"}, std::vector<std::string>{"D", "B"}}) {
        SCOPED_TRACE(order.front());
        auto n =
            Network(Built({{"A", 0, 0, order}, {"B", 1, 0, {"C"}}, {"C", 1, 1, {"D"}}, {"D", 0, 1, {}}}));
        ASSERT_GE(FramesUntilRoutingReady(), 0);
        float d = 0;
        EXPECT_TRUE(X(n["A"])->IsConnected(X(n["C"]), d));
        EXPECT_FLOAT_EQ(d, 2.0f);
        // A later way of the same length does not replace the first one, so the answer follows the
        // order of A's links: B in the first round, D in the second.
        EXPECT_EQ(X(n["A"])->NextCrossroad(X(n["C"])), X(n[order.front()]));
        // The next round builds nodes with the same names, so the old nodes and their builder must
        // go first; the frame afterwards completes their removal.
        for (auto& [name, node] : n) engine::Object::Destroy(&node->gameObject());
        engine::Object::Destroy(&Builder()->gameObject());
        Frames();
    }
}

TEST_F(RoutingTest, NoEntryGivesFalseAndTheFarDistance) {
    auto n = Network(Built(Islands()));
    ASSERT_GE(FramesUntilRoutingReady(), 0);
    float d = 0;
    EXPECT_FALSE(X(n["a"])->IsConnected(X(n["f"]), d));
    // The distance is written even when the answer is false, so a caller who ignores the result
    // gets a very long way and not a stale number.
    EXPECT_FLOAT_EQ(d, 100500.0f);
    EXPECT_EQ(X(n["a"])->NextCrossroad(X(n["f"])), nullptr);
    EXPECT_FALSE(X(n["a"])->IsConnected(nullptr, d));
}

TEST_F(RoutingTest, TablesAgreeWithDijkstraAndEveryNextHopLiesOnAShortestWay) {
    struct Case {
        const char* name;
        std::vector<NodeSpec> nodes;
    };
    const Case cases[] = {{"grid", Grid(6, 5, 3)},
                          {"ring with a chord", Ring(12)},
                          {"islands", Islands()},
                          {"jittered grid", Grid(4, 7, 11)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = Network(Built(c.nodes));
        ASSERT_GE(FramesUntilRoutingReady(), 0);
        // The reference uses the authored links directly, which is valid because Built gave each
        // of them a segment.
        const auto expected = Dijkstra(c.nodes);
        for (size_t i = 0; i < c.nodes.size(); ++i)
            for (size_t j = 0; j < c.nodes.size(); ++j) {
                if (i == j) continue;
                Game::Crossroad* from = X(n[c.nodes[i].name]);
                Game::Crossroad* to = X(n[c.nodes[j].name]);
                float d = 0;
                const bool connected = from->IsConnected(to, d);
                // Reachability is compared before length, since an infinite expected distance
                // cannot be checked with a tolerance.
                ASSERT_EQ(connected, std::isfinite(expected[i][j]))
                    << c.nodes[i].name << " -> " << c.nodes[j].name;
                if (!connected) continue;
                // The tolerance grows with the way, because the tables add up floats and the
                // reference adds doubles: at a distance of 9 it is 0.01.
                EXPECT_NEAR(d, expected[i][j], 1e-3 * (1 + expected[i][j]));
                // Driving to the next hop first loses nothing.
                Game::Crossroad* next = from->NextCrossroad(to);
                ASSERT_NE(next, nullptr);
                float rest = 0;
                // When the next hop is the target itself, the rest stays 0; a crossroad has no
                // table entry for itself to ask.
                if (next != to) {
                    ASSERT_TRUE(next->IsConnected(to, rest));
                }
                const float hop = glm::distance(from->position(), next->position());
                // Hop plus rest must equal the whole distance. This accepts whichever of several
                // equally short ways was chosen, where comparing the hop with a fixed node would
                // not.
                EXPECT_NEAR(hop + rest, d, 1e-3f * (1 + d));
            }
        for (auto& [name, node] : n) engine::Object::Destroy(&node->gameObject());
        engine::Object::Destroy(&Builder()->gameObject());
        Frames();
    }
}

TEST_F(RoutingTest, TheManagerRunsAtMostTenPassesAFrameAndLogsTheCountOnce) {
    // A long chain relaxes one hop per pass towards its start.
    std::vector<NodeSpec> chain;
    for (int i = 0; i < 30; ++i) chain.push_back({"c" + std::to_string(i), 1.0f * i, 0, {}});
    // Thirty nodes make 29 segments, too many for the 20 passes of the first two frames.
    for (int i = 0; i + 1 < 30; ++i) chain[i].links.push_back("c" + std::to_string(i + 1));
    engine::LogCapture log;
    Network(Built(chain));
    Frames(1);
    EXPECT_FALSE(Routing()->routingTablesReady());
    EXPECT_EQ(Routing()->iterationsCounter(), 10);
    Frames(1);
    EXPECT_EQ(Routing()->iterationsCounter(), 20);
    const int frames = FramesUntilRoutingReady();
    ASSERT_GE(frames, 0);
    ASSERT_EQ(log.Count("UpdateRoutes finished, took "), 1);
    int steps = 0;
    // The number of passes is read from the log because the counter is back at 0 once the tables
    // are ready.
    for (const engine::LogLine& line : log.Lines())
        if (std::sscanf(line.text.c_str(), "UpdateRoutes finished, took %d steps", &steps) == 1) break;
    // The ends are 29 segments apart. The upper bound leaves room for closing passes but catches a
    // relaxation that goes on for longer.
    EXPECT_GE(steps, 29);
    EXPECT_LE(steps, 31);
    EXPECT_EQ(Routing()->iterationsCounter(), 0);
    Frames(5);
    EXPECT_EQ(log.Count("UpdateRoutes finished"), 1) << "nothing more while ready";
}

TEST_F(RoutingTest, IdsFollowTheTrackerAndANewSegmentRestartsTheTables) {
    auto n = Network({{"D", 0, 0, {"A"}, true}, {"A", 2, 0, {"B"}}, {"B", 4, 0, {}}});
    ASSERT_GE(FramesUntilRoutingReady(), 0);
    EXPECT_EQ(X(n["D"])->id, 1);
    EXPECT_EQ(X(n["A"])->id, 2);
    EXPECT_EQ(X(n["B"])->id, 3);
    float d = 0;
    // A has no influence yet, so nothing is built from A to B, though B already has its id.
    EXPECT_FALSE(X(n["D"])->IsConnected(X(n["B"]), d));

    SlotAt("s", "[2,0,0.5]", 1);
    Post("s");
    ASSERT_TRUE(Routing()->routingTablesReady()) << "a growing segment changes nothing yet";
    // Growth takes 40 frames, so 70 leaves a margin before the segment is expected to count.
    Frames(70);  // the 2-unit segment grows at 3 units a second
    ASSERT_TRUE(Builder()->NodesConnected(n["A"], n["B"]));
    ASSERT_GE(FramesUntilRoutingReady(), 0);
    EXPECT_TRUE(X(n["D"])->IsConnected(X(n["B"]), d));
    // The two segments of 2 units each now form one way, which shows that the restart carried the
    // new road through to D.
    EXPECT_FLOAT_EQ(d, 4.0f);
    EXPECT_EQ(X(n["B"])->id, 3) << "a crossroad keeps its id";
    EXPECT_EQ(Routing()->crossroadsCount(), 3);
}

TEST_F(RoutingTest, IslandsAreThePiecesTheTablesConnect) {
    const std::vector<NodeSpec> nodes = Built(Islands());
    auto n = Network(nodes);
    ASSERT_GE(FramesUntilRoutingReady(), 0);
    const Game::RoadIslands& islands = Routing()->islands();
    EXPECT_EQ(islands.islandsCount(), 2);
    for (const NodeSpec& p : nodes)
        for (const NodeSpec& q : nodes) {
            float d = 0;
            // A place paired with itself counts as routed, because the tables hold no entry for it
            // while its island is of course the same.
            const bool routed = p.name == q.name || X(n[p.name])->IsConnected(X(n[q.name]), d);
            EXPECT_EQ(islands.IslandOf(X(n[p.name])) == islands.IslandOf(X(n[q.name])), routed)
                << p.name << " and " << q.name;
        }
    Game::PlaceIsland house;
    // The place is about 1.4 from f and far from the other piece.
    EXPECT_EQ(house.Of(islands, {26, 0, 6}), islands.IslandOf(X(n["f"]))) << "by its nearest road";
    // The same object is asked for a second place, whose nearest crossroad is b, on the same
    // island as a. Reusing the first answer would give the wrong island.
    EXPECT_EQ(house.Of(islands, {2, 0, -1}), islands.IslandOf(X(n["a"]))) << "a moved place asks again";
    EXPECT_EQ(islands.IslandOf(nullptr), Game::RoadIslands::kNoIsland);
}

TEST_F(RoutingTest, ASegmentJoiningTwoIslandsMakesOneAndKeptAnswersFollow) {
    // D-A and B-C are built from their default ends; M between them has no road yet.
    auto n = Network({{"D", 0, 0, {"A"}, true},
                      {"A", 2, 0, {"M"}},
                      {"M", 4, 0, {"B"}},
                      {"B", 6, 0, {"C"}},
                      {"C", 8, 0, {}, true}});
    ASSERT_GE(FramesUntilRoutingReady(), 0);
    ASSERT_FALSE(Builder()->NodesConnected(n["A"], n["M"]));
    ASSERT_TRUE(Builder()->NodesConnected(n["B"], n["C"]));
    Game::PlaceIsland byC;
    const engine::Vec3 place{7.5f, 0, 0.5f};
    // The place is about 0.7 from C, so it starts on the island of B and C.
    const int before = byC.Of(Routing()->islands(), place);
    EXPECT_EQ(before, Routing()->islands().IslandOf(X(n["C"])));
    EXPECT_NE(before, Routing()->islands().IslandOf(X(n["D"])));
    const int version = Routing()->islands().version();
    // Reading the islands twice with no road built between must leave the version alone, since
    // kept answers depend on it.
    EXPECT_EQ(Routing()->islands().version(), version) << "no change, no labelling";

    SlotAt("s", "[2,0,0.5]", 1);
    // Without this second slot M would be reached from A but pass the road no further, and the
    // islands would stay apart.
    SlotAt("t", "[4,0,0.5]", 1);
    Post("s");
    // Each of the two segments needs 40 frames, one after the other, so 80 in all.
    Frames(150);  // A-M grows, then M-B from M
    ASSERT_TRUE(Builder()->NodesConnected(n["A"], n["M"]) && Builder()->NodesConnected(n["M"], n["B"]));
    const Game::RoadIslands& islands = Routing()->islands();
    EXPECT_NE(islands.version(), version);
    EXPECT_EQ(islands.IslandOf(X(n["M"])), islands.IslandOf(X(n["D"])));
    EXPECT_EQ(islands.IslandOf(X(n["C"])), islands.IslandOf(X(n["D"])));
    // Same object and same place as before the join. Only the version has moved, and that must be
    // enough to make it ask again.
    EXPECT_EQ(byC.Of(islands, place), islands.IslandOf(X(n["D"]))) << "the kept answer is not reused";
}

}  // namespace
