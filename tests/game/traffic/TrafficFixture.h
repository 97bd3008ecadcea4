#pragma once
// A small road network for tests: nodes built from a compact list, a segment template with three
// line visuals, and the builder, routing manager and spawner of the gameplay scene.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/city/BuildingSlot.h"
#include "game/traffic/Car.h"
#include "game/traffic/Crossroad.h"
#include "game/traffic/RoadConnection.h"
#include "game/traffic/RoadConnectionBuilder.h"
#include "game/traffic/RoadNode.h"
#include "game/traffic/RoutingManager.h"
#include "game/traffic/TrafficTypes.h"
#include "tests/game/city/CityFixture.h"

namespace traffic_test {

struct NodeSpec {
    std::string name;
    float x = 0, z = 0;
    std::vector<std::string> links;
    bool builtByDefault = false;
    bool crossroad = true;
};

class TrafficFixture : public city_test::CityFixture {
protected:
    static void SetUpTestSuite() {
        CityFixture::SetUpTestSuite();
        Game::RegisterTrafficTypes();
    }

    void SetUp() override {
        CityFixture::SetUp();
        // Lines at 3 units a second: a 3-unit segment takes a second (60 frames) to grow.
        content.Write("templates/Roads/Segment.json", R"({"objects":[{"id":1,"name":"Segment","components":[
            {"type":"RoadConnection","fields":{"m_visuals":[{"level":1,"visual":2},{"level":2,"visual":3},
                                                            {"level":3,"visual":4}]}}],
            "children":[
              {"id":2,"name":"Dirt","active":false,"components":[{"type":"LineRenderer"},
                {"type":"RoadLineVisual","fields":{"m_connection":1,"m_showSpeed":3}}]},
              {"id":3,"name":"Paved","active":false,"components":[{"type":"LineRenderer"},
                {"type":"RoadLineVisual","fields":{"m_connection":1,"m_showSpeed":3,"m_height":0.002}}]},
              {"id":4,"name":"Avenue","active":false,"components":[{"type":"LineRenderer"},
                {"type":"RoadLineVisual","fields":{"m_connection":1,"m_showSpeed":3,"m_height":0.003}}]}]}]})");
    }

    // The nodes' objects, then (when asked) one "Traffic" object with the builder and the routing
    // manager, in one document so the nodes come first in the tracker.
    std::map<std::string, Game::RoadNode*> Network(const std::vector<NodeSpec>& nodes,
                                                   bool withManagers = true,
                                                   const std::string& segmentTemplate = "Roads/Segment") {
        std::map<std::string, int> ids;
        for (size_t i = 0; i < nodes.size(); ++i) ids[nodes[i].name] = static_cast<int>(i) + 1;
        std::string doc = R"({"objects":[)";
        for (size_t i = 0; i < nodes.size(); ++i) {
            const NodeSpec& n = nodes[i];
            std::string links;
            for (const std::string& l : n.links) {
                if (!links.empty()) links += ",";
                links += ids.contains(l) ? std::to_string(ids[l]) : "999";
            }
            doc += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i + 1) + R"(,"name":")" +
                   n.name + R"(","position":[)" + std::to_string(n.x) + ",0," + std::to_string(n.z) +
                   R"(],"components":[{"type":"RoadNode","fields":{"m_links":[)" + links +
                   R"(],"m_isBuiltByDefault":)" + (n.builtByDefault ? "true" : "false") + "}}" +
                   (n.crossroad ? R"(,{"type":"Crossroad"})" : "") + "]}";
        }
        if (withManagers)
            doc += R"(,{"name":"Traffic","components":[{"type":"RoadConnectionBuilder","fields":{
                "m_roadConnectionPrefab":")" +
                   segmentTemplate + R"("}},{"type":"RoutingManager"}]})";
        doc += "]}";
        std::map<std::string, Game::RoadNode*> out;
        auto roots = Spawn(doc);
        for (engine::GameObject* root : roots)
            if (auto* node = root->GetComponent<Game::RoadNode>()) out[root->name()] = node;
        return out;
    }

    static Game::RoadConnectionBuilder* Builder() {
        return Game::ObjectTracker::GetAny<Game::RoadConnectionBuilder>();
    }
    static Game::RoutingManager* Routing() { return Game::ObjectTracker::GetAny<Game::RoutingManager>(); }
    static Game::Crossroad* X(Game::RoadNode* node) { return node->crossroad(); }

    Game::RoadConnection* Segment(Game::RoadNode* a, Game::RoadNode* b) {
        Game::RoadConnection* found = nullptr;
        Builder()->TryGetRoadConnection(a, b, found);
        return found;
    }
    // Frames until the routing tables are ready (at most `limit`).
    int FramesUntilRoutingReady(int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (Routing() && Routing()->routingTablesReady()) return i;
            Frames();
        }
        return -1;
    }

    // A slot built at a power level, at a position (radius and value 1 + 0.5 per star by default).
    void SlotAt(const std::string& id, const std::string& position, int powerLevel) {
        Build(id, powerLevel);
        SpawnOne<Game::BuildingSlot>(
            "BuildingSlot", R"({"m_slotId":")" + id + R"(","m_isUnlockedByDefault":true})", position);
    }
};

}  // namespace traffic_test
