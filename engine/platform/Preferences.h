#pragma once
// The engine's key-value preference store: string, int and float values under string keys, kept by
// the platform's back-end (an SQLite database on the desktop, the browser's storage on the web).
// Changes are visible at once and reach the disk only with a flush: Save() on the calling thread,
// or SaveAsync() on the store's writer thread (where the back-end allows it; elsewhere it is a
// Save()). Each flush is one durable transaction, so a crash leaves the last or the one-before-last
// flush, and flushes reach the disk in the order they were asked for.
//
// A flush that cannot be written (another process holds the database, a read-only folder, a full
// disk) keeps its changes, says so once in the log, and is retried by the writer every
// kRetrySeconds; later flushes carry it along. A back-end that could not be opened at all (stored
// data that cannot be read) is never written to in this run.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/platform/PreferencesBackend.h"

namespace engine {

class Preferences {
public:
    static constexpr double kRetrySeconds = 1.0;

    // Opens (or creates) the database; a file that is not a valid database is moved aside.
    explicit Preferences(std::string databasePath);
    // A store on the given back-end; path only names it in log lines.
    Preferences(std::string path, std::unique_ptr<PreferencesBackend> backend);
    // Lets the writer finish, then makes one last attempt at what was handed over for saving (changes
    // never flushed are dropped, as a kill would drop them).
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

    // Writes every change since the last flush (with whatever the writer still holds) in one
    // durable transaction on this thread. False when it could not; the changes then wait for a retry.
    bool Save();
    // Hands every change since the last flush to the writer and returns at once.
    void SaveAsync();
    // Changes exist that are not on disk yet: not flushed, being written, or waiting for a retry.
    bool hasUnsavedChanges() const;
    // The last attempt to write failed; its changes wait for a retry.
    bool isFailing() const;
    // Blocks until the writer holds nothing it could write now (all written, or failed and waiting).
    void WaitForWriter();
    // Main thread, once a frame: logs what the writer met since (a failure once, then the recovery).
    void Poll();

    const std::string& path() const { return m_path; }
    // Told after each flush that reached the disk, on the thread that wrote it (tests kill a
    // process at a chosen commit).
    void SetFlushObserver(std::function<void()> observer) { m_flushObserver = std::move(observer); }

private:
    using Value = PreferenceValue;
    // One flush's worth of changes; a later one is added on top with Absorb.
    struct Batch {
        PreferenceChanges changes;
        bool clearedFirst = false;
        bool empty() const { return changes.empty() && !clearedFirst; }
        void Absorb(Batch&& later);
    };
    enum class Report { None, Failed, Recovered };

    const Value* Find(std::string_view key) const;
    void Put(std::string_view key, Value value);
    // Writes one batch; only the holder of m_writing calls it.
    bool Write(const Batch& batch, const PreferenceMap& all, std::string& error);
    // Under m_mutex after an attempt: done, or back in the outbox before anything newer.
    void Settle(bool written, Batch&& batch, const std::string& error);
    void EnsureWriter();
    void WriterLoop();
    void LogReports();

    std::string m_path;
    std::unique_ptr<PreferencesBackend> m_backend;
    bool m_open = false;     // the back-end opened: saves can reach it
    PreferenceMap m_values;  // the whole table, with pending changes applied; main thread only
    Batch m_pending;         // changes since the last flush; main thread only
    std::function<void()> m_flushObserver;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    Batch m_outbox;  // handed to the writer, or failed and waiting for its retry
    bool m_writing = false;
    bool m_failing = false;
    bool m_stop = false;
    std::chrono::steady_clock::time_point m_retryAt{};
    Report m_report = Report::None;
    std::string m_failure;
    std::thread m_writer;
};

}  // namespace engine
