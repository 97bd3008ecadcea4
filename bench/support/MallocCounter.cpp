// Counting replacements of the C allocator (glibc), forwarding to glibc's own functions. Every
// other allocation path (operator new, strdup, the C libraries) ends in one of these.
#include "bench/support/MallocCounter.h"

#if !CITY_BENCH_COUNT_MALLOC

#include "bench/support/AllocationCounter.h"

namespace bench_support {
long long MallocsSoFar() {
    return AllocationsSoFar();
}
}  // namespace bench_support

#else

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t size) noexcept;
void* __libc_calloc(size_t count, size_t size) noexcept;
void* __libc_realloc(void* p, size_t size) noexcept;
void __libc_free(void* p) noexcept;
}

namespace {
std::atomic<long long> g_mallocs{0};
}

namespace bench_support {
long long MallocsSoFar() {
    return g_mallocs.load(std::memory_order_relaxed);
}
}  // namespace bench_support

extern "C" {
void* malloc(size_t size) noexcept {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) noexcept {
    g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
void free(void* p) noexcept {
    __libc_free(p);
}
}

#endif
