#pragma once
// A preference back-end that keeps the whole store as one JSON document in a named text slot that is
// replaced in one step (the browser's localStorage item). Each flush writes the whole document, so
// a commit is atomic by construction: a closed tab or a failed write leaves the previous document.
// A document that does not read is copied aside to <name>.corrupt (never over an older copy) and
// the store starts empty.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/PreferencesBackend.h"

namespace engine {

class DocumentPreferencesBackend : public PreferencesBackend {
public:
    // Access to the named texts of the storage. read gives nullopt for a missing name and fills
    // error (leaving it empty for a plain miss) when the storage cannot be read at all.
    struct Slots {
        std::function<std::optional<std::string>(const std::string& name, std::string& error)> read;
        std::function<bool(const std::string& name, const std::string& text, std::string& error)> write;
        std::function<void(const std::string& name)> remove;
    };

    DocumentPreferencesBackend(std::string name, Slots slots);

    bool Open(PreferenceMap& values) override;
    bool Commit(const PreferenceMap& all, const PreferenceChanges& changes, bool clearedFirst,
                std::string& error) override;

    // The document of a whole store, and back; Decode fills error and returns false for a text that
    // is not such a document (values is then left empty).
    static std::string Encode(const PreferenceMap& values);
    static bool Decode(std::string_view text, PreferenceMap& values, std::string& error);

private:
    void MoveAside(const std::string& text);

    std::string m_name;
    Slots m_slots;
};

}  // namespace engine
