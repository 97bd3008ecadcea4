#pragma once
// Heap blocks handed out by malloc, calloc and realloc so far in this process, C and C++ alike
// (operator new, SQLite, SDL). Only programs that link support/MallocCounter.cpp have it; built
// with the sanitizers it counts operator new alone.
namespace bench_support {

long long MallocsSoFar();

// While on, every malloc's call stack is counted (fixed table; no allocation of its own);
// PrintMallocSites prints the `top` most frequent stacks, named through addr2line, and clears them.
void RecordMallocSites(bool on);
void PrintMallocSites(int top, const char* title);

}  // namespace bench_support
