#pragma once
// The desktop's preference back-end: an SQLite database in WAL mode with synchronous=FULL, one
// transaction per flush. A file that is not a database is moved aside to <name>.corrupt. A file
// that can only be read (a read-only folder, another process's lock) is read, and each commit tries
// to open it for writing again. The folder is the user's alone (0700), the files 0600.
#include <string>

#include "engine/platform/PreferencesBackend.h"

struct sqlite3;

namespace engine {

class SqlitePreferencesBackend : public PreferencesBackend {
public:
    explicit SqlitePreferencesBackend(std::string databasePath);
    ~SqlitePreferencesBackend() override;
    SqlitePreferencesBackend(const SqlitePreferencesBackend&) = delete;
    SqlitePreferencesBackend& operator=(const SqlitePreferencesBackend&) = delete;

    bool Open(PreferenceMap& values) override;
    bool Commit(const PreferenceMap& all, const PreferenceChanges& changes, bool clearedFirst,
                std::string& error) override;
    bool WritesChangesOnly() const override { return true; }

    // How long one commit waits for another process's lock before it gives up (and is retried).
    static constexpr int kBusyTimeoutMs = 25;

private:
    bool TryOpen(PreferenceMap& values, std::string& error, bool& corrupt);
    bool TryOpenChecked(PreferenceMap* values, std::string& error);
    bool TryLoadReadOnly(PreferenceMap& values, std::string& error);
    void NarrowFiles() const;
    void MoveCorruptFileAside();
    static bool LoadAll(sqlite3* db, const std::string& path, PreferenceMap& values, std::string& error);
    bool WritePending(const PreferenceChanges& changes, bool clearedFirst, std::string& error);
    void Close();

    std::string m_path;
    sqlite3* m_db = nullptr;
    bool m_failedIntegrity = false;
};

}  // namespace engine
