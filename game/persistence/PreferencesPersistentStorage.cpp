/*
 * Forwards each text operation to the preference store, with the key first passed through
 * ResolveKey so reads, writes and erasures meet at the same entry.
 */
#include "game/persistence/PreferencesPersistentStorage.h"

#include "engine/platform/Preferences.h"

namespace Game {

// Prefix "save_" and key "slot" give "save_slot".
std::string PreferencesPersistentStorage::ResolveKey(std::string_view key) const {
    return m_prefix.empty() ? std::string(key) : m_prefix + std::string(key);
}

std::string PreferencesPersistentStorage::Get(std::string_view key, std::string_view defaultValue) {
    return m_preferences.GetString(ResolveKey(key), defaultValue);
}

void PreferencesPersistentStorage::Set(std::string_view key, std::string_view data) {
    m_preferences.SetString(ResolveKey(key), data);
}

void PreferencesPersistentStorage::Erase(std::string_view key) {
    m_preferences.DeleteKey(ResolveKey(key));
}

// Set and Erase do not call Save themselves; the store's own result is returned.
bool PreferencesPersistentStorage::Commit() {
    return m_preferences.Save();
}

}  // namespace Game
