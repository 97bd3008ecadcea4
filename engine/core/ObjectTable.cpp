#include "engine/core/ObjectTable.h"

#include <algorithm>
#include <functional>

namespace engine {

ObjectId ObjectTable::Insert(Object* object) {
    uint32_t index;
    if (!m_free.empty()) {
        index = m_free.back();
        m_free.pop_back();
    } else {
        index = static_cast<uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    Slot& slot = m_slots[index];
    slot.object = object;
    slot.alive = true;
    object->m_alive = true;
    ++m_liveCount;
    return {index, slot.generation};
}

void ObjectTable::MarkDead(ObjectId id) {
    if (id.index == 0 || id.index >= m_slots.size()) return;
    Slot& slot = m_slots[id.index];
    if (slot.generation != id.generation || !slot.alive) return;
    slot.alive = false;
    slot.object->m_alive = false;
    --m_liveCount;
}

void ObjectTable::Free(ObjectId id) {
    if (id.index == 0 || id.index >= m_slots.size()) return;
    Slot& slot = m_slots[id.index];
    if (slot.generation != id.generation) return;
    if (slot.alive) --m_liveCount;
    slot.alive = false;
    if (slot.object) slot.object->m_alive = false;
    slot.object = nullptr;
    ++slot.generation;
    m_free.push_back(id.index);
    // Every slot free (a city taken down whole): the next city is numbered from slot 1 up in the
    // order it builds, as a fresh process numbers it, so handles followed together each frame look
    // up neighbouring slots rather than the teardown's scattered order.
    if (m_free.size() + 1 == m_slots.size()) std::sort(m_free.begin(), m_free.end(), std::greater<>());
}

Object* FindObject(ObjectId id) {
    return ObjectTable::Instance().Lookup(id);
}

}  // namespace engine
