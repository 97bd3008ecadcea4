#pragma once
// The desktop's preference back-end: an SQLite database in WAL mode with synchronous=FULL, one
// transaction per flush. A file that is not a database is moved aside to <name>.corrupt.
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

private:
    bool TryOpen(PreferenceMap& values, std::string& error, bool& corrupt);
    bool TryOpenChecked(PreferenceMap& values, std::string& error);
    void MoveCorruptFileAside();
    bool LoadAll(PreferenceMap& values, std::string& error);
    bool WritePending(const PreferenceChanges& changes, bool clearedFirst, std::string& error);
    void Close();

    std::string m_path;
    sqlite3* m_db = nullptr;
    bool m_failedIntegrity = false;
};

}  // namespace engine
