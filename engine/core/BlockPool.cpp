#include "engine/core/BlockPool.h"

#include <new>

namespace engine {

BlockPool::~BlockPool() {
    for (void* chunk : m_chunks) ::operator delete(chunk);
}

void* BlockPool::Allocate(size_t size) {
    const size_t kind = ClassOf(size);
    ++m_live;
    if (FreeBlock* block = m_free[kind]) {
        m_free[kind] = block->next;
        return block;
    }
    return Carve((kind + 1) * kGranule);
}

void BlockPool::Free(void* block, size_t size) {
    if (!block) return;
    const size_t kind = ClassOf(size);
    m_free[kind] = new (block) FreeBlock{m_free[kind]};
    if (--m_live == 0) Rewind();
}

// Nothing is left alive (a city taken down whole): the next city is carved from the first chunk
// on, in the order it builds, instead of from free lists shuffled by the last city's teardown.
// Objects that are touched together every frame then sit together in memory again.
void BlockPool::Rewind() {
    for (FreeBlock*& head : m_free) head = nullptr;
    m_nextChunk = 0;
    m_cursor = m_end = nullptr;
}

void* BlockPool::Carve(size_t bytes) {
    if (static_cast<size_t>(m_end - m_cursor) < bytes) NextChunk();
    void* block = m_cursor;
    m_cursor += bytes;
    return block;
}

void BlockPool::NextChunk() {
    // The rest of the chunk goes to the lists of the sizes it can still hold, largest first.
    for (size_t left = static_cast<size_t>(m_end - m_cursor); left >= kGranule;) {
        const size_t piece = left >= kLargest ? kLargest : left / kGranule * kGranule;
        m_free[ClassOf(piece)] = new (m_cursor) FreeBlock{m_free[ClassOf(piece)]};
        m_cursor += piece;
        left -= piece;
    }
    if (m_nextChunk == m_chunks.size()) {
        m_chunks.reserve(m_chunks.size() + 1);
        m_chunks.push_back(::operator new(kChunkBytes));
    }
    m_cursor = static_cast<char*>(m_chunks[m_nextChunk++]);
    m_end = m_cursor + kChunkBytes;
}

}  // namespace engine
