/*
 * Finds objects by walking one pool and looking each owner up in the others. ComplexRequest
 * resolves types to pools and hands a copy of that data to a proxy, whose enumerators do the walk.
 * An enumerator locks its pools when built and unlocks them when disposed of or destroyed. It goes
 * over the smallest required pool, skips dead entries, and yields an owner's components once every
 * required type is found and no excluded one is.
 */
#pragma once
// Multi-type queries: game objects that carry registered components of up to four types at once,
// optionally without components of up to two other types. Value types: a walk allocates nothing.
#include <array>
#include <memory>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/platform/Log.h"
#include "game/core/ObjectsPool.h"
#include "game/core/TrackedObjectEnumerator.h"

namespace Game {

// The pools of one query. Places that are not needed hold the tracker's shared empty pool.
struct ComplexRequestData {
    // Shared ownership keeps the pools alive for as long as a request, proxy or enumerator holds a
    // copy.
    std::shared_ptr<ObjectsPool> pool1, pool2, pool3, pool4;
    std::shared_ptr<ObjectsPool> poolNegative1, poolNegative2;

    ObjectsPool& Required(size_t index) const {
        switch (index) {
            case 0:
                return *pool1;
            case 1:
                return *pool2;
            case 2:
                return *pool3;
            default:
                return *pool4;
        }
    }
    // The required pool with the fewest entries; the earlier one on ties.
    size_t SmallestRequired(size_t count) const {
        // Counts of 40, 3 and 3 give index 1. The count passed in must be the number of types
        // asked for, since unused places hold the empty pool and would win with 0 entries.
        size_t smallest = 0;
        for (size_t i = 1; i < count; ++i)
            if (Required(i).Count() < Required(smallest).Count()) smallest = i;
        return smallest;
    }
    template <class Visit>
    void ForEachPool(Visit&& visit) const {
        for (const auto* pool : {&pool1, &pool2, &pool3, &pool4, &poolNegative1, &poolNegative2})
            visit(**pool);
    }
};

// What a match is: the component itself for one type, a tuple in the requested order otherwise.
template <class... Ts>
struct ComplexValue {
    using type = std::tuple<Ts*...>;
};
template <class T>
struct ComplexValue<T> {
    using type = T*;
};

template <class... Ts>
class TrackedObjectEnumeratorComplex {
    static constexpr size_t kCount = sizeof...(Ts);
    static_assert(kCount >= 1 && kCount <= 4, "a query takes one to four types");
    static_assert((std::is_base_of_v<engine::Component, Ts> && ...), "tracked types are components");

public:
    using Value = typename ComplexValue<Ts...>::type;

    explicit TrackedObjectEnumeratorComplex(ComplexRequestData data) : m_data(std::move(data)) {
        // The empty pool can fill several places and is then locked once per place; Dispose visits
        // the same places, so the calls pair up.
        m_data.ForEachPool([](ObjectsPool& pool) { pool.Lock(); });
        // Chosen once and kept for the whole walk, since m_index only has meaning within this one
        // pool.
        m_walked = m_data.SmallestRequired(kCount);
    }
    ~TrackedObjectEnumeratorComplex() { Dispose(); }
    // Takes over the duty to unlock. The source is left with null pool pointers, so its m_locked
    // must become false or its destructor would follow them.
    TrackedObjectEnumeratorComplex(TrackedObjectEnumeratorComplex&& other) noexcept
        : m_data(std::move(other.m_data)),
          m_walked(other.m_walked),
          m_index(other.m_index),
          m_current(other.m_current),
          m_hasCurrent(other.m_hasCurrent),
          m_locked(std::exchange(other.m_locked, false)) {}
    TrackedObjectEnumeratorComplex(const TrackedObjectEnumeratorComplex&) = delete;
    TrackedObjectEnumeratorComplex& operator=(const TrackedObjectEnumeratorComplex&) = delete;
    TrackedObjectEnumeratorComplex& operator=(TrackedObjectEnumeratorComplex&&) = delete;

