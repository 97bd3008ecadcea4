// Event bus posting cost: nanoseconds per post and heap allocations per post after warm-up.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "game/core/DefaultEventBus.h"
#include "game/core/Events.h"

namespace {
// Counts every global allocation of the program; only the difference across a timed loop is used.
std::size_t g_allocations = 0;
}  // namespace

// Not inlined: GCC would otherwise pair the inlined malloc/free with new/delete and warn.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

using Game::DefaultEventBus;
using Game::ISubscription;
using Game::OnBuildingSlotLevelChanged;
using Game::OnMoneySpent;

void ReportAllocations(benchmark::State& state, std::size_t before) {
    state.counters["allocs_per_post"] =
        benchmark::Counter(static_cast<double>(g_allocations - before), benchmark::Counter::kAvgIterations);
}

// A value event with a string too long for the in-place buffer: a copy per handler would allocate.
void BM_PostSlotLevelChanged(benchmark::State& state) {
    DefaultEventBus bus(false);
    std::vector<std::shared_ptr<ISubscription>> handles;
    std::size_t sink = 0;
    for (int64_t i = 0; i < state.range(0); ++i) {
        handles.push_back(bus.Subscribe<OnBuildingSlotLevelChanged>(
            [&sink](const OnBuildingSlotLevelChanged& e) { sink += e.slotId.size(); }));
    }
    const OnBuildingSlotLevelChanged event{"residential-district-slot-0042"};
    bus.Post(event);  // warm-up: the first post creates the snapshot list

    const std::size_t before = g_allocations;
    for (auto _ : state) {
        bus.Post(event);
        benchmark::DoNotOptimize(sink);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_PostSlotLevelChanged)->Arg(1)->Arg(10);

void BM_PostMoneySpent(benchmark::State& state) {
    DefaultEventBus bus(false);
    std::vector<std::shared_ptr<ISubscription>> handles;
    float sink = 0;
    for (int64_t i = 0; i < state.range(0); ++i) {
        handles.push_back(
            bus.Subscribe<OnMoneySpent>([&sink](const OnMoneySpent& e) { sink += e.moneySpent; }));
    }
    bus.Post(OnMoneySpent{1});

    const std::size_t before = g_allocations;
    for (auto _ : state) {
        bus.Post(OnMoneySpent{1});
        benchmark::DoNotOptimize(sink);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_PostMoneySpent)->Arg(1)->Arg(10);

// Nobody listens: one lookup, no snapshot.
void BM_PostWithoutSubscribers(benchmark::State& state) {
    DefaultEventBus bus(false);
    auto other = bus.Subscribe<OnMoneySpent>([](const OnMoneySpent&) {});
    const std::size_t before = g_allocations;
    for (auto _ : state) bus.Post(Game::OnNewPriorityFire{});
    ReportAllocations(state, before);
}
BENCHMARK(BM_PostWithoutSubscribers);

}  // namespace

BENCHMARK_MAIN();
