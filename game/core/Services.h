#pragma once
// Process-wide registry of shared services, keyed by the type they are registered under (an
// interface such as IEventBus, not the instance's own class). The registry never owns an instance.
#include <type_traits>

#include "engine/core/Object.h"
#include "game/core/TypeKey.h"

namespace Game {

namespace detail {
struct ServiceEntry {
    void* instance = nullptr;
    // Set for engine objects only: a liveness test that stays valid after the object is freed.
    engine::ObjectId objectId;
};
}  // namespace detail

class Services {
public:
    Services() = delete;

    // Replaces any entry for T; null unregisters.
    template <class T>
    static void Set(T* value) {
        RequireComplete<T>();
        if (value == nullptr) {
            Remove(TypeKeyOf<T>());
            return;
        }
        Store(TypeKeyOf<T>(), value, IdOf(value));
    }

    // The instance registered under T, or null. An engine object that has been destroyed counts as
    // absent: the registry keeps only a raw pointer, and the object may already be freed.
    template <class T>
    static T* Get() {
        RequireComplete<T>();
        const Entry* entry = Find(TypeKeyOf<T>());
        if (entry == nullptr) return nullptr;
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            if (engine::FindObject(entry->objectId) == nullptr) return nullptr;
        }
        return static_cast<T*>(entry->instance);
    }

    // Same answer as Get<T>() != nullptr, so that Has followed by Get never yields null.
    template <class T>
    static bool Has() {
        return Get<T>() != nullptr;
    }

    // out = Get<T>(); false when it is null or a destroyed engine object.
    template <class T>
    static bool TryGet(T*& out) {
        out = Get<T>();
        return out != nullptr;
    }

    // Unregisters T only while `instance` is still the one registered (for components that
    // register themselves and must not remove a successor). Compares addresses, never dereferences.
    template <class T>
    static bool RemoveIfCurrent(const T* instance) {
        RequireComplete<T>();
        return instance != nullptr && RemoveIfInstance(TypeKeyOf<T>(), instance);
    }

private:
    using Entry = detail::ServiceEntry;

    template <class T>
    static void RequireComplete() {
        static_assert(sizeof(T) > 0, "Services needs the complete type of the key");
    }

    template <class T>
    static engine::ObjectId IdOf(const T* value) {
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            return static_cast<const engine::Object*>(value)->Id();
        } else {
            return {};
        }
    }

    template <class T>
    static void Store(TypeKey key, T* value, engine::ObjectId id) {
        StoreEntry(key, Entry{const_cast<std::remove_cv_t<T>*>(value), id});
    }

    static void StoreEntry(TypeKey key, Entry entry);
    static void Remove(TypeKey key);
    static bool RemoveIfInstance(TypeKey key, const void* instance);
    static const Entry* Find(TypeKey key);
};

}  // namespace Game
