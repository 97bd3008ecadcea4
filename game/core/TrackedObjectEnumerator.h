#pragma once
// Walks over one pool: value types, so a walk allocates nothing. The enumerator locks the pool for
// as long as it lives; a range-for keeps it until the loop ends, however the loop is left.
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "game/core/ObjectsPool.h"

namespace Game {

// The end marker a range-for compares its enumerator with.
struct TrackedObjectEnumeratorEnd {};

template <class T>
class TrackedObjectEnumerator {
    static_assert(std::is_base_of_v<engine::Component, T>, "tracked types are components");

public:
    explicit TrackedObjectEnumerator(std::shared_ptr<ObjectsPool> pool) : m_pool(std::move(pool)) {
        m_pool->Lock();
    }
    ~TrackedObjectEnumerator() { Dispose(); }
    TrackedObjectEnumerator(TrackedObjectEnumerator&& other) noexcept
        : m_pool(std::move(other.m_pool)), m_index(other.m_index), m_current(other.m_current) {}
    TrackedObjectEnumerator(const TrackedObjectEnumerator&) = delete;
    TrackedObjectEnumerator& operator=(const TrackedObjectEnumerator&) = delete;
    TrackedObjectEnumerator& operator=(TrackedObjectEnumerator&&) = delete;

    // Steps to the next live, enabled T; false at the end of the list.
    bool MoveNext() {
        m_current = nullptr;
        if (!m_pool) return false;
        const std::vector<ObjectsPool::Entry>& list = m_pool->objects();
        while (++m_index < static_cast<long>(list.size())) {
            engine::Component* component = ObjectsPool::LiveComponent(list[static_cast<size_t>(m_index)]);
            if (!component || !component->enabled()) continue;
            // An entry added under a type it does not have is skipped rather than yielded as null.
            if (T* typed = dynamic_cast<T*>(component)) {
                m_current = typed;
                return true;
            }
        }
        return false;
    }
    T* Current() const { return m_current; }
    // Ends the walk now (the destructor does it otherwise); unlocks once.
    void Dispose() {
        m_current = nullptr;
        if (!m_pool) return;
        std::shared_ptr<ObjectsPool> pool = std::move(m_pool);
        pool->Unlock();
    }

    // Range-for protocol.
    T* operator*() const { return m_current; }
    TrackedObjectEnumerator& operator++() {
        MoveNext();
        return *this;
    }
    bool operator!=(TrackedObjectEnumeratorEnd) const { return m_current != nullptr; }

private:
    std::shared_ptr<ObjectsPool> m_pool;
    long m_index = -1;
    T* m_current = nullptr;
};

// What ObjectTracker::Get<T>() returns: walk it (range-for or GetEnumerator) or copy it out.
template <class T>
class TrackedObjectEnumeratorProxy {
public:
    explicit TrackedObjectEnumeratorProxy(std::shared_ptr<ObjectsPool> pool) : m_pool(std::move(pool)) {}

    TrackedObjectEnumerator<T> GetEnumerator() const { return TrackedObjectEnumerator<T>(m_pool); }
    TrackedObjectEnumerator<T> begin() const {
        TrackedObjectEnumerator<T> enumerator(m_pool);
        enumerator.MoveNext();
        return enumerator;
    }
    TrackedObjectEnumeratorEnd end() const { return {}; }

    std::vector<T*> ToList() const {
        std::vector<T*> list;
        list.reserve(static_cast<size_t>(m_pool->Count()));
        for (T* item : *this) list.push_back(item);
        return list;
    }

private:
    std::shared_ptr<ObjectsPool> m_pool;
};

}  // namespace Game
