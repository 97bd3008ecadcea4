// Traffic: the cost of a frame with 100 cars driving the shipped car models over a built grid of
// roads, and the heap allocations of such a steady frame (none are expected while no path is
// planned).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Rng.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "game/core/DefaultEventBus.h"
#include "game/core/ObjectTracker.h"
#include "game/core/Services.h"
#include "game/traffic/Car.h"
#include "game/traffic/Crossroad.h"
#include "game/traffic/RoutingManager.h"
#include "game/traffic/TrafficTypes.h"

namespace {

// A side x side grid of built road nodes, 4 units apart, with the builder and the routing manager.
std::string GridScene(int side) {
    std::string doc = R"({"objects":[)";
    // Ids count along the rows from 1: with side 12, the node at x 3, y 2 gets 2 * 12 + 3 + 1 =
    // 28.
    auto id = [side](int x, int y) { return std::to_string(y * side + x + 1); };
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::string links;
            // A node names only its right and lower neighbours, so a link is written once. The
            // last corner has neither and gets an empty list.
            if (x + 1 < side) links += id(x + 1, y);
            if (y + 1 < side) links += (links.empty() ? "" : ",") + id(x, y + 1);
            doc += R"({"id":)" + id(x, y) + R"(,"name":"n)" + id(x, y) + R"(","position":[)" +
                   std::to_string(4 * x) + ",0," + std::to_string(4 * y) +
                   R"(],"components":[{"type":"RoadNode","fields":{"m_links":[)" + links +
                   R"(],"m_isBuiltByDefault":true}},{"type":"Crossroad"}]},)";
        }
    // The node entries end in a comma, so this object has to come last to keep the JSON valid.
    doc += R"({"name":"Traffic","components":[{"type":"RoadConnectionBuilder","fields":{
        "m_roadConnectionPrefab":"Roads/Segment"}},{"type":"RoutingManager"}]}]})";
    return doc;
}

// A random way of up to 200 crossroads that never turns straight back.
std::vector<Game::RoutePoint> RandomWay(Game::Crossroad* start) {
    // The start is a point of the way too, so a full way has 201 points.
    std::vector<Game::RoutePoint> path{Game::RoutePoint::AtCrossroad(start)};
    Game::Crossroad* before = nullptr;
    Game::Crossroad* at = start;
    for (int i = 0; i < 200; ++i) {
        std::vector<Game::Crossroad*> next;
        // The crossroad just left is not a candidate. At the start there is none, so no direction
        // is ruled out.
        for (const Game::DirectConnection& c : at->directConnections())
            if (c.node.Get() != before) next.push_back(c.node.Get());
        // A dead end stops the way early, since turning back is not allowed. In the full grid it
        // does not occur, as even a corner has two neighbours.
        if (next.empty()) break;
        before = at;
        // The index relies on Range leaving out its upper bound.
        at = next[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(next.size())))];
        path.push_back(Game::RoutePoint::AtCrossroad(at));
    }
    return path;
}

// Builds the grid, waits for the routing tables, places the cars on ready-made random ways, and
// then times plain frames. Giving the cars their ways beforehand keeps path planning out of the
// start of the run.
void BM_FrameWithCarsDriving(benchmark::State& state) {
    engine::EngineConfig config;
    config.echoLogToStderr = false;
    config.clock = std::make_shared<engine::ManualClock>();
    config.randomSeed = 7;
    config.facts.persistentDataPath = "/tmp/city-bench-traffic";
    config.facts.contentPath = CITY_CONTENT_DIR;
    auto engine = engine::Engine::Create(config);
    engine::RegisterEngineTypes();
    Game::RegisterTrafficTypes();
    Game::ObjectTracker::Clear();
    // The bus is declared after the engine and is therefore destroyed before it, while Services
    // keeps a plain pointer to it.
    Game::DefaultEventBus bus{true};
    Game::Services::Set<Game::IEventBus>(&bus);

    auto roots = engine::SceneBuilder::BuildFromText(
        GridScene(12), "bench", engine->scenes().GetActiveScene(), nullptr, engine->resources());
    for (engine::GameObject* root : roots) engine::SceneBuilder::WakeUp(root);
    // Tables usually need several frames to settle; the limit of 60 keeps the wait finite.
    for (int i = 0; i < 60 && !Game::ObjectTracker::GetAny<Game::RoutingManager>()->routingTablesReady(); ++i)
        engine->Frame(1.0f / 60.0f);
    const std::vector<Game::Crossroad*> crossroads = Game::ObjectTracker::Get<Game::Crossroad>().ToList();

    const int count = static_cast<int>(state.range(0));
    const char* models[] = {"Cars/Sedan", "Cars/Hatchback", "Cars/Pickup"};
    engine::GameObject* container = engine::GameObject::Create("Cars");
    std::vector<Game::Car*> cars;
    for (int i = 0; i < count; ++i) {
        // The models take turns, so 100 cars are 34 of the first and 33 of each other one.
        auto prefab = engine->resources().LoadTemplate(models[i % 3]);
        engine::GameObject* made = prefab ? prefab->Instantiate(&container->transform()) : nullptr;
        Game::Car* car = made ? made->GetComponent<Game::Car>() : nullptr;
        if (!car) {
            state.SkipWithError("the shipped car templates cannot be made");
            return;
        }
        // Steps of 7 spread the cars out. The grid has 144 crossroads and 7 shares no factor with
        // 144, so the first 144 cars start at different ones: car 20 takes 140, car 21 wraps to
        // 147 - 144 = 3.
        Game::Crossroad* start = crossroads[static_cast<size_t>(i * 7) % crossroads.size()];
        car->selfTransform().SetPosition(start->position());
        // The position is set first so that the car stands at the first point of its way when it
        // begins to follow it.
        car->FollowPath(RandomWay(start));
        cars.push_back(car);
    }
    engine->Frames(3, 1.0f / 60.0f);

    long long frames = 0;
    const long long allocationsBefore = bench_support::AllocationsSoFar();
    for (auto _ : state) {
        engine->Frame(1.0f / 60.0f);
        ++frames;
    }
    const long long allocations = bench_support::AllocationsSoFar() - allocationsBefore;
    int driving = 0;
    // Shows whether the figures still describe moving cars at the end. The 3000 frames cover 50
    // simulated seconds and a full way is about 200 x 4 = 800 units, so a car averaging under 16
    // units a second is still on its way.
    for (Game::Car* car : Game::ObjectTracker::Get<Game::Car>()) driving += car->isMoving() ? 1 : 0;
    state.counters["cars"] = count;
    state.counters["still_driving"] = driving;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.SetItemsProcessed(state.iterations() * count);
    // The pointer has to be cleared before the local bus goes out of scope.
    Game::Services::Set<Game::IEventBus>(nullptr);
    Game::ObjectTracker::Clear();
}
BENCHMARK(BM_FrameWithCarsDriving)->Arg(100)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
