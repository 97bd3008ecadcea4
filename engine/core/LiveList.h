#pragma once
// The enabled components of one type, in the order they were enabled, for the front-end's walks.
// Components add themselves in OnEnable and remove themselves in OnDisable (teardown disables
// too), so a listed pointer is always allocated. Walking never allocates; enabling or disabling
// components of the same type during a walk is not allowed.
#include <algorithm>
#include <vector>

#include "engine/core/PointerSet.h"

namespace engine {

template <class T>
class LiveList {
public:
    // Membership through a set: a big city enables ten thousand shapes while it loads. The set is
    // flat, so enabling one again in a steady frame allocates nothing.
    void Add(T* item) {
        if (m_members.Insert(item)) m_items.push_back(item);
    }
    // Keeps the order of the others: "the first enabled camera" depends on it.
    void Remove(T* item) {
        if (m_members.Erase(item)) m_items.erase(std::find(m_items.begin(), m_items.end(), item));
    }
    const std::vector<T*>& items() const { return m_items; }

private:
    std::vector<T*> m_items;
    PointerSet m_members;
};

}  // namespace engine
