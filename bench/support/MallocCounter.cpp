// Counting replacements of the C allocator (glibc), forwarding to glibc's own functions. Every
// other allocation path (operator new, strdup, the C libraries) ends in one of these.
#include "bench/support/MallocCounter.h"

#include <cstdio>

#if !CITY_BENCH_COUNT_MALLOC

#include "bench/support/AllocationCounter.h"

namespace bench_support {
// Counts C allocations and, on request, records the call stacks they come from. With the counter
// compiled in, malloc, calloc and realloc add to a per-thread count, offer their stack to a fixed
// table, and then forward to glibc. A caller switches recording on and off around a measured
// frame, and printing groups the stacks by the callback under the frame loop, then empties the
// table. Without the counter, the same three functions exist but fall back to the operator new
// count and print a notice.
long long MallocsSoFar() {
    return AllocationsSoFar();
}
void RecordMallocSites(bool) {}
void PrintMallocSites(int, const char*) {
    std::printf("  (call sites need the malloc counter: a build without the sanitizers)\n");
}
}  // namespace bench_support

#else

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
// The replacements forward to these names because calling malloc from inside malloc would recurse
// without end.
void* __libc_malloc(size_t size) noexcept;
void* __libc_calloc(size_t count, size_t size) noexcept;
void* __libc_realloc(void* p, size_t size) noexcept;
void __libc_free(void* p) noexcept;
}

namespace {
// One count per thread, each on its own cache line: threads that allocate side by side (the scene's
// parse) would otherwise pass one line between their cores at every malloc.
struct alignas(64) Count {
    std::atomic<long long> mallocs{0};
};
// The 65th thread wraps round to the first count and shares it. Totals stay right because the
// counts are atomic; only the separation of cache lines is lost.
constexpr int kCounts = 64;
Count g_counts[kCounts];
std::atomic<int> g_nextCount{0};
// A negative value means that this thread has not taken a count yet; it takes one at its first
// allocation.
thread_local int t_count = -1;

void CountMalloc() {
    if (t_count < 0) t_count = g_nextCount.fetch_add(1, std::memory_order_relaxed) % kCounts;
    g_counts[t_count].mallocs.fetch_add(1, std::memory_order_relaxed);
}

// Call sites: while recording, each malloc's stack goes into a fixed open-addressed table (no
// allocation inside malloc). Frames past the allocator's own are kept.
constexpr int kDepth = 28;
// The table is static, so its size is a fixed cost: about 368 bytes a site on a 64-bit build, or
// 1.5 MB for 4096.
constexpr size_t kSlots = 4096;
constexpr int kFrameBits = 1024;  // frames told apart per recording; later ones wrap
struct Site {
    void* frames[kDepth];
    int depth;
    // Zero also marks a free slot, so a used site must never go back to zero except when the whole
    // table is cleared.
    long long count;
    uint64_t inFrames[kFrameBits / 64];  // which measured frames this stack allocated in
};
Site g_sites[kSlots];
std::atomic<bool> g_recording{false};
int g_frame = 0;
std::atomic_flag g_sitesLock = ATOMIC_FLAG_INIT;  // the autosave writer allocates too
// Set while this thread is inside Record. An allocation made by backtrace then returns at once
// instead of recursing or waiting for a lock its own thread holds.
thread_local bool t_inside = false;

void Record() {
    if (!g_recording.load(std::memory_order_relaxed) || t_inside) return;
    t_inside = true;
    void* frames[kDepth + 2];
    const int n = backtrace(frames, kDepth + 2);
    const int skip = std::min(n, 2);  // Record and malloc
    const int depth = n - skip;
    uint64_t h = 1469598103934665603ull;
    // The order of the frames affects the hash, so the same functions in another order normally
    // start at another slot. Equal hashes do no harm, as the stacks themselves are compared below.
    for (int i = 0; i < depth; ++i)
        h = (h ^ reinterpret_cast<uintptr_t>(frames[skip + i])) * 1099511628211ull;
    while (g_sitesLock.test_and_set(std::memory_order_acquire)) {
    }
    // Probing moves on past other stacks and wraps at the end. If all 4096 slots hold other
    // stacks, this one is left out of the table, though CountMalloc has already counted it.
    for (size_t probe = 0; probe < kSlots; ++probe) {
        Site& s = g_sites[(h + probe) % kSlots];
        // Sites are not removed one by one, so the first free slot proves that the stack is not in
        // the table yet.
        if (s.count == 0) {
            std::memcpy(s.frames, frames + skip, sizeof(void*) * static_cast<size_t>(depth));
            s.depth = depth;
        } else if (s.depth != depth ||
                   std::memcmp(s.frames, frames + skip, sizeof(void*) * static_cast<size_t>(depth)) != 0) {
            continue;
        }
        ++s.count;
        // Frame 70 sets bit 6 of word 1. Frame 1030 wraps to 6 and shares the bit of frame 6 in
        // word 0.
        s.inFrames[(g_frame % kFrameBits) / 64] |= uint64_t{1} << (g_frame % 64);
        break;
    }
    g_sitesLock.clear(std::memory_order_release);
    t_inside = false;
}

// "function (file:line)" for each frame, through addr2line on this executable.
std::vector<std::string> Symbolize(const std::vector<void*>& addresses) {
    std::vector<std::string> names(addresses.size(), "?");
    if (addresses.empty()) return names;
    Dl_info self{};
    dladdr(reinterpret_cast<void*>(&Symbolize), &self);
    // The process id is spelled out because /proc/self would mean the child process that reads it,
    // not this program.
    std::string command = "addr2line -f -C -i -p -e /proc/" + std::to_string(getpid()) + "/exe";
    std::vector<size_t> ours;
    for (size_t i = 0; i < addresses.size(); ++i) {
        Dl_info info{};
        // Only addresses in this executable go to addr2line, as offsets from its load base. Those
        // in shared libraries are named by dladdr as far as it can.
        if (dladdr(addresses[i], &info) && info.dli_fbase == self.dli_fbase) {
            char hex[32];
            // return addresses point past the call
            std::snprintf(
                hex, sizeof hex, " 0x%zx",
                static_cast<size_t>(static_cast<char*>(addresses[i]) - static_cast<char*>(info.dli_fbase)) -
                    1);
            command += hex;
            // Remembers which address each argument belongs to, since addr2line answers in
            // argument order and knows nothing of the skipped ones.
            ours.push_back(i);
        } else if (info.dli_sname) {
            names[i] = info.dli_sname;
        } else if (info.dli_fname) {
            names[i] = std::string("in ") + info.dli_fname;
        }
    }
    if (ours.empty()) return names;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return names;
    char line[4096];
    size_t next = 0;
    std::string current;
    while (std::fgets(line, sizeof line, pipe) && next < ours.size()) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        // inlined frames come as " (inlined by) ..." lines after the first
        if (text.rfind(" (inlined by) ", 0) == 0) {
            // The index has already moved on, so the address this line belongs to is the one
            // before it. The prefix cut off is 14 characters long.
            names[ours[next - 1]] += "\n        inlined in " + text.substr(14);
            continue;
        }
        names[ours[next++]] = text;
    }
    pclose(pipe);
    return names;
}
}  // namespace

