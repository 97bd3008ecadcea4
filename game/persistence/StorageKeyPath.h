#pragma once
// Keys of the file and text-asset backends become parts of a path; this keeps them inside their folder.
#include <filesystem>
#include <optional>
#include <string_view>

namespace Game {

class StorageKeyPath {
public:
    // The key as a relative path of plain names ("a", "folder/a"); nullopt (logged) for an empty
    // key, an absolute one, "." or ".." parts, backslashes or NUL bytes.
    static std::optional<std::filesystem::path> Resolve(std::string_view key, std::string_view owner);
};

}  // namespace Game
