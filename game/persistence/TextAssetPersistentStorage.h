#pragma once
// Read-only texts from the content folder: the text asset at <root>/<m_pathPrefix>/<key>.<ext>.
#include <filesystem>
#include <string>

#include "game/persistence/IPersistentStorage.h"

namespace Game {

class TextAssetPersistentStorage final : public IPersistentStorage {
public:
    // Under DefaultRoot().
    explicit TextAssetPersistentStorage(std::string pathPrefix);
    TextAssetPersistentStorage(std::string pathPrefix, std::string root);

    // The asset's text; the empty string (never defaultValue) when there is no such text asset.
    std::string Get(std::string_view key, std::string_view defaultValue) override;
    void Set(std::string_view key, std::string_view data) override;
    void Erase(std::string_view key) override;
    bool Commit() override { return true; }

    // Where the resources live; the build's content/resources unless set.
    static void SetDefaultRoot(std::string root);
    static const std::string& DefaultRoot();

private:
    std::string m_pathPrefix;
    std::string m_root;
};

}  // namespace Game
