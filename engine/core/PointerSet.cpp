#include "engine/core/PointerSet.h"

#include <cstdint>

namespace engine {

size_t PointerSet::Home(const void* p) const {
    // Fibonacci hashing of the address: the low bits of an aligned pointer say little.
    const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 32) & (m_slots.size() - 1);
}

size_t PointerSet::Find(const void* p) const {
    const size_t mask = m_slots.size() - 1;
    size_t i = Home(p);
    while (m_slots[i] && m_slots[i] != p) i = (i + 1) & mask;
    return i;
}

void PointerSet::Grow() {
    std::vector<const void*> old(m_slots.empty() ? 16 : m_slots.size() * 2, nullptr);
    old.swap(m_slots);
    for (const void* p : old)
        if (p) m_slots[Find(p)] = p;
}

bool PointerSet::Insert(const void* p) {
    if (!p) return false;
    if ((m_size + 1) * 2 > m_slots.size()) Grow();
    const size_t i = Find(p);
    if (m_slots[i]) return false;
    m_slots[i] = p;
    ++m_size;
    return true;
}

bool PointerSet::Erase(const void* p) {
    if (!p || m_slots.empty()) return false;
    size_t hole = Find(p);
    if (!m_slots[hole]) return false;
    // Entries behind the hole whose probe passes it move back into it, so no probe breaks.
    const size_t mask = m_slots.size() - 1;
    for (size_t j = (hole + 1) & mask; m_slots[j]; j = (j + 1) & mask) {
        const size_t home = Home(m_slots[j]);
        if (((j - home) & mask) >= ((j - hole) & mask)) {
            m_slots[hole] = m_slots[j];
            hole = j;
        }
    }
    m_slots[hole] = nullptr;
    --m_size;
    return true;
}

bool PointerSet::Contains(const void* p) const {
    return p && !m_slots.empty() && m_slots[Find(p)] == p;
}

}  // namespace engine
