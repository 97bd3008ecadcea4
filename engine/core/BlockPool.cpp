#include "engine/core/BlockPool.h"

#include <new>

namespace engine {

BlockPool::~BlockPool() {
    for (void* chunk : m_chunks) ::operator delete(chunk);
}

void* BlockPool::Allocate(size_t size) {
    const size_t kind = ClassOf(size);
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
}

void* BlockPool::Carve(size_t bytes) {
    if (static_cast<size_t>(m_end - m_cursor) < bytes) {
        // The rest of the chunk goes to the lists of the sizes it can still hold, largest first.
        for (size_t left = static_cast<size_t>(m_end - m_cursor); left >= kGranule;) {
            const size_t piece = left >= kLargest ? kLargest : left / kGranule * kGranule;
            Free(m_cursor, piece);
            m_cursor += piece;
            left -= piece;
        }
        m_chunks.reserve(m_chunks.size() + 1);
        m_cursor = static_cast<char*>(::operator new(kChunkBytes));
        m_end = m_cursor + kChunkBytes;
        m_chunks.push_back(m_cursor);
    }
    void* block = m_cursor;
    m_cursor += bytes;
    return block;
}

}  // namespace engine
