#include "game/core/ObjectsPool.h"

#include <algorithm>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "game/core/HierarchicalSorting.h"

namespace Game {

engine::Component* ObjectsPool::LiveComponent(const Entry& entry) {
    // Liveness through the object table: the entry's pointer may already be freed.
    return engine::FindObject(entry.id) ? entry.component : nullptr;
}

void ObjectsPool::Add(engine::Component* component) {
    if (!component) {
        engine::Log::Error("[ObjectTracker] Ignored adding a null component");
        return;
    }
    if (!component->IsAlive()) {
        // Nothing would ever remove it: its object's teardown has run or is running.
        engine::Log::Warning("[ObjectTracker] Ignored adding destroyed component '" + component->name() +
                             "'");
        return;
    }
    if (isLocked()) {
        m_delayedOperations.push_back({true, component, component->Id()});
        return;
    }
    AddNow(component, component->Id());
}

void ObjectsPool::Remove(engine::Component* component) {
    if (!component) return;
    Remove(component, component->Id());
}

void ObjectsPool::Remove(engine::Component* component, engine::ObjectId id) {
    if (isLocked()) {
        m_delayedOperations.push_back({false, component, id});
        return;
    }
    RemoveNow(id);
}

void ObjectsPool::Unlock() {
    if (--m_lockCount > 0) return;
    if (m_lockCount < 0) {
        engine::Log::Error("[ObjectTracker] A pool was unlocked more often than locked");
        m_lockCount = 0;
    }
    for (const DelayedOperation& operation : m_delayedOperations) {
        if (operation.isAddition)
            AddNow(operation.someObject, operation.id);
        else
            RemoveNow(operation.id);
    }
    m_delayedOperations.clear();
}

void ObjectsPool::AddNow(engine::Component* component, engine::ObjectId id) {
    // A queued add whose component died before the walk ended would never be removed again.
    if (!engine::FindObject(id)) return;
    // A set, not a walk: a city registers thousands of houses while it loads.
    if (!m_members.insert(Key(id)).second) return;
    m_objects.push_back({component, id, component->gameObject().Id()});
}

void ObjectsPool::RemoveNow(engine::ObjectId id) {
    if (m_members.erase(Key(id)) == 0) return;
    const int index = IndexOf(id);
    if (index >= 0) m_objects.erase(m_objects.begin() + index);
}

int ObjectsPool::IndexOf(engine::ObjectId id) const {
    // Compared by handle, not address: a freed component's address may be reused by a new one.
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i].id == id) return static_cast<int>(i);
    return -1;
}

engine::Component* ObjectsPool::FindLiveOn(engine::ObjectId owner) const {
    for (const Entry& entry : m_objects)
        if (entry.owner == owner)
            if (engine::Component* component = LiveComponent(entry)) return component;
    return nullptr;
}

void ObjectsPool::SortByHierarchy() {
    if (isLocked()) {
        engine::Log::Warning("[ObjectTracker] Skipped sorting a pool that is being walked");
        return;
    }
    HierarchicalSorting::Comparer comparer;
    std::sort(m_objects.begin(), m_objects.end(), [&comparer](const Entry& a, const Entry& b) {
        return comparer.Compare(LiveComponent(a), LiveComponent(b)) < 0;
    });
}

}  // namespace Game
