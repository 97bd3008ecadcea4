// The road network: links repaired on creation, start-up spreading, segment levels, animated growth
// from influenced nodes with one event per segment, and the bad-input cases.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/Log.h"
#include "engine/world/LineRenderer.h"
#include "game/core/IEventBus.h"
#include "game/traffic/RoadLineVisual.h"
#include "tests/game/traffic/TrafficFixture.h"

namespace {

using traffic_test::NodeSpec;
using traffic_test::TrafficFixture;

// Builds small road networks from node specs and checks which segments appear, at what level, and
// when they count as connected. Start-up spreading runs in the first frame after the network is
// made. Later growth is set off by placing a slot near a node and posting its change, then
// stepping frames until the lines reach their far ends. The fixture listens for built segments
// through the whole test and keeps their target nodes in order of arrival, so a test can tell
// silent start-up building from animated building.
class RoadNetworkTest : public TrafficFixture {
protected:
    void SetUp() override {
        TrafficFixture::SetUp();
        // The handler captures this and stores bare node pointers, which the tests use for
        // comparison and counting.
        m_built = bus.Subscribe<Game::OnRoadConnectionBuilt>(
            [this](const Game::OnRoadConnectionBuilt& e) { builtTowards.push_back(e.toNode.Get()); });
    }
    void TearDown() override {
        // Unsubscribing comes before the base tear-down, so nothing posted while the world is
        // taken apart can reach this object.
        m_built->Unsubscribe();
        TrafficFixture::TearDown();
    }
    static std::vector<std::string> LinkNames(Game::RoadNode* node) {
        std::vector<std::string> names;
        // An empty link becomes the text "<null>" instead of being dereferenced, so a link left
        // unrepaired shows up as a failed comparison and not as a crash.
        for (const auto& l : node->links()) names.push_back(l.Get() ? l->gameObject().name() : "<null>");
        return names;
    }
    static bool HasLine(const engine::LogCapture& log, const std::string& part) { return log.Contains(part); }

