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

void ObjectsPool::Lock() {
    // A walk steps by index: it starts on a list without holes, and none open while it runs.
    if (m_lockCount == 0 && m_holes > 0) CloseHoles();
    ++m_lockCount;
}

const std::vector<ObjectsPool::Entry>& ObjectsPool::objects() const {
    if (m_lockCount == 0 && m_holes > 0) CloseHoles();
    return m_objects;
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
    // A map, not a walk: a city registers thousands of houses while it loads.
    if (!m_indexOf.Insert(Key(id), m_objects.size())) return;
    m_objects.push_back({component, id, component->gameObject().Id()});
}

void ObjectsPool::RemoveNow(engine::ObjectId id) {
    // By handle, not address: a freed component's address may be reused by a new one.
    const size_t* index = m_indexOf.Find(Key(id));
    if (!index) return;
    m_objects[*index] = Entry{};
    m_indexOf.Erase(Key(id));
    ++m_holes;
    // Closing up when half are holes keeps every removal constant time on average.
    if (m_holes * 2 > m_objects.size()) CloseHoles();
}

void ObjectsPool::CloseHoles() const {
    size_t kept = 0;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        if (!m_objects[i].id) continue;
        if (kept != i) {
            m_objects[kept] = m_objects[i];
            *m_indexOf.Find(Key(m_objects[kept].id)) = kept;
        }
        ++kept;
    }
    m_objects.resize(kept);
    m_holes = 0;
}

engine::Component* ObjectsPool::FindLiveOn(engine::ObjectId owner) const {
    for (const Entry& entry : m_objects)
        if (entry.owner == owner && entry.id)
            if (engine::Component* component = LiveComponent(entry)) return component;
    return nullptr;
}

void ObjectsPool::SortByHierarchy() {
    if (isLocked()) {
        engine::Log::Warning("[ObjectTracker] Skipped sorting a pool that is being walked");
        return;
    }
    CloseHoles();
    HierarchicalSorting::Comparer comparer;
    std::sort(m_objects.begin(), m_objects.end(), [&comparer](const Entry& a, const Entry& b) {
        return comparer.Compare(LiveComponent(a), LiveComponent(b)) < 0;
    });
    for (size_t i = 0; i < m_objects.size(); ++i) *m_indexOf.Find(Key(m_objects[i].id)) = i;
}

}  // namespace Game
