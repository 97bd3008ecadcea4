#pragma once
// Memory for engine objects: blocks of a few sizes carved from large chunks, each freed block kept
// on its size's list for the next object of that size. A city builds forty thousand objects and
// components while it loads and takes them down at once; the system allocator spent more on that
// than on anything else of the load. Chunks are never given back: what a city held is reused by the
// next city. Not thread safe: objects are made and freed on the main thread (as the object table).
#include <cstddef>
#include <vector>

namespace engine {

class BlockPool {
public:
    static constexpr size_t kGranule = 16;    // block sizes are multiples of this (and aligned to it)
    static constexpr size_t kLargest = 1024;  // bigger requests are not the pool's
    static constexpr size_t kChunkBytes = 64 * 1024;

    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool();

    static bool Holds(size_t size) { return size > 0 && size <= kLargest; }
    // size must be Holds(size); the same size comes back to Free.
    void* Allocate(size_t size);
    void Free(void* block, size_t size);

    size_t chunkCount() const { return m_chunks.size(); }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static size_t ClassOf(size_t size) { return (size + kGranule - 1) / kGranule - 1; }
    void* Carve(size_t bytes);
    void NextChunk();
    void Rewind();

    FreeBlock* m_free[kLargest / kGranule] = {};
    char* m_cursor = nullptr;
    char* m_end = nullptr;
    std::vector<void*> m_chunks;
    size_t m_nextChunk = 0;  // chunks from here on are untouched since the last rewind
    size_t m_live = 0;
};

}  // namespace engine
