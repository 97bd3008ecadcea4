// Routing tables: passes and time until the distance-vector tables settle, on the shipped road
// network and on a generated grid of about 1,000 crossroads, side by side with Boost Graph's
// Dijkstra from every crossroad on the same graph, and how far the two disagree.
#include <benchmark/benchmark.h>

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"
#include "game/core/DefaultEventBus.h"
#include "game/core/ObjectTracker.h"
#include "game/core/Services.h"
#include "game/traffic/Crossroad.h"
#include "game/traffic/RoadNode.h"
#include "game/traffic/RoutingManager.h"
#include "game/traffic/TrafficTypes.h"

namespace {

using Json = nlohmann::json;

// Turns a road graph into a running scene, lets the routing manager settle its tables, and checks
// the result against an independent shortest-path search. A Graph comes from the content folder or
// from the grid generator, SceneOf writes it as JSON text, and World builds and wakes that text
// inside an engine. RunRouting then relaxes until the manager says it is ready, runs Dijkstra over
// the connections the crossroads report, and compares the two for each ordered pair. Engine
// services and the object tracker are static, so a World sets them up and clears them around one
// iteration.
struct Graph {
    std::vector<engine::Vec3> positions;
    std::vector<std::pair<int, int>> links;
};

// The shipped island's road nodes and links, read from the gameplay scene.
Graph ShippedNetwork() {
    std::ifstream in(std::string(CITY_CONTENT_DIR) + "/scenes/GameplayScene.json");
    std::stringstream text;
    text << in.rdbuf();
    const Json scene = Json::parse(text.str());
    Graph g;
    // Scene ids need not be dense or in order, so they are mapped to positions in the vector.
    // Links stay in raw until the map is complete, because a node may link to one that comes later
    // in the file.
    std::map<int, int> index;
    std::vector<std::pair<int, std::vector<int>>> raw;
    for (const Json& object : scene["objects"]) {
        if (object.value("name", "") != "Roads") continue;
        for (const Json& node : object["children"]) {
            index[node["id"].get<int>()] = static_cast<int>(g.positions.size());
            const Json& p = node["position"];
            g.positions.emplace_back(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
            // The links are read from the first component, so the road node component has to stay
            // first in the scene's node objects.
            raw.emplace_back(node["id"].get<int>(),
                             node["components"][0]["fields"]["m_links"].get<std::vector<int>>());
        }
    }
    // A link to an id that is not among the road nodes makes at() throw, which stops the benchmark
    // instead of measuring a different network.
    for (const auto& [id, links] : raw)
        for (int other : links) g.links.emplace_back(index.at(id), index.at(other));
    return g;
}

// A jittered w x h grid with about one link in six left out (kept connected along the rows).
Graph GridNetwork(int w, int h) {
    // The fixed seed gives the same grid on each run, so timings can be compared.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> jitter(-0.6f, 0.6f);
    std::uniform_int_distribution<int> drop(0, 5);
    Graph g;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            g.positions.emplace_back(4.0f * x + jitter(rng), 0, 4.0f * y + jitter(rng));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int i = y * w + x;
            if (x + 1 < w) g.links.emplace_back(i, i + 1);
            // Links along a row are always kept, and so are the links down column 0, which
            // together keep the grid connected. Only the other downward links can be dropped, with
            // a chance of one in six. For 32 x 32 that is 961 candidates, so about 160 go missing.
            // The test on x comes first, so column 0 draws no random number.
            if (y + 1 < h && (x == 0 || drop(rng) != 0)) g.links.emplace_back(i, i + w);
        }
    return g;
}

// The graph as a scene: every node built from the start, so the whole network opens at once.
std::string SceneOf(const Graph& g) {
    std::vector<std::vector<int>> links(g.positions.size());
    // Scene ids start at 1, so an index is written plus one: in the 32 x 32 grid, links (0, 1) and
    // (0, 32) become 2 and 33 in the m_links of the node with id 1. A link is stored at its first
    // end only.
    for (const auto& [a, b] : g.links) links[static_cast<size_t>(a)].push_back(b + 1);
    Json objects = Json::array();
    for (size_t i = 0; i < g.positions.size(); ++i) {
        const engine::Vec3& p = g.positions[i];
        objects.push_back(
            {{"id", i + 1},
             {"name", "n" + std::to_string(i)},
             {"position", {p.x, p.y, p.z}},
             {"components",
              {{{"type", "RoadNode"}, {"fields", {{"m_links", links[i]}, {"m_isBuiltByDefault", true}}}},
               {{"type", "Crossroad"}}}}});
    }
    // The builder and the manager sit on one object after the nodes, since the segments and the
    // tables are made from those nodes.
    objects.push_back(
        {{"name", "Traffic"},
         {"components",
          {{{"type", "RoadConnectionBuilder"}, {"fields", {{"m_roadConnectionPrefab", "Roads/Segment"}}}},
           {{"type", "RoutingManager"}}}}});
    return Json{{"objects", objects}}.dump();
}

// Owns one engine with the static services it needs. The bus is a member because Services receives
// its address, so it has to live until the destructor has taken that pointer back.
struct World {
    std::unique_ptr<engine::Engine> engine;
    Game::DefaultEventBus bus{true};
    std::vector<engine::GameObject*> roots;

