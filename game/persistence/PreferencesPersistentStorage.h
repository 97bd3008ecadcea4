/*
 * Adapts the engine's preference store to the IPersistentStorage interface, giving each instance a
 * key prefix to keep its entries apart.
 */
#pragma once
// Texts as preference strings under m_prefix + key.
#include <string>

#include "game/persistence/EngineStorageHooks.h"
#include "game/persistence/IPersistentStorage.h"

namespace engine {
class Preferences;
}

namespace Game {

class PreferencesPersistentStorage final : public IPersistentStorage {
public:
    // On the engine's preference store.
    explicit PreferencesPersistentStorage(std::string prefix)
        : PreferencesPersistentStorage(std::move(prefix), EngineStorageHooks::Preferences()) {}
    PreferencesPersistentStorage(std::string prefix, engine::Preferences& preferences)
        : m_prefix(std::move(prefix)), m_preferences(preferences) {}

    std::string Get(std::string_view key, std::string_view defaultValue) override;
    void Set(std::string_view key, std::string_view data) override;
    void Erase(std::string_view key) override;
    bool Commit() override;

private:
    std::string ResolveKey(std::string_view key) const;

    // Two instances with the same prefix on one store share their entries; an empty prefix leaves
    // keys unchanged.
    std::string m_prefix;
    // Held by reference, not owned: the store must outlive this object.
    engine::Preferences& m_preferences;
};

}  // namespace Game
