#pragma once
// The process-wide slot table behind ObjectId. Slot 0 is reserved so that index 0 means none.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class ObjectTable {
public:
    // Inline: every object made and freed, and every handle followed, asks for it.
    static ObjectTable& Instance() {
        static ObjectTable table;
        return table;
    }

    ObjectId Insert(Object* object);
    // The object stays in its slot (for teardown) but no longer answers lookups.
    void MarkDead(ObjectId id);
    // Frees the slot; its generation moves on so old handles stay dead.
    void Free(ObjectId id);
    Object* Lookup(ObjectId id) const {
        if (id.index == 0 || id.index >= m_slots.size()) return nullptr;
        const Slot& slot = m_slots[id.index];
        return (slot.generation == id.generation && slot.alive) ? slot.object : nullptr;
    }
    bool IsAlive(ObjectId id) const { return Lookup(id) != nullptr; }
    // True while the slot still holds this object, dead or alive (not yet freed).
    bool IsAllocated(ObjectId id) const {
        return id.index != 0 && id.index < m_slots.size() && m_slots[id.index].generation == id.generation &&
               m_slots[id.index].object != nullptr;
    }
    size_t LiveCount() const { return m_liveCount; }
    int NextInstanceId() { return ++m_lastInstanceId; }

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
        bool alive = false;
    };
    std::vector<Slot> m_slots{1};
    std::vector<uint32_t> m_free;
    size_t m_liveCount = 0;
    int m_lastInstanceId = 0;
};

}  // namespace engine