    World() {
        engine::EngineConfig config;
        config.echoLogToStderr = false;
        config.clock = std::make_shared<engine::ManualClock>();
        config.randomSeed = 7;
        config.facts.persistentDataPath = "/tmp/city-bench-routing";
        config.facts.contentPath = CITY_CONTENT_DIR;
        engine = engine::Engine::Create(config);
        // Types are registered before Load, since the builder has to turn type names in the
        // document, such as RoadNode, into components.
        engine::RegisterEngineTypes();
        Game::RegisterTrafficTypes();
        Game::ObjectTracker::Clear();
        Game::Services::Set<Game::IEventBus>(&bus);
    }
    ~World() {
        // Objects go first, while the bus and the tracker are still in place for anything their
        // components do when destroyed. The flush completes this before the service pointer is
        // cleared.
        for (engine::GameObject* root : roots) engine::Object::Destroy(root);
        engine->FlushDestroyed();
        Game::Services::Set<Game::IEventBus>(nullptr);
        Game::ObjectTracker::Clear();
    }
    void Load(const std::string& document) {
        roots = engine::SceneBuilder::BuildFromText(document, "bench", engine->scenes().GetActiveScene(),
                                                    nullptr, engine->resources());
        // Waking starts after the whole document has been built, so a component that looks for
        // another object on waking can find it.
        for (engine::GameObject* root : roots) engine::SceneBuilder::WakeUp(root);
    }
};

// Boost Graph's Dijkstra from every vertex over the same built segments (what the crossroads know).
std::vector<std::vector<float>> AllPairsDijkstra(const std::vector<Game::Crossroad*>& crossroads) {
    using BoostGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property,
                                             boost::property<boost::edge_weight_t, float>>;
    BoostGraph graph(crossroads.size());
    std::map<const Game::Crossroad*, size_t> index;
    for (size_t i = 0; i < crossroads.size(); ++i) index[crossroads[i]] = i;
    for (size_t i = 0; i < crossroads.size(); ++i)
        for (const Game::DirectConnection& c : crossroads[i]->directConnections()) {
            const size_t j = index.at(c.node.Get());
            // The graph is undirected and a segment is listed by both of its crossroads, so taking
            // it only from the lower index adds it once. With vecS the vertex numbers are the
            // positions in the crossroad list.
            if (i < j) boost::add_edge(i, j, c.distance, graph);
        }
    std::vector<std::vector<float>> all(crossroads.size(), std::vector<float>(crossroads.size()));
    // Row s receives the distances from s. Boost leaves an unreachable vertex at the largest
    // float, which Compare relies on.
    for (size_t s = 0; s < crossroads.size(); ++s)
        boost::dijkstra_shortest_paths(graph, s, boost::distance_map(all[s].data()));
    return all;
}

// Pairs are ordered, so a pair is checked in both directions: 1024 crossroads give 1024 x 1023 =
// 1,047,552 pairs. A mismatch is either a disagreement on reachability or a distance too far off.
struct Agreement {
    long pairs = 0, mismatches = 0;
    double worstRelative = 0;
};

Agreement Compare(const std::vector<Game::Crossroad*>& crossroads,
                  const std::vector<std::vector<float>>& reference) {
    Agreement a;
    for (size_t i = 0; i < crossroads.size(); ++i)
        for (size_t j = 0; j < crossroads.size(); ++j) {
            if (i == j) continue;
            const float expected = reference[i][j];
            // Half the largest float separates real distances from Boost's mark for unreachable
            // without an exact comparison.
            const bool reachable = expected < std::numeric_limits<float>::max() / 2;
            float d = 0;
            const bool known = crossroads[i]->IsConnected(crossroads[j], d);
            ++a.pairs;
            if (known != reachable) {
                ++a.mismatches;
                continue;
            }
            if (!known) continue;
            // The divisor is at least 1, so short distances are judged by their absolute gap. For
            // an expected 40, a result of 40.002 gives 0.00005 and passes, while 40.008 gives
            // 0.0002 and counts as a mismatch.
            const double relative = std::abs(d - expected) / std::max(1.0f, expected);
            a.worstRelative = std::max(a.worstRelative, relative);
            if (relative > 1e-4) ++a.mismatches;
        }
    return a;
}

void RunRouting(benchmark::State& state, const Graph& graph) {
    const std::string document = SceneOf(graph);
    double relaxSeconds = 0, dijkstraSeconds = 0, worstFrame = 0;
    int passes = 0, frames = 0;
    Agreement agreement;
    size_t crossroadCount = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new World per iteration makes the tables start from nothing; a settled one would leave
        // the loop below with no work.
        World world;
        world.Load(document);
        // Start-up: the builder opens every segment, the manager gives ids and reads the connections.
        world.engine->Frame(1.0f / 60.0f);
        Game::RoutingManager* routing = Game::ObjectTracker::GetAny<Game::RoutingManager>();
        std::vector<Game::Crossroad*> crossroads = Game::ObjectTracker::Get<Game::Crossroad>().ToList();
        crossroadCount = crossroads.size();
        // That first frame ran its passes already; they count in the total.
        frames = 1;
        state.ResumeTiming();
        // A clock of its own measures the relaxing alone, so relax_ms holds neither scene building
        // nor the Dijkstra run.
        const auto start = std::chrono::steady_clock::now();
        while (!routing->routingTablesReady()) {
            const auto frameStart = std::chrono::steady_clock::now();
            // Called directly instead of through Engine::Frame, so the rest of the engine's frame
            // is not measured.
            routing->RelaxForOneFrame();
            worstFrame = std::max(
                worstFrame,
                std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count());
            ++frames;
        }
        passes = routing->lastSettledPasses();
        const auto relaxed = std::chrono::steady_clock::now();
        state.PauseTiming();
        // The two times are summed over the iterations and averaged at the end. The worst frame is
        // the maximum over all of them, while passes, frames and agreement are those of the last
        // iteration.
        relaxSeconds += std::chrono::duration<double>(relaxed - start).count();
        const auto dijkstraStart = std::chrono::steady_clock::now();
        const auto reference = AllPairsDijkstra(crossroads);
        dijkstraSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - dijkstraStart).count();
        agreement = Compare(crossroads, reference);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["crossroads"] = static_cast<double>(crossroadCount);
    state.counters["frames_until_ready"] = frames;
    state.counters["passes"] = passes;
    state.counters["relax_ms"] = relaxSeconds / n * 1000;
    state.counters["worst_frame_ms"] = worstFrame * 1000;
    state.counters["boost_dijkstra_all_pairs_ms"] = dijkstraSeconds / n * 1000;
    state.counters["pairs"] = static_cast<double>(agreement.pairs);
    state.counters["mismatches"] = static_cast<double>(agreement.mismatches);
    state.counters["worst_relative_gap"] = agreement.worstRelative;
}

void BM_RoutingShippedNetwork(benchmark::State& state) {
    RunRouting(state, ShippedNetwork());
}
BENCHMARK(BM_RoutingShippedNetwork)->Unit(benchmark::kMillisecond);

void BM_RoutingGrid(benchmark::State& state) {
    const int side = static_cast<int>(state.range(0));
    RunRouting(state, GridNetwork(side, side));
}
// Side 32 gives 1024 crossroads. The iteration count is fixed because one iteration includes a
// full scene build and an all-pairs comparison.
BENCHMARK(BM_RoutingGrid)->Arg(32)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