    std::vector<Game::RoadNode*> builtTowards;

private:
    std::shared_ptr<Game::ISubscription> m_built;
};

TEST_F(RoadNetworkTest, LinksAreRepairedAndMadeSymmetricWithALinePerBadEntry) {
    engine::LogCapture log;
    // A names itself, B twice and a node that does not exist, while B names nobody and C alone
    // names A. No frame is stepped here, so the repair must be finished when Network returns.
    auto n = Network({{"A", 0, 0, {"A", "B", "B", "missing"}}, {"B", 2, 0, {}}, {"C", 0, 2, {"A"}}}, false);
    // The order counts: B is what remains of A's own list, and C comes after it as the mirror of
    // C's link to A.
    EXPECT_EQ(LinkNames(n["A"]), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(LinkNames(n["B"]), (std::vector<std::string>{"A"}));
    EXPECT_EQ(LinkNames(n["C"]), (std::vector<std::string>{"A"}));
    EXPECT_TRUE(HasLine(log, "'A' is linked to itself"));
    EXPECT_TRUE(HasLine(log, "'A' lists 'B' twice"));
    EXPECT_TRUE(HasLine(log, "'A' has an empty or missing link"));
}

TEST_F(RoadNetworkTest, StartUpWithoutInfluenceBuildsOnlyTheDefaultNodesSegmentsSilently) {
    auto n =
        Network({{"D", 0, 0, {"N1", "N3"}, true}, {"N1", 2, 0, {"N2"}}, {"N2", 4, 0, {}}, {"N3", 0, 2, {}}});
    Frames();
    EXPECT_EQ(Builder()->ConnectionsTotal(), 2);
    for (const char* neighbour : {"N1", "N3"}) {
        SCOPED_TRACE(neighbour);
        Game::RoadConnection* s = Segment(n["D"], n[neighbour]);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->isBuilt);
        // D's neighbours are at level 0, but a segment that exists has at least level 1.
        EXPECT_EQ(s->evolutionLevel, 1);
        EXPECT_TRUE(n[neighbour]->isConnected);
        // Being connected and having a level are separate things: a road reaches the neighbour,
        // but no slot's influence does.
        EXPECT_EQ(n[neighbour]->evolutionLevel, 0);
    }
    EXPECT_FALSE(n["N2"]->isConnected) << "a node outside the influence spreads no further";
    EXPECT_FALSE(Builder()->NodesConnected(n["N1"], n["N2"]));
    // Level 0 is the answer for a pair without a segment.
    EXPECT_EQ(Builder()->RoadEvolutionLevel(n["N1"], n["N2"]), 0);
    EXPECT_TRUE(builtTowards.empty()) << "start-up posts nothing";
}

TEST_F(RoadNetworkTest, StartUpSpreadsThroughEveryInfluencedNode) {
    // A slot at level 1 (radius 1) covers the chain's first three nodes.
    SlotAt("s", "[1.5,0,0.5]", 1);
    // The slot is placed before the network so that start-up already sees it. A and B lie about
    // 0.71 from its centre and C about 2.55, so B still passes the road on to C.
    auto n = Network({{"D", 0, 0, {"A"}, true},
                      {"A", 1, 0, {"B"}},
                      {"B", 2, 0, {"C"}},
                      {"C", 4, 0, {"E"}},
                      {"E", 6, 0, {}}});
    Frames();
    EXPECT_TRUE(n["C"]->isConnected);
    // C is reached from B but has no influence of its own, which is why the road stops there and E
    // stays unconnected. That leaves three segments: D-A, A-B and B-C.
    EXPECT_EQ(n["C"]->evolutionLevel, 0);
    EXPECT_FALSE(n["E"]->isConnected);
    EXPECT_EQ(Builder()->ConnectionsTotal(), 3);
    EXPECT_TRUE(builtTowards.empty());
}

TEST_F(RoadNetworkTest, ASegmentTakesTheLowerLevelOfItsNodesAndAtLeastOne) {
    struct Case {
        int a, b, expected;
    };
    // The expected value is the smaller level, raised to 1 if it is 0: 3 and 5 give 3, while 2 and
    // 0 give 0 and so 1.
    const Case cases[] = {{3, 5, 3}, {2, 0, 1}, {0, 0, 1}, {4, 4, 4}, {1, 2, 1}, {5, 3, 3}};
    auto n = Network({{"A", 0, 0, {}}, {"B", 2, 0, {}}});
    Frames();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " and " << c.b);
        // Each case needs a fresh segment, because an existing one ignores a lower level: after 3
        // and 5 it would stay at 3 when 2 and 0 ask for 1. The frame that follows lets the old
        // segment go before the next is built.
        if (Game::RoadConnection* old = Segment(n["A"], n["B"])) engine::Object::Destroy(&old->gameObject());
        Frames();
        n["A"]->evolutionLevel = c.a;
        n["B"]->evolutionLevel = c.b;
        Builder()->BuildConnection(n["A"], n["B"], false);
        Game::RoadConnection* s = Segment(n["A"], n["B"]);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->evolutionLevel, c.expected);
        EXPECT_EQ(Builder()->RoadEvolutionLevel(n["B"], n["A"]), c.expected)
            << "either order names the segment";
    }
}

TEST_F(RoadNetworkTest, ASegmentShowsTheVisualsUpToItsLevelAndIgnoresLowerRequests) {
    auto n = Network({{"A", 0, 0, {}}, {"B", 3, 0, {}}});
    Frames();
    n["A"]->evolutionLevel = 2;
    n["B"]->evolutionLevel = 2;
    Builder()->BuildConnection(n["A"], n["B"], false);
    Game::RoadConnection* s = Segment(n["A"], n["B"]);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->visuals().size(), 3u);
    // Level 2 covers the first two of the three visuals. They are built as soon as the call
    // returns, since its last argument was false.
    EXPECT_TRUE(s->visuals()[0].visual->isBuilt());
    EXPECT_TRUE(s->visuals()[1].visual->isBuilt());
    EXPECT_FALSE(s->visuals()[2].visual->isBuilt());
    EXPECT_FALSE(s->visuals()[2].visual->gameObject().activeSelf());
    auto* paved = s->visuals()[1].visual->gameObject().GetComponent<engine::LineRenderer>();
    // Position 1 is the far end of the line, here at B's x of 3.
    EXPECT_FLOAT_EQ(paved->GetPosition(1).x, 3.0f);
    EXPECT_FLOAT_EQ(paved->GetPosition(1).y, 0.002f) << "each level lies a little higher";
    EXPECT_TRUE(paved->enabled());
    EXPECT_FALSE(s->visuals()[0].visual->gameObject().GetComponent<engine::LineRenderer>()->enabled())
        << "the dirt track under the paved road is not drawn";

    // The same level from the other side changes nothing, not even the ends.
    Builder()->BuildConnection(n["B"], n["A"], false);
    EXPECT_FLOAT_EQ(s->p1.x, 0.0f);
    EXPECT_FLOAT_EQ(s->p2.x, 3.0f);
    // The lower of 2 and 1 is 1, below the segment's level of 2, so even a call with true as its
    // last argument starts no growth.
    n["B"]->evolutionLevel = 1;
    Builder()->BuildConnection(n["B"], n["A"], true);
    EXPECT_EQ(s->evolutionLevel, 2);
    EXPECT_FALSE(s->isGrowing());
}

