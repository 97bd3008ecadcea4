// The folder of saved data is the user's alone, and one running game holds it at a time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/DataFolder.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"

namespace fs = std::filesystem;

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in the buffer it is given, so the pattern is a string of its
        // own and holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "data_folder_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        engine::Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        engine::Log::SetEchoToStderr(true);
        std::error_code ec;
        // With an error code passed in, a failed removal does not throw out of TearDown.
        fs::remove_all(m_dir, ec);
    }
    // Gives the permission bits, or 0xffff when stat fails. The mask allows at most 07777, so a
    // missing file can't be taken for one with the expected rights.
    static unsigned Mode(const fs::path& path) {
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0xffff;
    }
    fs::path m_dir;
};

TEST_F(DataFolderTest, TheStoreMakesItsFolderAndFilesForTheUserAlone) {
    const fs::path folder = m_dir / "share" / "IdleCity";
    {
        // The store stays open for the checks in this block: SQLite removes the -wal and -shm
        // files when the last connection closes cleanly, and the loop skips files that are not
        // there.
        engine::Preferences prefs((folder / "preferences.db").string());
        prefs.SetString("k", "v");
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(Mode(folder), 0700u);
        for (const char* file : {"preferences.db", "preferences.db-wal", "preferences.db-shm"}) {
            if (fs::exists(folder / file)) {
                EXPECT_EQ(Mode(folder / file), 0600u) << file;
            }
        }
        EXPECT_TRUE(fs::exists(folder / "preferences.db-wal")) << "checked while the journal exists";
    }
    EXPECT_EQ(Mode(folder.parent_path()) & 0700u, 0700u) << "parents are made as usual";

    // An older game's folder and files, open to everyone, are narrowed when the store opens.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod((folder / "preferences.db").c_str(), 0644), 0);
    engine::Preferences reopened((folder / "preferences.db").string());
    EXPECT_EQ(reopened.GetString("k"), "v");
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(Mode(folder / "preferences.db"), 0600u);

    // A folder that is not the game's (nothing of ours in it) keeps its rights.
    const fs::path shared = m_dir / "shared";
    fs::create_directories(shared);
    ASSERT_EQ(chmod(shared.c_str(), 0755), 0);
    // Leaving the rights alone is not a failure: Prepare still answers true.
    EXPECT_TRUE(engine::DataFolder::Prepare(shared.string()));
    EXPECT_EQ(Mode(shared), 0755u);
}

TEST_F(DataFolderTest, OneLockHolderAtATime) {
    const std::string folder = (m_dir / "data").string();
    std::string error;
    engine::DataFolderLock first;
    // The folder does not exist yet, so Acquire has to make it as well as the lock file.
    ASSERT_EQ(first.Acquire(folder, error), engine::DataFolderLock::Result::Acquired) << error;
    EXPECT_EQ(Mode(fs::path(folder) / engine::DataFolderLock::kFileName), 0600u);
    {
        // The second holder lives in the same process, so the lock must belong to the holder. One
        // that belongs to the process, like a POSIX fcntl record lock, would let it in.
        engine::DataFolderLock second;
        EXPECT_EQ(second.Acquire(folder, error), engine::DataFolderLock::Result::HeldByAnother);
        EXPECT_FALSE(second.held());
    }
    // The first holder is still alive here, so it is Release that frees the folder, not the
    // destructor.
    first.Release();
    engine::DataFolderLock third;
    EXPECT_EQ(third.Acquire(folder, error), engine::DataFolderLock::Result::Acquired) << "released";
}

}  // namespace