namespace bench_support {
long long MallocsSoFar() {
    long long total = 0;
    // The counts are read one after another, so with other threads allocating the sum is not an
    // exact moment in time.
    for (const Count& count : g_counts) total += count.mallocs.load(std::memory_order_relaxed);
    return total;
}

void RecordMallocSites(bool on) {
    // Switching off closes a measured frame and moves on to the next number, so a caller needs one
    // on and off pair per frame for the frame counts to mean anything.
    if (!on) ++g_frame;
    if (on) {
        t_inside = true;
        void* warm[4];
        backtrace(warm, 4);  // loads the unwinder, which allocates, before recording starts
        t_inside = false;
    }
    g_recording.store(on, std::memory_order_relaxed);
}

void PrintMallocSites(int top, const char* title) {
    // Recording stops first because the report allocates heavily itself and would otherwise change
    // the table while reading it. The former state is put back at the end.
    const bool was = g_recording.exchange(false);
    std::vector<Site*> sites;
    long long total = 0;
    for (Site& s : g_sites)
        if (s.count > 0) {
            sites.push_back(&s);
            total += s.count;
        }
    std::sort(sites.begin(), sites.end(), [](const Site* a, const Site* b) { return a->count > b->count; });
    std::vector<void*> addresses;
    for (const Site* s : sites) addresses.insert(addresses.end(), s->frames, s->frames + s->depth);
    // Stacks share many addresses. Sorting and removing duplicates means each is looked up once,
    // and lets nameOf find it by binary search.
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    const std::vector<std::string> names = Symbolize(addresses);
    auto nameOf = [&](void* address) -> std::string {
        const auto at = std::lower_bound(addresses.begin(), addresses.end(), address);
        std::string name = names[static_cast<size_t>(at - addresses.begin())];
        for (const char* noise : {" at ??:?", "(anonymous namespace)::"})
            for (size_t p; (p = name.find(noise)) != std::string::npos;) name.erase(p, std::strlen(noise));
        for (size_t p; (p = name.find("nlohmann::json_abi_v3_11_2::basic_json<")) != std::string::npos;) {
            int depth = 0;
            // Position 38 is the opening bracket of the template arguments. Counting brackets from
            // there finds its partner past nested ones, and the whole type shrinks to "json".
            size_t q = p + 38;
            for (; q < name.size(); ++q) {
                if (name[q] == '<') ++depth;
                if (name[q] == '>' && --depth == 0) break;
            }
            name.replace(p, q + 1 - p, "json");
        }
        return name;
    };
    // The callback the frame loop called: the frame just above Engine::Frame.
    struct Entry {
        std::string name;
        long long count = 0;
        uint64_t inFrames[kFrameBits / 64] = {};
        int frames() const {
            int n = 0;
            for (uint64_t w : inFrames) n += __builtin_popcountll(w);
            return n;
        }
    };
    std::vector<Entry> entries;
    std::vector<std::string> entryOf;  // per site
    for (const Site* s : sites) {
        std::string entry = "(not under Engine::Frame)";
        // Stacks run from the innermost frame outwards, so for A, B, Engine::Frame the callback is
        // B. The search starts at 1 because it needs a frame below the match.
        for (int i = 1; i < s->depth; ++i)
            if (nameOf(s->frames[i]).find("engine::Engine::Frame(") != std::string::npos) {
                entry = nameOf(s->frames[i - 1]);
                break;
            }
        auto it =
            std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == entry; });
        if (it == entries.end()) {
            entries.push_back(Entry{entry});
            it = entries.end() - 1;
        }
        it->count += s->count;
        // The name is kept rather than an index, because the entries are sorted afterwards and an
        // index would then point at another one.
        entryOf.push_back(entry);
        // The bits are merged rather than the counts added: stacks seen in frames 1, 2 and 2, 3
        // make three frames, not four.
        for (int w = 0; w < kFrameBits / 64; ++w) it->inFrames[w] |= s->inFrames[w];
    }
    // Callbacks that allocate in many frames come first, even when another made more blocks in a
    // single burst.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.frames() > b.frames(); });
    std::printf(
        "\nmalloc call sites, %s: %lld blocks in all; by the callback the frame called\n"
        "  (frames it allocated in, blocks):\n",
        title, total);
    for (size_t i = 0; i < entries.size() && i < static_cast<size_t>(top); ++i)
        std::printf("  %5d %7lld  %s\n", entries[i].frames(), entries[i].count, entries[i].name.c_str());
    auto framesOf = [](const Site* s) {
        int n = 0;
        for (uint64_t w : s->inFrames) n += __builtin_popcountll(w);
        return n;
    };
    std::printf("  their commonest stacks (frames, blocks; innermost first, cut at the frame loop):\n");
    for (size_t i = 0; i < entries.size() && i < static_cast<size_t>(top); ++i) {
        std::vector<size_t> mine;
        for (size_t k = 0; k < sites.size(); ++k)
            if (entryOf[k] == entries[i].name) mine.push_back(k);
        std::stable_sort(mine.begin(), mine.end(),
                         [&](size_t a, size_t b) { return framesOf(sites[a]) > framesOf(sites[b]); });
        std::printf("  -- %s\n", entries[i].name.c_str());
        for (size_t m = 0; m < mine.size() && m < 3; ++m) {
            const Site* s = sites[mine[m]];
            std::printf("    %d frames, %lld blocks:\n", framesOf(s), s->count);
            for (int f = 0; f < s->depth; ++f) {
                const std::string name = nameOf(s->frames[f]);
                if (name.find("engine::Engine::Frame(") != std::string::npos) break;
                std::printf("        %s\n", name.c_str());
            }
        }
    }
    // The next recording starts with an empty table and frame 0; the site pointers collected above
    // are no longer used.
    for (Site& s : g_sites) s = Site{};
    g_frame = 0;
    g_recording.store(was);
}
}  // namespace bench_support

extern "C" {
void* malloc(size_t size) noexcept {
    CountMalloc();
    Record();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
    CountMalloc();
    Record();
    return __libc_calloc(count, size);
}
// Counts as one allocation whether the block grows in place or moves.
void* realloc(void* p, size_t size) noexcept {
    CountMalloc();
    Record();
    return __libc_realloc(p, size);
}
// Frees are not counted, so the totals are allocations made, not blocks still held.
void free(void* p) noexcept {
    __libc_free(p);
}
}

#endif