    bool MoveNext() {
        m_current = Value{};
        m_hasCurrent = false;
        if (!m_locked) return false;
        const std::vector<ObjectsPool::Entry>& list = m_data.Required(m_walked).objects();
        while (++m_index < static_cast<long>(list.size())) {
            const ObjectsPool::Entry& entry = list[static_cast<size_t>(m_index)];
            // The enabled flag is not asked here: only liveness and the other types decide.
            engine::Component* own = ObjectsPool::LiveComponent(entry);
            if (!own) continue;
            std::array<engine::Component*, kCount> found{};
            bool complete = true;
            for (size_t i = 0; i < kCount && complete; ++i) {
                // The walked pool already gave its component; the others are asked by owner. With
                // pools of 500 and 4 entries, that makes at most 4 lookups instead of 500.
                found[i] = i == m_walked ? own : m_data.Required(i).FindLiveOn(entry.owner);
                complete = found[i] != nullptr;
            }
            if (!complete) continue;
            // Unused exclusion places hold the empty pool, which finds nothing, so they need no
            // check of their own.
            if (m_data.poolNegative1->FindLiveOn(entry.owner) ||
                m_data.poolNegative2->FindLiveOn(entry.owner))
                continue;
            if (!Assign(found, std::index_sequence_for<Ts...>{})) continue;
            m_hasCurrent = true;
            return true;
        }
        return false;
    }
    const Value& Current() const { return m_current; }
    // Index (0-based, in requested order) of the type whose pool this walk goes over.
    size_t walkedPoolIndex() const { return m_walked; }
    void Dispose() {
        m_hasCurrent = false;
        // The exchange makes a second call do nothing, as when Dispose is called by hand and then
        // by the destructor.
        if (!std::exchange(m_locked, false)) return;
        m_data.ForEachPool([](ObjectsPool& pool) { pool.Unlock(); });
    }

    // Range-for protocol.
    const Value& operator*() const { return m_current; }
    TrackedObjectEnumeratorComplex& operator++() {
        MoveNext();
        return *this;
    }
    // The end marker carries no data; the loop goes on while the last MoveNext found a match.
    bool operator!=(TrackedObjectEnumeratorEnd) const { return m_hasCurrent; }

private:
    template <size_t... I>
    bool Assign(const std::array<engine::Component*, kCount>& found, std::index_sequence<I...>) {
        // The pools hand out Component pointers; a failed cast to one requested type drops the
        // whole match, so a yielded value has no null member.
        std::tuple<Ts*...> typed{dynamic_cast<Ts*>(found[I])...};
        if ((!std::get<I>(typed) || ...)) return false;
        if constexpr (kCount == 1)
            m_current = std::get<0>(typed);
        else
            m_current = typed;
        return true;
    }

    ComplexRequestData m_data;
    size_t m_walked = 0;
    // Starts before the first entry, as MoveNext increments before it reads.
    long m_index = -1;
    Value m_current{};
    bool m_hasCurrent = false;
    bool m_locked = true;
};

template <class... Ts>
class TrackedObjectEnumeratorProxyComplex {
public:
    using Value = typename ComplexValue<Ts...>::type;

    explicit TrackedObjectEnumeratorProxyComplex(ComplexRequestData data) : m_data(std::move(data)) {}

    TrackedObjectEnumeratorComplex<Ts...> GetEnumerator() const {
        return TrackedObjectEnumeratorComplex<Ts...>(m_data);
    }
    TrackedObjectEnumeratorComplex<Ts...> begin() const {
        // The first match is fetched here, because range-for tests and reads before it increments.
        TrackedObjectEnumeratorComplex<Ts...> enumerator(m_data);
        enumerator.MoveNext();
        return enumerator;
    }
    TrackedObjectEnumeratorEnd end() const { return {}; }

