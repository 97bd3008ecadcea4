#pragma once
// Process-wide registry of live scene components, grouped by registered type. Queries walk the
// pools in place; changes to a pool that is being walked wait until the walk ends.
// Main thread only: the lock count guards re-entrant walks, it is not a thread lock.
#include <memory>
#include <typeindex>
#include <vector>

#include "game/core/ComplexRequest.h"
#include "game/core/ObjectsPool.h"
#include "game/core/TrackedObjectEnumerator.h"

namespace engine {
class Component;
}

namespace Game {

class ObjectTracker {
public:
    // The live, enabled components registered as T, in pool order (nothing when T has no pool).
    template <class T>
    static TrackedObjectEnumeratorProxy<T> Get() {
        return TrackedObjectEnumeratorProxy<T>(PoolOrEmpty(typeid(T)));
    }
    // The first component a walk of Get<T>() yields, or null.
    template <class T>
    static T* GetAny() {
        auto enumerator = Get<T>().GetEnumerator();
        return enumerator.MoveNext() ? enumerator.Current() : nullptr;
    }
    template <class T>
    static bool TryGetAny(T*& value) {
        value = GetAny<T>();
        return value != nullptr;
    }

    // Entries in the pool, disabled and destroyed-but-listed components included.
    template <class T>
    static int Count() {
        return Count(typeid(T));
    }
    static int Count(std::type_index type);
    template <class T>
    static bool Exists() {
        return Count<T>() > 0;
    }

    // Creates the pool on first use. A null or destroyed component is ignored with a log line.
    static void Add(engine::Component* component, std::type_index type);
    static void Remove(engine::Component* component, std::type_index type);
    // By handle, for a component that may already be freed (the pointer is not followed).
    static void Remove(engine::Component* component, engine::ObjectId id, std::type_index type);

    // Drops pools. A walk going on over a dropped pool finishes over the old list.
    static void Clear(std::type_index type);
    template <class T>
    static void Clear() {
        Clear(typeid(T));
    }
    static void Clear();

    static std::vector<std::type_index> GetKnownTypes();
    // The pool of a type, or null when it has none (for debug views).
    static const ObjectsPool* FindPool(std::type_index type);

    // Sorts every pool into hierarchy order, parents first (pools being walked are left as they are).
    static void SortExistingObjectsByHierarchy();

    template <class... Ts>
    static ComplexRequest<Ts...> With() {
        return ComplexRequest<Ts...>(Instances(), EmptyPool());
    }

private:
    static PoolMap& Instances();
    // Shared by every query for a type without a pool; never filled.
    static const std::shared_ptr<ObjectsPool>& EmptyPool();
    static const std::shared_ptr<ObjectsPool>& PoolOrEmpty(std::type_index type);
};

}  // namespace Game