TEST_F(RoadNetworkTest, InfluencedNodesGrowTheirSegmentsWithOneEventEach) {
    // D is built; A and E are reached from it at start-up; B waits beyond both.
    auto n = Network({{"D", 0, 0, {"A", "E"}, true},
                      {"A", 3, 0, {"B"}},
                      {"E", 0, 3, {"B"}},
                      {"B", 3, 3, {"F"}},
                      {"F", 6, 3, {}}});
    Frames();
    ASSERT_TRUE(n["A"]->isConnected);
    ASSERT_TRUE(n["E"]->isConnected);
    EXPECT_EQ(Builder()->ConnectionsTotal(), 2);

    // Each slot lies 0.5 from its node and 3.5 from B, so A and E gain influence and B does not.
    SlotAt("a", "[3,0,-0.5]", 1);
    SlotAt("e", "[-0.5,0,3]", 1);
    // One post is enough for both: E takes its level as well, although only the change of slot "a"
    // is announced.
    Post("a");
    EXPECT_EQ(n["A"]->evolutionLevel, 1);
    EXPECT_EQ(n["E"]->evolutionLevel, 1);
    Game::RoadConnection* ab = Segment(n["A"], n["B"]);
    Game::RoadConnection* eb = Segment(n["E"], n["B"]);
    ASSERT_NE(ab, nullptr);
    ASSERT_NE(eb, nullptr);
    EXPECT_TRUE(ab->isGrowing());
    // Three units at 3 units a second take 60 frames, so 30 frames stop halfway and the next 40 go
    // past the end.
    Frames(30);
    EXPECT_FALSE(Builder()->NodesConnected(n["A"], n["B"])) << "not while it grows";
    EXPECT_FALSE(n["B"]->isConnected);
    Frames(40);
    EXPECT_TRUE(Builder()->NodesConnected(n["A"], n["B"]));
    EXPECT_TRUE(Builder()->NodesConnected(n["E"], n["B"]));
    EXPECT_TRUE(n["B"]->isConnected);
    // Both segments end at B, so B is recorded twice; the event belongs to the segment and not to
    // the first time a node is reached.
    EXPECT_EQ(std::count(builtTowards.begin(), builtTowards.end(), n["B"]), 2) << "one event per segment";
    EXPECT_EQ(builtTowards.size(), 2u);
    // This is twice the time a segment of 3 units needs, so a road from B to F would have been
    // finished by now.
    Frames(120);
    EXPECT_FALSE(n["F"]->isConnected) << "B lies outside the influence";
    EXPECT_EQ(Builder()->ConnectionsTotal(), 4);
    EXPECT_EQ(builtTowards.size(), 2u);
}

TEST_F(RoadNetworkTest, AGrowingLineMovesAtItsShowSpeedFromTheFromNode) {
    auto n = Network({{"D", 0, 0, {"A"}, true}, {"A", 3, 0, {"B"}}, {"B", 6, 0, {}}});
    Frames();
    SlotAt("a", "[3,0,0.5]", 1);
    Post("a");
    Game::RoadConnection* s = Segment(n["A"], n["B"]);
    auto* dirt = s->visuals()[0].visual->gameObject().GetComponent<engine::LineRenderer>();
    EXPECT_FLOAT_EQ(dirt->GetPosition(1).x, 3.0f) << "starts at the from node";
    Frames(10);
    // Ten frames add 0.5 to the starting x of 3. The tolerance of 0.06 is a little more than the
    // 0.05 covered in one frame.
    EXPECT_NEAR(dirt->GetPosition(1).x, 3.0f + 3.0f * 10 / 60, 0.06f);
    EXPECT_FLOAT_EQ(s->p1.x, 3.0f);
}

