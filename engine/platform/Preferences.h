#pragma once
// The engine's key-value preference store: string, int and float values under string keys, kept by
// the platform's back-end (an SQLite database on the desktop, the browser's storage on the web).
// Changes are visible at once and reach the disk only with Save().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/platform/PreferencesBackend.h"

namespace engine {

class Preferences {
public:
    // Opens (or creates) the database; a file that is not a valid database is moved aside.
    explicit Preferences(std::string databasePath);
    // A store on the given back-end; path only names it in log lines.
    Preferences(std::string path, std::unique_ptr<PreferencesBackend> backend);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);

    // A key that is missing or holds another type gives the default.
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every change since the last flush in one durable transaction. False (and an error log
    // line) when it could not; the changes then stay pending for the next attempt.
    bool Save();

    const std::string& path() const { return m_path; }
    // Told after each flush that reached the disk (tests kill a process at a chosen commit).
    void SetFlushObserver(std::function<void()> observer) { m_flushObserver = std::move(observer); }

private:
    using Value = PreferenceValue;

    const Value* Find(std::string_view key) const;
    void Put(std::string_view key, Value value);

    std::string m_path;
    std::unique_ptr<PreferencesBackend> m_backend;
    bool m_open = false;     // the back-end opened: saves can reach it
    PreferenceMap m_values;  // the whole table, with pending changes applied
    PreferenceChanges m_pending;
    bool m_pendingDeleteAll = false;
    std::function<void()> m_flushObserver;
};

}  // namespace engine
