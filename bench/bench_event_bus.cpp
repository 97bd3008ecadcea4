// Event bus posting cost: nanoseconds per post and heap allocations per post after warm-up.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "game/core/DefaultEventBus.h"
#include "game/core/Events.h"

namespace {

using Game::DefaultEventBus;
using Game::ISubscription;
using Game::OnBuildingSlotLevelChanged;
using Game::OnMoneySpent;

void ReportAllocations(benchmark::State& state, long long before) {
    state.counters["allocs_per_post"] = benchmark::Counter(
        static_cast<double>(bench_support::AllocationsSoFar() - before), benchmark::Counter::kAvgIterations);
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

    const long long before = bench_support::AllocationsSoFar();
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

    const long long before = bench_support::AllocationsSoFar();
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
    const long long before = bench_support::AllocationsSoFar();
    for (auto _ : state) bus.Post(Game::OnNewPriorityFire{});
    ReportAllocations(state, before);
}
BENCHMARK(BM_PostWithoutSubscribers);

}  // namespace

BENCHMARK_MAIN();