    std::vector<Value> ToList() const {
        std::vector<Value> list;
        for (const Value& item : *this) list.push_back(item);
        return list;
    }
    // Index of the type a walk started now would go over.
    size_t WalkedPoolIndex() const { return m_data.SmallestRequired(sizeof...(Ts)); }

private:
    ComplexRequestData m_data;
};

template <class... Ts>
class ComplexRequest {
    static constexpr size_t kCount = sizeof...(Ts);
    static_assert(kCount >= 1 && kCount <= 4, "a query takes one to four types");

public:
    using Value = typename ComplexValue<Ts...>::type;

    // Looks the required types up now; a type without a pool takes the empty pool (and matches nothing).
    ComplexRequest(const PoolMap& allPools, std::shared_ptr<ObjectsPool> emptyPool)
        : m_allPools(&allPools), m_emptyPool(std::move(emptyPool)) {
        // Each place gets a pool before the lookups, so walks and locks need no null checks.
        m_data.pool1 = m_data.pool2 = m_data.pool3 = m_data.pool4 = m_emptyPool;
        m_data.poolNegative1 = m_data.poolNegative2 = m_emptyPool;
        const std::array<std::type_index, kCount> types{std::type_index(typeid(Ts))...};
        std::shared_ptr<ObjectsPool>* places[] = {&m_data.pool1, &m_data.pool2, &m_data.pool3, &m_data.pool4};
        // The lookup happens once: a type whose pool is created later stays on the empty pool in
        // this request.
        for (size_t i = 0; i < kCount; ++i) *places[i] = PoolOf(types[i]);
    }

    // Excludes objects carrying a registered component of each given type. A type without a pool
    // excludes nothing and takes no place; there are two places.
    template <class... Ns>
    ComplexRequest Not() const {
        static_assert(sizeof...(Ns) >= 1 && sizeof...(Ns) <= 2, "a query excludes one or two types");
        // Works on a copy, so the original request can be reused with other exclusions.
        ComplexRequest changed = *this;
        (changed.Exclude(std::type_index(typeid(Ns))), ...);
        return changed;
    }

    TrackedObjectEnumeratorProxyComplex<Ts...> Get() const {
        return TrackedObjectEnumeratorProxyComplex<Ts...>(m_data);
    }
    int Count() const {
        int count = 0;
        // The proxy is a temporary, but the enumerator holds its own copy of the pool pointers and
        // outlives it.
        for (auto enumerator = Get().GetEnumerator(); enumerator.MoveNext();) ++count;
        return count;
    }
    bool Exists() const { return Get().GetEnumerator().MoveNext(); }
    bool TryGetAny(Value& value) const {
        auto enumerator = Get().GetEnumerator();
        const bool found = enumerator.MoveNext();
        // After a failed MoveNext, Current is null or a tuple of nulls, so value does not keep its
        // old contents.
        value = enumerator.Current();
        return found;
    }
    Value GetAny() const {
        Value value{};
        TryGetAny(value);
        return value;
    }

private:
    std::shared_ptr<ObjectsPool> PoolOf(std::type_index type) const {
        auto it = m_allPools->find(type);
        return it == m_allPools->end() ? m_emptyPool : it->second;
    }
    void Exclude(std::type_index type) {
        auto it = m_allPools->find(type);
        if (it == m_allPools->end()) return;
        // A place counts as free while it holds the empty pool, so chained Not calls share the two
        // places.
        if (m_data.poolNegative1 == m_emptyPool)
            m_data.poolNegative1 = it->second;
        else if (m_data.poolNegative2 == m_emptyPool)
            m_data.poolNegative2 = it->second;
        else
            engine::Log::Error("[ObjectTracker] A query excludes at most two types; ignored one more");
    }

    // Not owned: the map must outlive the request and its copies if Not is called, since Exclude
    // looks types up in it.
    const PoolMap* m_allPools;
    std::shared_ptr<ObjectsPool> m_emptyPool;
    ComplexRequestData m_data;
};

}  // namespace Game
