/*
 * Keeps the save folder and its files private through POSIX permission bits. Prepare deals with
 * the folder; MakePrivateFile creates a file or passes an existing one to NarrowFile. Rights that
 * cannot be narrowed give a warning and do not fail the call.
 */
#include "engine/platform/DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/platform/Log.h"

namespace engine {
namespace {

// The rights of group and others, octal 077: a mode of 0755 leaves 055 under this mask and so
// counts as open.
constexpr mode_t kOthersBits = S_IRWXG | S_IRWXO;

bool OwnedByUs(const struct stat& info) {
    return info.st_uid == geteuid();
}

}  // namespace

bool DataFolder::Prepare(const std::string& folder) {
    if (folder.empty()) return true;
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        std::error_code ec;
        const std::filesystem::path path(folder);
        // mkdir makes one level only, so the parents come first, with ordinary rights. A failure
        // here shows up as the error of mkdir; EEXIST there means the folder appeared since the
        // stat and counts as success.
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            Log::Error("DataFolder: cannot create '" + folder + "': " + std::strerror(errno));
            return false;
        }
        return true;
    }
    if (!S_ISDIR(info.st_mode)) {
        Log::Error("DataFolder: '" + folder + "' is not a folder");
        return false;
    }
    // Only a folder that is plainly the game's own: a shared folder (or /tmp) given on the command
    // line keeps its rights, and the files inside are private anyway.
    const bool ours = OwnedByUs(info) && (info.st_mode & S_ISVTX) == 0 &&
                      std::filesystem::exists(std::filesystem::path(folder) / "preferences.db");
    if (ours && (info.st_mode & kOthersBits) != 0) {
        if (::chmod(folder.c_str(), 0700) == 0)
            Log::Info("DataFolder: '" + folder + "' is now readable by its user alone");
        else
            Log::Warning("DataFolder: cannot narrow the rights of '" + folder + "': " + std::strerror(errno));
    }
    return true;
}

void DataFolder::MakePrivateFile(const std::string& path) {
    // O_EXCL gives a new file 0600 from its first moment and refuses an existing one, whose
    // contents stay untouched.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return;
    }
    NarrowFile(path);
}

void DataFolder::NarrowFile(const std::string& path) {
    struct stat info {};
    // Only a regular file of this user is changed; anything else, a missing file included, is
    // passed over silently.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || !OwnedByUs(info)) return;
    if ((info.st_mode & kOthersBits) != 0 && ::chmod(path.c_str(), 0600) != 0)
        Log::Warning("DataFolder: cannot narrow the rights of '" + path + "': " + std::strerror(errno));
}

}  // namespace engine