TEST_F(RoadNetworkTest, HigherLevelsGrowFurtherVisualsOnBuiltSegments) {
    auto n = Network({{"D", 0, 0, {"A"}, true}, {"A", 2, 0, {}}});
    Frames();
    Game::RoadConnection* s = Segment(n["D"], n["A"]);
    ASSERT_EQ(s->evolutionLevel, 1);
    // An evolution-2 building covering both ends (level 21: areas of radius 2.5 and 1.5).
    SlotAt("s", "[1,0,0.5]", 21);
    Post("s");
    EXPECT_EQ(n["A"]->evolutionLevel, 2);
    EXPECT_EQ(s->evolutionLevel, 2);
    auto* dirt = s->visuals()[0].visual->gameObject().GetComponent<engine::LineRenderer>();
    Frames(20);
    EXPECT_TRUE(dirt->enabled()) << "drawn while the paved line grows over it";
    Frames(30);
    EXPECT_TRUE(s->visuals()[1].visual->isBuilt());
    EXPECT_FALSE(dirt->enabled());
    EXPECT_FALSE(s->visuals()[2].visual->isBuilt());
    EXPECT_TRUE(builtTowards.empty()) << "the segment was built already";
}

TEST_F(RoadNetworkTest, AMissingSegmentTemplateStillOpensTheRoads) {
    engine::LogCapture log;
    auto n = Network({{"D", 0, 0, {"A"}, true}, {"A", 2, 0, {}}}, true, "Roads/Nothing");
    Frames();
    // Connection does not depend on the drawn segment: without a template the pair still counts as
    // joined.
    EXPECT_TRUE(Builder()->NodesConnected(n["D"], n["A"]));
    EXPECT_TRUE(HasLine(log, "segments are made bare"));
}

TEST_F(RoadNetworkTest, NodesWithoutCrossroadOrAtOnePlaceAreReportedAndTheRestWorks) {
    engine::LogCapture log;
    // E and F are a hair apart across zero, G and H across another cell line, I is just too far.
    auto n = Network({{"D", 0, 0, {"A", "B"}, true},
                      {"A", 2, 0, {}, false, false},
                      {"B", 0, 2, {"C"}},
                      {"C", 0, 2, {}},
                      {"E", -0.004f, 5, {}},
                      {"F", 0.004f, 5, {}},
                      {"G", 6.995f, 5, {}},
                      {"H", 7.004f, 5, {}},
                      {"I", 7.016f, 5, {}}});
    Frames();
    EXPECT_TRUE(HasLine(log, "Node 'A' has no Crossroad"));
    EXPECT_TRUE(HasLine(log, "Nodes 'B' and 'C' stand at the same place"));
    EXPECT_TRUE(HasLine(log, "Nodes 'E' and 'F' stand at the same place"));
    EXPECT_TRUE(HasLine(log, "Nodes 'G' and 'H' stand at the same place"));
    EXPECT_FALSE(HasLine(log, "'I' stand")) << "1.2 cm away is not the same place";
    EXPECT_TRUE(Builder()->NodesConnected(n["D"], n["B"]));
    ASSERT_GE(FramesUntilRoutingReady(), 0);
    // D has segments to both A and B, but only B has a crossroad, so routing sees one neighbour.
    EXPECT_EQ(X(n["D"])->connectionsCount(), 1) << "the segment to A has no crossroad to route to";
    float distance = 0;
    EXPECT_TRUE(X(n["D"])->IsConnected(X(n["B"]), distance));
    EXPECT_FLOAT_EQ(distance, 2.0f);
}

TEST_F(RoadNetworkTest, RoadConnectionsCountForHappiness) {
    Network({{"D", 0, 0, {"A", "B"}, true}, {"A", 2, 0, {}}, {"B", 0, 2, {}}});
    Frames();
    Game::HappinessCounts counts;
    Builder()->AddHappinessCounts(counts);
    // Three nodes but two segments: it is the segments that are counted.
    EXPECT_EQ(counts.roadConnections, 2);
}

}  // namespace
