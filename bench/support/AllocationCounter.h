#pragma once
// Heap allocations made so far by this process (counted by the benchmarks' global operator new).
namespace bench_support {

long long AllocationsSoFar();

}  // namespace bench_support
