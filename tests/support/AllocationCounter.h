#pragma once
// Counts calls of the global operator new made by this thread between Start and Stop. The counting
// operator new (tests/support/AllocationCounter.cpp) is linked into every test executable.
namespace testing_support {

void StartCountingAllocations();
// Returns the allocations made since StartCountingAllocations and stops counting.
long StopCountingAllocations();

}  // namespace testing_support
