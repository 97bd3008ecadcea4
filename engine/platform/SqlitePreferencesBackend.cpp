#include "engine/platform/SqlitePreferencesBackend.h"

#include <sqlite3.h>

#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// Stored next to each value so a read of the wrong type can fall back to its default.
enum class StoredType : int { String = 0, Int = 1, Float = 2 };

// Owns one prepared statement; finalising a null statement is a no-op.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_rc == SQLITE_OK && m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }
    void BindText(int index, std::string_view text) {
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_ERROR;
};

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

bool IsCorruption(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string UriPath(const std::string& path) {
    // Characters that mean something in a URI are escaped; the rest stays as it is.
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c == 0x7f) {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri;
}

}  // namespace

std::unique_ptr<PreferencesBackend> CreateDefaultPreferencesBackend(const std::string& path) {
    return std::make_unique<SqlitePreferencesBackend>(path);
}

SqlitePreferencesBackend::SqlitePreferencesBackend(std::string databasePath)
    : m_path(std::move(databasePath)) {}

SqlitePreferencesBackend::~SqlitePreferencesBackend() {
    Close();
}

void SqlitePreferencesBackend::Close() {
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
}

void SqlitePreferencesBackend::NarrowFiles() const {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) DataFolder::NarrowFile(m_path + suffix);
}

bool SqlitePreferencesBackend::Open(PreferenceMap& values) {
    std::filesystem::path file(m_path);
    if (file.has_parent_path()) DataFolder::Prepare(file.parent_path().string());
    // SQLite gives its journal files the rights of the database file.
    DataFolder::MakePrivateFile(m_path);
    NarrowFiles();
    std::string error;
    bool corrupt = false;
    if (TryOpen(values, error, corrupt)) return true;
    Close();
    values.clear();
    if (!corrupt) {
        // Not ours to move (locked, no permission, a read-only folder, ...): play on from what it
        // holds; each commit tries to open it for writing again.
        std::string readError;
        if (TryLoadReadOnly(values, readError)) {
            Log::Error("Preferences: cannot open '" + m_path + "' for writing (" + error +
                       "); playing on from what it holds and trying to save later");
            return true;
        }
        std::error_code ec;
        if (std::filesystem::exists(m_path, ec) && std::filesystem::file_size(m_path, ec) > 0) {
            // Writing now would put a fresh store over the player's data.
            Log::Error("Preferences: cannot read '" + m_path + "' (" + error +
                       "); it is left as it is and nothing is saved in this run");
            return false;
        }
        Log::Error("Preferences: cannot create '" + m_path + "': " + error + "; trying again on each save");
        return true;
    }
    Log::Error("Preferences: '" + m_path + "' is not a valid database (" + error + "); moving it aside");
    MoveCorruptFileAside();
    DataFolder::MakePrivateFile(m_path);
    if (!TryOpen(values, error, corrupt)) {
        Close();
        values.clear();
        Log::Error("Preferences: cannot create '" + m_path + "': " + error + "; trying again on each save");
    }
    return true;
}

bool SqlitePreferencesBackend::TryLoadReadOnly(PreferenceMap& values, std::string& error) {
    // A write-protected database in WAL mode opens read-only only while its journal files exist;
    // "immutable" reads it without them.
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        sqlite3* db = nullptr;
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX;
        bool loaded = sqlite3_open_v2((UriPath(m_path) + query).c_str(), &db, flags, nullptr) == SQLITE_OK;
        if (loaded) {
            values.clear();
            loaded = LoadAll(db, m_path, values, error);
        } else {
            error = db ? sqlite3_errmsg(db) : "out of memory";
        }
        sqlite3_close(db);
        if (loaded) return true;
    }
    values.clear();
    return false;
}

bool SqlitePreferencesBackend::TryOpen(PreferenceMap& values, std::string& error, bool& corrupt) {
    corrupt = false;
    m_failedIntegrity = false;
    if (!TryOpenChecked(&values, error)) {
        corrupt = m_failedIntegrity || (m_db && IsCorruption(sqlite3_extended_errcode(m_db)));
        return false;
    }
    return true;
}

