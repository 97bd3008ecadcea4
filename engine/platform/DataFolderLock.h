#pragma once
// One running game per data folder: an advisory lock on a file in the folder, held while this
// object lives and dropped by the system however the process ends.
#include <string>

namespace engine {

class DataFolderLock {
public:
    static constexpr const char* kFileName = "instance.lock";

    enum class Result {
        Acquired,
        HeldByAnother,  // another running game holds the folder
        Unavailable,  // the lock file cannot be made (a read-only folder): nothing can be saved there anyway
    };

    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Prepares the folder (DataFolder::Prepare) and takes its lock; `error` says why not.
    Result Acquire(const std::string& folder, std::string& error);
    void Release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

}  // namespace engine
