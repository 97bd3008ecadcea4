// Engine costs: a frame with many per-frame components, and heap allocations per steady frame.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace {
std::atomic<long long> g_allocations{0};
}

// Counting replacements of the global allocation functions; they pair malloc with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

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
        for (int k = 0; k < 10; ++k) go->AddComponent<Ticker>();
    }
    engine->Frames(3, 1.0f / 60.0f);  // starts run, lists settle
    long long allocationsBefore = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        engine->Frame(1.0f / 60.0f);
        ++frames;
    }
    const long long allocations = g_allocations.load() - allocationsBefore;
    state.counters["components"] = count;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
