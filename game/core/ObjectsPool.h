#pragma once
// The registered components of one type, in registration order, with changes queued while walked.
// A removal leaves a hole that walks skip and that is closed up later, all at once, keeping the
// order: taking a big city down removes thousands one after another.
#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/FlatIndexMap.h"
#include "engine/core/Object.h"
#include "game/core/DelayedOperation.h"

namespace engine {
class Component;
}

namespace Game {

class ObjectsPool {
public:
    // One registered component. The pointer is only followed after engine::FindObject(id) says the
    // component is still there, so an entry outliving its component never dangles.
    struct Entry {
        engine::Component* component = nullptr;
        engine::ObjectId id;
        engine::ObjectId owner;  // the component's game object, for matching without dereferencing
    };

    // The entries in order, without holes (closing them up first when no walk holds indices).
    const std::vector<Entry>& objects() const;
    int Count() const { return static_cast<int>(m_objects.size() - m_holes); }
    bool isLocked() const { return m_lockCount > 0; }
    int lockCount() const { return m_lockCount; }
    const std::vector<DelayedOperation>& delayedOperations() const { return m_delayedOperations; }

    // Appends unless listed; queued while locked. Ignores a null or destroyed component.
    void Add(engine::Component* component);
    // Removes the first occurrence; queued while locked. Works on destroyed components too (teardown).
    void Remove(engine::Component* component);
    // The same by handle, for a pointer that may already be freed (it is never dereferenced).
    void Remove(engine::Component* component, engine::ObjectId id);

    // A walk starts and ends; the queue is applied when the outermost walk ends.
    void Lock();
    void Unlock();

    // The component of an entry, or null once it is destroyed or freed.
    static engine::Component* LiveComponent(const Entry& entry);
    // The first live entry whose component sits on the given game object, or null.
    engine::Component* FindLiveOn(engine::ObjectId owner) const;

    // Reorders into hierarchy order. Refused (with a log line) while locked: a walk holds indices.
    void SortByHierarchy();

private:
    void AddNow(engine::Component* component, engine::ObjectId id);
    void RemoveNow(engine::ObjectId id);
    // Closes the holes up, keeping the order. Never while a walk holds indices.
    void CloseHoles() const;

    static uint64_t Key(engine::ObjectId id) { return (uint64_t{id.index} << 32) | id.generation; }

    // Mutable: reading the entries closes the holes up first.
    mutable std::vector<Entry> m_objects;              // holes are entries with no id
    mutable engine::FlatIndexMap<uint64_t> m_indexOf;  // handle -> place in m_objects
    mutable size_t m_holes = 0;
    std::vector<DelayedOperation> m_delayedOperations;
    int m_lockCount = 0;
};

// The tracker's pools by registered type. Shared ownership lets a walk outlive a Clear of its pool.
using PoolMap = std::unordered_map<std::type_index, std::shared_ptr<ObjectsPool>>;

}  // namespace Game
