// Engine costs: a frame with many per-frame components, and heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace {

// Steps an engine built by MakeEngine one frame at a time and reports time and heap allocations
// per frame for two loads. One load is components whose Update adds to a counter, the other is
// coroutines that suspend until the next frame. Both benchmarks create their objects, run three
// frames so start-up work stays out of the figures, read the allocation counter, time the loop,
// then divide the difference by the number of frames.
class Ticker : public engine::Component {
public:
    long long ticks = 0;

protected:
    void Update() override { ++ticks; }
};

std::unique_ptr<engine::Engine> MakeEngine() {
    engine::EngineConfig config;
    config.echoLogToStderr = false;
    config.clock = std::make_shared<engine::ManualClock>();
    config.randomSeed = 7;
    config.facts.persistentDataPath = "/tmp/city-bench-data";
    return engine::Engine::Create(config);
}

void BM_FrameWithComponents(benchmark::State& state) {
    auto engine = MakeEngine();
    const int count = static_cast<int>(state.range(0));
    // Ten components per object, as a scene of small managers would have.
    for (int i = 0; i < count / 10; ++i) {
        auto* go = engine::GameObject::Create("ticker");
        // The argument has to be a multiple of ten, or fewer tickers exist than the counters
        // report: 1000 gives 100 objects of ten, while 1005 would still give 1000 tickers.
        for (int k = 0; k < 10; ++k) go->AddComponent<Ticker>();
    }
    engine->Frames(3, 1.0f / 60.0f);  // starts run, lists settle
    long long allocationsBefore = bench_support::AllocationsSoFar();
    long long frames = 0;
    for (auto _ : state) {
        engine->Frame(1.0f / 60.0f);
        ++frames;
    }
    const long long allocations = bench_support::AllocationsSoFar() - allocationsBefore;
    state.counters["components"] = count;
    // The guard keeps a run without a timed frame from dividing by zero.
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Routines that wait for the next frame: the cost of resuming them, per routine.
class Waiter : public engine::Component {
public:
    long long resumes = 0;
    // The coroutine never finishes, so the number of waiting routines stays constant over the run
    // and a frame's cost can be divided by it. Its body uses this component's counter, so the
    // component has to outlive the routine.
    engine::Routine Loop() {
        for (;;) {
            ++resumes;
            co_await engine::NextFrame{};
        }
    }
};

void BM_RoutineResume(benchmark::State& state) {
    auto engine = MakeEngine();
    const int count = static_cast<int>(state.range(0));
    auto* go = engine::GameObject::Create("waiters");
    std::vector<Waiter*> waiters;
    for (int i = 0; i < count; ++i) {
        waiters.push_back(go->AddComponent<Waiter>());
        waiters.back()->StartRoutine(waiters.back()->Loop());
    }
    engine->Frames(3, 1.0f / 60.0f);
    const long long allocationsBefore = bench_support::AllocationsSoFar();
    for (auto _ : state) engine->Frame(1.0f / 60.0f);
    const long long allocations = bench_support::AllocationsSoFar() - allocationsBefore;
    state.counters["routines"] = count;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RoutineResume)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
