#pragma once
// The enabled components of one type, in the order they were enabled, for the front-end's walks.
// Components add themselves in OnEnable and remove themselves in OnDisable (teardown disables
// too), so a listed pointer is always allocated. Walking never allocates; enabling or disabling
// components of the same type during a walk is not allowed.
#include <cstddef>
#include <vector>

#include "engine/core/FlatIndexMap.h"

namespace engine {

template <class T>
class LiveList {
public:
    // Membership through a flat map: a big city enables ten thousand shapes while it loads, and
    // a kept model shown again in a steady frame lists its shapes without allocating.
    void Add(T* item) {
        if (m_indexOf.Insert(item, m_items.size())) m_items.push_back(item);
    }
    // Keeps the order of the others ("the first enabled camera" depends on it): a removal leaves a
    // hole, and the holes are closed up together, so taking a big city down is not quadratic.
    void Remove(T* item) {
        const size_t* index = m_indexOf.Find(item);
        if (!index) return;
        m_items[*index] = nullptr;
        m_indexOf.Erase(item);
        if (++m_holes * 2 > m_items.size()) CloseHoles();
    }
    // Without holes: they are closed up first (no walk is under way while the list changes).
    const std::vector<T*>& items() const {
        if (m_holes > 0) CloseHoles();
        return m_items;
    }

private:
    void CloseHoles() const {
        size_t kept = 0;
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (!m_items[i]) continue;
            if (kept != i) {
                m_items[kept] = m_items[i];
                *m_indexOf.Find(m_items[kept]) = kept;
            }
            ++kept;
        }
        m_items.resize(kept);
        m_holes = 0;
    }

    // Mutable: reading the list closes its holes up first.
    mutable std::vector<T*> m_items;
    mutable FlatIndexMap<T*> m_indexOf;
    mutable size_t m_holes = 0;
};

}  // namespace engine
