/*
 * Serves read-only texts through the IPersistentStorage interface. Get joins prefix and key, has
 * StorageKeyPath turn them into a relative path, then tries that path under the root with one text
 * extension after another. The default root is shared by the whole process, while each storage
 * keeps its own copy of the root it was built with.
 */
#include "game/persistence/TextAssetPersistentStorage.h"

#include <array>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "engine/platform/Log.h"
#include "game/persistence/StorageKeyPath.h"

namespace Game {
namespace {

// The kinds of file the content pipeline treats as text.
constexpr std::array<const char*, 8> kTextExtensions = {".txt",  ".json", ".csv",  ".xml",
                                                        ".yaml", ".yml",  ".html", ".htm"};

std::string& DefaultRootStorage() {
    static std::string root = std::string(CITY_CONTENT_DIR) + "/resources";
    return root;
}

std::optional<std::string> ReadText(const std::filesystem::path& file) {
    // Binary mode, so line endings reach the caller unchanged.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Some other file under the asset's name (an image, a sound): the asset exists but is not a text.
bool HasOtherAsset(const std::filesystem::path& base) {
    std::error_code ec;
    std::filesystem::path folder = base.parent_path();
    // With the error_code overloads a missing folder ends the search instead of throwing. stem()
    // drops the last extension, so the base "icons/star" matches "icons/star.png".
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().stem() == base.filename()) return true;
    return false;
}

}  // namespace

TextAssetPersistentStorage::TextAssetPersistentStorage(std::string pathPrefix)
    : TextAssetPersistentStorage(std::move(pathPrefix), DefaultRoot()) {}

TextAssetPersistentStorage::TextAssetPersistentStorage(std::string pathPrefix, std::string root)
    : m_pathPrefix(std::move(pathPrefix)), m_root(std::move(root)) {}

// Storages copy the root when built, so call this before creating those that should use it;
// existing ones keep theirs.
void TextAssetPersistentStorage::SetDefaultRoot(std::string root) {
    DefaultRootStorage() = std::move(root);
}

const std::string& TextAssetPersistentStorage::DefaultRoot() {
    return DefaultRootStorage();
}

std::string TextAssetPersistentStorage::Get(std::string_view key, std::string_view /*defaultValue*/) {
    std::string resourcePath =
        m_pathPrefix.empty() ? std::string(key) : m_pathPrefix + "/" + std::string(key);
    std::optional<std::filesystem::path> relative =
        StorageKeyPath::Resolve(resourcePath, "TextAssetPersistentStorage");
    if (!relative) return {};
    std::filesystem::path base = std::filesystem::path(m_root) / *relative;
    std::error_code ec;
    // Array order decides when several files share the name: "a.txt" is taken before "a.json".
    for (const char* extension : kTextExtensions) {
        std::filesystem::path file = base;
        // Appended, not replaced: the key "v1.2" looks for "v1.2.txt", where replace_extension
        // would give "v1.txt".
        file += extension;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        std::optional<std::string> text = ReadText(file);
        if (!text) {
            engine::Log::Error("Cannot read text asset '" + file.string() + "'");
            return {};
        }
        if (text->find('\0') != std::string::npos) break;  // binary data under a text name
        return *text;
    }
    // A binary file that broke the loop is found here by its stem and logged; an asset that is
    // simply absent gives the empty result without a log.
    if (std::filesystem::exists(base, ec) || HasOtherAsset(base)) {
        engine::Log::Error("Trying to read non-text assets!");
    }
    return {};
}

void TextAssetPersistentStorage::Set(std::string_view, std::string_view) {
    engine::Log::Error("Saving to text assets is not supported!");
}

void TextAssetPersistentStorage::Erase(std::string_view) {
    engine::Log::Error("Erasing text assets is not supported!");
}

}  // namespace Game
