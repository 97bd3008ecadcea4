// Object tracker walks: cost and heap allocations per walk after warm-up.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/core/ObjectTracker.h"
#include "game/core/ObjectTrackerExtensions.h"

namespace {

// Fills a world with components that register themselves with the object tracker in Awake, then
// times two kinds of lookup: a walk over one type and a count of objects having two types. World
// owns the engine and the objects' set-up, while the tracker is static and outlives it, so World
// empties it on the way out. Both benchmarks run their lookup once before reading the allocation
// counter.
class Slot : public engine::Component {
public:
    int value = 1;

protected:
    void Awake() override { Game::ObjectTrackerExtensions::Track<Slot>(this); }
};

class Marker : public engine::Component {
protected:
    void Awake() override { Game::ObjectTrackerExtensions::Track<Marker>(this); }
};

struct World {
    std::unique_ptr<engine::Engine> engine;
    explicit World(int count) {
        engine::EngineConfig config;
        config.echoLogToStderr = false;
        config.clock = std::make_shared<engine::ManualClock>();
        config.randomSeed = 7;
        config.facts.persistentDataPath = "/tmp/city-bench-data";
        engine = engine::Engine::Create(config);
        for (int i = 0; i < count; ++i) {
            auto* go = engine::GameObject::Create("slot");
            go->AddComponent<Slot>();
            // One object in ten gets both types, starting with index 0, so 100 objects give 10
            // expected matches and 1000 give 100.
            if (i % 10 == 0) go->AddComponent<Marker>();
        }
        engine->Frame(0.016f);
    }
    // The body runs before the engine member is destroyed, so the static tracker is emptied first
    // and the next World starts from nothing.
    ~World() { Game::ObjectTracker::Clear(); }
};

void BM_WalkOneType(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    long long sum = 0;
    for (Slot* s : Game::ObjectTracker::Get<Slot>()) sum += s->value;  // warm-up
    const long long before = bench_support::AllocationsSoFar();
    for (auto _ : state) {
        for (Slot* s : Game::ObjectTracker::Get<Slot>()) sum += s->value;
        // Without this the compiler could see that the sum is unused and drop the walk.
        benchmark::DoNotOptimize(sum);
    }
    state.counters["allocs_per_walk"] = static_cast<double>(bench_support::AllocationsSoFar() - before) /
                                        static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WalkOneType)->Arg(100)->Arg(1000);

void BM_QueryTwoTypes(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)));
    int matches = Game::ObjectTracker::With<Slot, Marker>().Count();  // warm-up
    const long long before = bench_support::AllocationsSoFar();
    for (auto _ : state) {
        matches = Game::ObjectTracker::With<Slot, Marker>().Count();
        benchmark::DoNotOptimize(matches);
    }
    state.counters["allocs_per_walk"] = static_cast<double>(bench_support::AllocationsSoFar() - before) /
                                        static_cast<double>(state.iterations());
    state.counters["matches"] = matches;
}
BENCHMARK(BM_QueryTwoTypes)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
