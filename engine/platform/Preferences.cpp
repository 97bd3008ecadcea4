#include "engine/platform/Preferences.h"

#include "engine/platform/Log.h"

namespace engine {

Preferences::Preferences(std::string databasePath)
    : Preferences(databasePath, CreateDefaultPreferencesBackend(databasePath)) {}

Preferences::Preferences(std::string path, std::unique_ptr<PreferencesBackend> backend)
    : m_path(std::move(path)), m_backend(std::move(backend)) {
    m_open = m_backend && m_backend->Open(m_values);
    if (!m_open) m_values.clear();
}

Preferences::~Preferences() = default;

const Preferences::Value* Preferences::Find(std::string_view key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

void Preferences::Put(std::string_view key, Value value) {
    m_values.insert_or_assign(std::string(key), value);
    m_pending.insert_or_assign(std::string(key), std::move(value));
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}
void Preferences::SetInt(std::string_view key, int32_t value) {
    Put(key, value);
}
void Preferences::SetFloat(std::string_view key, float value) {
    Put(key, value);
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* value = Find(key);
    const auto* text = value ? std::get_if<std::string>(value) : nullptr;
    return text ? *text : std::string(defaultValue);
}

int32_t Preferences::GetInt(std::string_view key, int32_t defaultValue) const {
    const Value* value = Find(key);
    const auto* number = value ? std::get_if<int32_t>(value) : nullptr;
    return number ? *number : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
    const Value* value = Find(key);
    const auto* number = value ? std::get_if<float>(value) : nullptr;
    return number ? *number : defaultValue;
}

bool Preferences::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void Preferences::DeleteKey(std::string_view key) {
    auto it = m_values.find(key);
    if (it == m_values.end()) return;
    m_values.erase(it);
    m_pending.insert_or_assign(std::string(key), std::nullopt);
}

void Preferences::DeleteAll() {
    m_values.clear();
    m_pending.clear();
    m_pendingDeleteAll = true;
}

bool Preferences::Save() {
    if (!m_pendingDeleteAll && m_pending.empty()) return true;
    if (!m_open) {
        Log::Error("Preferences: cannot save to '" + m_path + "': the database is not open");
        return false;
    }
    std::string error;
    if (!m_backend->Commit(m_values, m_pending, m_pendingDeleteAll, error)) {
        Log::Error("Preferences: cannot save to '" + m_path + "': " + error);
        return false;
    }
    m_pending.clear();
    m_pendingDeleteAll = false;
    if (m_flushObserver) m_flushObserver();
    return true;
}

}  // namespace engine
