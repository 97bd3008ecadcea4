/*
 * Takes an exclusive, non-blocking flock on a file in the data folder and keeps the descriptor for
 * as long as it holds it. The file stays behind after release, since the lock counts and not the
 * file's existence.
 */
#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/platform/DataFolder.h"

namespace engine {

DataFolderLock::~DataFolderLock() {
    Release();
}

DataFolderLock::Result DataFolderLock::Acquire(const std::string& folder, std::string& error) {
    // An object still holding the same file would be refused by its own lock, so the old one goes
    // first.
    Release();
    if (!DataFolder::Prepare(folder)) {
        error = "the folder cannot be made";
        return Result::Unavailable;
    }
    const std::string path = (std::filesystem::path(folder) / kFileName).string();
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return Result::Unavailable;
    }
    DataFolder::NarrowFile(path);
    // flock belongs to the open file: a second open, even in this process, is refused too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may change errno, so the value is saved before it.
        const int saved = errno;
        ::close(fd);
        if (saved == EWOULDBLOCK) {
            error = "another running game holds it";
            return Result::HeldByAnother;
        }
        error = std::strerror(saved);
        return Result::Unavailable;
    }
    m_fd = fd;
    return Result::Acquired;
}

void DataFolderLock::Release() {
    if (m_fd < 0) return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

}  // namespace engine
