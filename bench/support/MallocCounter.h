#pragma once
// Heap blocks handed out by malloc, calloc and realloc so far in this process, C and C++ alike
// (operator new, SQLite, SDL). Only programs that link support/MallocCounter.cpp have it; built
// with the sanitizers it counts operator new alone.
namespace bench_support {

long long MallocsSoFar();

}  // namespace bench_support
