#pragma once
// The folder of the player's saved data is the user's alone: created 0700, its files 0600.
#include <string>

namespace engine {

class DataFolder {
public:
    DataFolder() = delete;

    // Creates the folder (parents as usual, the folder itself 0700). An existing folder that holds
    // the game's store and is open to others is narrowed to 0700; any other existing folder is left
    // as it is. False, with a log line, when the folder cannot be made.
    static bool Prepare(const std::string& folder);
    // Creates an empty file for the user alone when it is missing; narrows an existing file of
    // ours that others may read to 0600.
    static void MakePrivateFile(const std::string& path);
    // Narrows an existing file of ours that others may read to 0600; a missing file is fine.
    static void NarrowFile(const std::string& path);
};

}  // namespace engine