bool SqlitePreferencesBackend::TryOpenChecked(PreferenceMap* values, std::string& error) {
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(m_path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        error = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    // SQLite quietly opens a write-protected file read-only; that is the read-only case, not this one.
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        error = "the file is read-only";
        return false;
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // WAL with FULL sync: every commit is on disk before Save returns, so a power cut loses at most
    // the flush in progress, and a torn write is rolled back by the WAL checksums.
    if (!Exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", error)) return false;
    if (!Exec(m_db,
              "CREATE TABLE IF NOT EXISTS preferences ("
              "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;",
              error))
        return false;
    {
        Statement check(m_db, "PRAGMA quick_check;");
        if (!check.ok()) {
            error = sqlite3_errmsg(m_db);
            return false;
        }
        int rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) {
            error = sqlite3_errmsg(m_db);
            return false;
        }
        std::string verdict = ColumnText(check.get(), 0);
        if (verdict != "ok") {
            error = "integrity check failed: " + verdict;
            m_failedIntegrity = true;
            return false;
        }
    }
    return !values || LoadAll(m_db, m_path, *values, error);
}

void SqlitePreferencesBackend::MoveCorruptFileAside() {
    std::error_code ec;
    std::string target = m_path + ".corrupt";
    // Never overwrite an earlier broken copy: it is the player's data too.
    for (int n = 1; std::filesystem::exists(target, ec); ++n)
        target = m_path + ".corrupt." + std::to_string(n);
    std::filesystem::rename(m_path, target, ec);
    if (ec) {
        Log::Error("Preferences: cannot move '" + m_path + "' aside: " + ec.message());
        return;
    }
    Log::Error("Preferences: moved '" + m_path + "' to '" + target + "'");
    // A journal left by the broken file must not be replayed into the new one.
    std::filesystem::rename(m_path + "-wal", target + "-wal", ec);
    std::filesystem::remove(m_path + "-shm", ec);
    std::filesystem::remove(m_path + "-journal", ec);
}

bool SqlitePreferencesBackend::LoadAll(sqlite3* db, const std::string& path, PreferenceMap& values,
                                       std::string& error) {
    Statement select(db, "SELECT key, type, value FROM preferences;");
    if (!select.ok()) {
        error = sqlite3_errmsg(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        std::string key = ColumnText(select.get(), 0);
        switch (static_cast<StoredType>(sqlite3_column_int(select.get(), 1))) {
            case StoredType::String:
                values[key] = ColumnText(select.get(), 2);
                break;
            case StoredType::Int:
                values[key] = static_cast<int32_t>(sqlite3_column_int64(select.get(), 2));
                break;
            case StoredType::Float:
                // SQLite keeps NaN as NULL.
                values[key] = sqlite3_column_type(select.get(), 2) == SQLITE_NULL
                                  ? std::numeric_limits<float>::quiet_NaN()
                                  : static_cast<float>(sqlite3_column_double(select.get(), 2));
                break;
            default:
                Log::Warning("Preferences: skipping key '" + key + "' of unknown type in '" + path + "'");
        }
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

bool SqlitePreferencesBackend::Commit(const PreferenceMap&, const PreferenceChanges& changes,
                                      bool clearedFirst, std::string& error) {
    if (!m_db) {
        // Opened read-only or not at all: perhaps it can be written now. Nothing is logged here:
        // this may run on the store's writer thread.
        if (!TryOpenChecked(nullptr, error)) {
            Close();
            return false;
        }
        NarrowFiles();
    }
    if (!Exec(m_db, "BEGIN IMMEDIATE;", error)) {
        // A connection that went read-only stays so; the next attempt opens a new one.
        if ((sqlite3_extended_errcode(m_db) & 0xff) == SQLITE_READONLY) Close();
        return false;
    }
    if (!WritePending(changes, clearedFirst, error) || !Exec(m_db, "COMMIT;", error)) {
        std::string ignored;
        Exec(m_db, "ROLLBACK;", ignored);
        return false;
    }
    return true;
}

bool SqlitePreferencesBackend::WritePending(const PreferenceChanges& changes, bool clearedFirst,
                                            std::string& error) {
    if (clearedFirst && !Exec(m_db, "DELETE FROM preferences;", error)) return false;
    Statement upsert(m_db, "INSERT OR REPLACE INTO preferences (key, type, value) VALUES (?1, ?2, ?3);");
    Statement remove(m_db, "DELETE FROM preferences WHERE key = ?1;");
    if (!upsert.ok() || !remove.ok()) {
        error = sqlite3_errmsg(m_db);
        return false;
    }
    for (const auto& [key, value] : changes) {
        Statement& stmt = value ? upsert : remove;
        sqlite3_reset(stmt.get());
        sqlite3_clear_bindings(stmt.get());
        stmt.BindText(1, key);
        if (value) {
            if (const auto* text = std::get_if<std::string>(&*value)) {
                sqlite3_bind_int(stmt.get(), 2, static_cast<int>(StoredType::String));
                stmt.BindText(3, *text);
            } else if (const auto* number = std::get_if<int32_t>(&*value)) {
                sqlite3_bind_int(stmt.get(), 2, static_cast<int>(StoredType::Int));
                sqlite3_bind_int64(stmt.get(), 3, *number);
            } else {
                sqlite3_bind_int(stmt.get(), 2, static_cast<int>(StoredType::Float));
                sqlite3_bind_double(stmt.get(), 3, static_cast<double>(std::get<float>(*value)));
            }
        }
        if (sqlite3_step(stmt.get()) != SQLITE_DONE) {
            error = sqlite3_errmsg(m_db);
            return false;
        }
    }
    return true;
}

}  // namespace engine
