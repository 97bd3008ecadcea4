#pragma once
// Texts as files: <data directory>/<m_pathPrefix>/<key>.json. File system errors reach the caller.
#include <filesystem>
#include <optional>
#include <string>

#include "game/persistence/EngineStorageHooks.h"
#include "game/persistence/IPersistentStorage.h"

namespace Game {

class FilePersistentStorage final : public IPersistentStorage {
public:
    // Under the application's persistent data directory.
    explicit FilePersistentStorage(std::string pathPrefix)
        : FilePersistentStorage(std::move(pathPrefix), EngineStorageHooks::PersistentDataPath()) {}
    FilePersistentStorage(std::string pathPrefix, std::string dataDirectory)
        : m_pathPrefix(std::move(pathPrefix)), m_dataDirectory(std::move(dataDirectory)) {}

    // The whole file, or defaultValue when it does not exist.
    std::string Get(std::string_view key, std::string_view defaultValue) override;
    // Replaces the file at once (a crash leaves the old or the new text, never half of one).
    void Set(std::string_view key, std::string_view data) override;
    void Erase(std::string_view key) override;
    bool Commit() override { return true; }

    // Null (logged) for a key that would leave the folder.
    std::optional<std::filesystem::path> FilePath(std::string_view key) const;

private:
    std::string m_pathPrefix;
    std::string m_dataDirectory;
};

}  // namespace Game
