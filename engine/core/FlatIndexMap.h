#pragma once
// A map from a key (a pointer or a packed handle) to a place in a list, in one flat table: open
// addressing, linear probing, erasing by shifting the entries behind back. It allocates only when
// the table grows, never per entry, so listing a component again in a steady frame allocates
// nothing, and a city listing ten thousand at start-up makes a dozen allocations, not ten thousand.
// The key's zero value (null, 0) marks an empty slot and can never be stored.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

template <class Key>
class FlatIndexMap {
    static_assert(std::is_pointer_v<Key> || std::is_unsigned_v<Key>, "keys are pointers or unsigned handles");

public:
    // False when the key is there already (its place is kept) or is zero.
    bool Insert(Key key, size_t index) {
        if (key == Key{}) return false;
        if ((m_size + 1) * 8 > m_slots.size() * 5) Grow();
        const size_t at = Probe(key);
        if (m_slots[at].key == key) return false;
        m_slots[at] = {key, index};
        ++m_size;
        return true;
    }
    // The key's place, or null when it is not there. Valid until the next insert or erase.
    size_t* Find(Key key) {
        if (m_size == 0 || key == Key{}) return nullptr;
        Slot& slot = m_slots[Probe(key)];
        return slot.key == key ? &slot.index : nullptr;
    }
    bool Contains(Key key) const { return const_cast<FlatIndexMap*>(this)->Find(key) != nullptr; }
    // False when the key was not there.
    bool Erase(Key key) {
        if (m_size == 0 || key == Key{}) return false;
        size_t hole = Probe(key);
        if (m_slots[hole].key != key) return false;
        // Entries after the hole move back into it unless that would put them before their home.
        const size_t mask = m_slots.size() - 1;
        for (size_t next = (hole + 1) & mask; m_slots[next].key != Key{}; next = (next + 1) & mask) {
            const size_t home = Home(m_slots[next].key);
            if (((next - home) & mask) >= ((next - hole) & mask)) {
                m_slots[hole] = m_slots[next];
                hole = next;
            }
        }
        m_slots[hole] = {};
        --m_size;
        return true;
    }
    size_t size() const { return m_size; }
    // Keeps the table's memory for the next entries.
    void Clear() {
        for (Slot& slot : m_slots) slot = {};
        m_size = 0;
    }

private:
    struct Slot {
        Key key{};
        size_t index = 0;
    };

    static uint64_t Bits(Key key) {
        if constexpr (std::is_pointer_v<Key>)
            return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
        else
            return static_cast<uint64_t>(key);
    }
    // Fibonacci hashing: the top bits of the product, so aligned pointers and handles whose low
    // half counts up both spread over the table.
    size_t Home(Key key) const {
        const uint64_t mixed = (Bits(key) ^ (Bits(key) >> 29)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(mixed >> m_shift);
    }
    // The slot holding the key, or the empty slot where its probe ends (the table is never full).
    size_t Probe(Key key) const {
        const size_t mask = m_slots.size() - 1;
        size_t at = Home(key);
        while (m_slots[at].key != key && m_slots[at].key != Key{}) at = (at + 1) & mask;
        return at;
    }
    void Grow() {
        std::vector<Slot> old = std::move(m_slots);
        const size_t capacity = old.empty() ? 16 : old.size() * 2;
        m_slots.assign(capacity, Slot{});
        m_shift = 64;
        for (size_t c = capacity; c > 1; c >>= 1) --m_shift;
        for (const Slot& slot : old)
            if (slot.key != Key{}) m_slots[Probe(slot.key)] = slot;
    }

    std::vector<Slot> m_slots;  // a power of two long, at most five eighths full
    size_t m_size = 0;
    int m_shift = 64;
};

}  // namespace engine
