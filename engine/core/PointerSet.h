#pragma once
// A set of pointers in one flat table (open addressing, linear probing, erasing by shifting the
// entries behind back). Inserting allocates only when the table grows, never per element, so a
// component enabled again in a steady frame allocates nothing to be listed.
#include <cstddef>
#include <vector>

namespace engine {

class PointerSet {
public:
    // False when it was there already (or is null).
    bool Insert(const void* p);
    // False when it was not there.
    bool Erase(const void* p);
    bool Contains(const void* p) const;
    size_t size() const { return m_size; }

private:
    size_t Home(const void* p) const;
    // The slot holding p, or the empty slot where its probe ends.
    size_t Find(const void* p) const;
    void Grow();

    std::vector<const void*> m_slots;  // null: empty; a power of two long, at most half full
    size_t m_size = 0;
};

}  // namespace engine
