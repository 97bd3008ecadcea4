#pragma once
// Counts calls of the global operator new made by this thread between Start and Stop. The counting
// operator new lives in the test executable (tests/game/core/AllocationCounter.cpp); link one such
// file per executable.
namespace testing_support {

void StartCountingAllocations();
// Returns the allocations made since StartCountingAllocations and stops counting.
long StopCountingAllocations();

}  // namespace testing_support
