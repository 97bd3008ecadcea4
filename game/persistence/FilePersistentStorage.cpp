/*
 * Stores each text in a file of its own, with the path worked out from the key. Reads take the
 * whole file, while writes go through a temporary file that is renamed over the target, so Commit
 * has nothing left to do.
 */
#include "game/persistence/FilePersistentStorage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "game/persistence/StorageKeyPath.h"

namespace Game {
namespace {

// Reads errno, so it must still hold the failed call's value on entry.
[[noreturn]] void ThrowErrno(const std::string& what, const std::filesystem::path& path) {
    throw std::filesystem::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

// Write to a temporary file next to the target, sync it, then rename over the target.
void ReplaceFile(const std::filesystem::path& path, std::string_view data) {
    std::filesystem::path temporary = path;
    // Staying in the target's folder keeps both names on one file system, which rename needs.
    temporary += ".tmp";
    // The player's data is the user's alone.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) ThrowErrno("cannot write file", temporary);
    const char* next = data.data();
    size_t left = data.size();
    // A write may take fewer bytes than asked: if 4 of 10 go out, the next round starts at byte 4
    // with 6 left.
    while (left > 0) {
        ssize_t written = ::write(fd, next, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // The cleanup calls can overwrite errno, so the cause is put back before throwing.
            int saved = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            errno = saved;
            ThrowErrno("cannot write file", temporary);
        }
        next += written;
        left -= static_cast<size_t>(written);
    }
    // The data must be on disk before the rename, or a crash could leave the target's name on
    // incomplete contents.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        ThrowErrno("cannot write file", temporary);
    }
    std::filesystem::rename(temporary, path);
}

}  // namespace

std::optional<std::filesystem::path> FilePersistentStorage::FilePath(std::string_view key) const {
    std::optional<std::filesystem::path> relative = StorageKeyPath::Resolve(key, "FilePersistentStorage");
    if (!relative) return std::nullopt;
    // Appends instead of replacing the extension, so a file name "a.b" becomes "a.b.json" and does
    // not collide with "a".
    relative->replace_filename(relative->filename().string() + ".json");
    return std::filesystem::path(m_dataDirectory) / m_pathPrefix / *relative;
}

std::string FilePersistentStorage::Get(std::string_view key, std::string_view defaultValue) {
    std::optional<std::filesystem::path> path = FilePath(key);
    if (!path || !std::filesystem::exists(*path)) return std::string(defaultValue);
    std::ifstream file(*path, std::ios::binary);
    if (!file) ThrowErrno("cannot read file", *path);
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) ThrowErrno("cannot read file", *path);
    return text.str();
}

void FilePersistentStorage::Set(std::string_view key, std::string_view data) {
    std::optional<std::filesystem::path> path = FilePath(key);
    // A refused key throws here, whereas Get returns the default and Erase does nothing.
    if (!path) throw std::invalid_argument("key");
    engine::Log::Info("Saving file '" + path->string() + "'...");
    engine::DataFolder::Prepare(m_dataDirectory);
    std::filesystem::create_directories(path->parent_path());
    ReplaceFile(*path, data);
}

void FilePersistentStorage::Erase(std::string_view key) {
    // Removing a file that does not exist is not an error.
    if (std::optional<std::filesystem::path> path = FilePath(key)) std::filesystem::remove(*path);
}

}  // namespace Game
