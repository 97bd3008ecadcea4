#pragma once
// Where the preference store keeps its values between runs. The store holds every value in
// memory; a back-end reads them once when the store opens and makes each flush durable as one
// atomic commit. The desktop keeps an SQLite database, the browser one document in its storage.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace engine {

using PreferenceValue = std::variant<std::string, int32_t, float>;
using PreferenceMap = std::map<std::string, PreferenceValue, std::less<>>;
// Keys changed since the last flush: a value to write, or nullopt to delete.
using PreferenceChanges = std::map<std::string, std::optional<PreferenceValue>, std::less<>>;

class PreferencesBackend {
public:
    virtual ~PreferencesBackend() = default;

    // Reads every stored value into values. Stored data that cannot be read is moved aside with a
    // log line and the store starts empty; false (with a log line) means nothing can be saved, and
    // the game then runs from memory.
    virtual bool Open(PreferenceMap& values) = 0;
    // Writes one flush: all of it or nothing, durable when it returns true. `all` is the whole store
    // with the changes applied; `clearedFirst` says every older key was deleted before them.
    virtual bool Commit(const PreferenceMap& all, const PreferenceChanges& changes, bool clearedFirst,
                        std::string& error) = 0;
    // True for a back-end that writes from `changes` alone and may be called from any thread (one
    // call at a time): the store then flushes it from its writer thread and passes an empty `all`.
    virtual bool WritesChangesOnly() const { return false; }
};

// The platform's back-end for a store at this path (a file, or a name in the browser's storage).
std::unique_ptr<PreferencesBackend> CreateDefaultPreferencesBackend(const std::string& path);

}  // namespace engine
