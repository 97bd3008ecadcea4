/*
 * Turns a storage key into a relative path, one slash-separated part at a time, or logs the
 * refusal with the owner's name and returns nullopt.
 */
#include "game/persistence/StorageKeyPath.h"

#include <string>

#include "engine/platform/Log.h"

namespace Game {

std::optional<std::filesystem::path> StorageKeyPath::Resolve(std::string_view key, std::string_view owner) {
    bool safe = !key.empty() && key.front() != '/' && key.find('\\') == std::string_view::npos &&
                key.find('\0') == std::string_view::npos;
    std::filesystem::path path;
    size_t start = 0;
    // The bound includes key.size() so that a trailing slash gives one more, empty part: for "a/"
    // start reaches 2, the size, and the key is refused, while "a/b" leaves through the break.
    while (safe && start <= key.size()) {
        size_t slash = key.find('/', start);
        std::string_view part = key.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (part.empty() || part == "." || part == "..") safe = false;
        path /= std::string(part);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (!safe) {
        std::string shown(key);
        for (char& c : shown)
            if (c == '\0') c = '?';
        engine::Log::Error(std::string(owner) + ": refusing key '" + shown +
                           "', which is not a plain relative name");
        return std::nullopt;
    }
    return path;
}

}  // namespace Game
