// Flushes that cannot be written right now (another process's lock, a read-only folder, a full
// disk) and flushes on the writer thread: nothing is lost, nothing is written over stored data the
// store could not read, and every flush is still one whole transaction.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"

namespace fs = std::filesystem;

namespace {

class PreferencesSavingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "prefs_saving_XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        engine::Log::SetEchoToStderr(false);
    }
    void TearDown() override {
        engine::Log::SetEchoToStderr(true);
        std::error_code ec;
        fs::permissions(m_dir, fs::perms::owner_all, ec);
        fs::remove_all(m_dir, ec);
    }
    std::string DbPath() const { return (m_dir / "data" / "preferences.db").string(); }
    void StoreValue(int32_t value) {
        engine::Preferences prefs(DbPath());
        prefs.SetInt("k", value);
        ASSERT_TRUE(prefs.Save());
    }
    // Runs body in a child process; its exit code (or -1 when it did not exit by itself).
    static int InChild(const std::function<int()>& body) {
        const pid_t child = fork();
        if (child == 0) _exit(body());
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Root writes through any mode bits, so when the tests run as root the child becomes "nobody"
    // and owns the data folder; otherwise it is this user.
    static constexpr uid_t kNobody = 65534;
    void OwnFolderAsTheChild() const {
        if (geteuid() != 0) return;
        fs::permissions(m_dir, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        const fs::path folder = fs::path(DbPath()).parent_path();
        ASSERT_EQ(chown(folder.c_str(), kNobody, kNobody), 0);
        for (const auto& entry : fs::directory_iterator(folder))
            ASSERT_EQ(chown(entry.path().c_str(), kNobody, kNobody), 0);
    }
    static bool BecomeTheChild() { return geteuid() != 0 || (setgid(kNobody) == 0 && setuid(kNobody) == 0); }
    // The writer retries once a second; a generous bound only keeps a broken build from hanging.
    static bool SavedWithin(engine::Preferences& prefs, std::chrono::seconds bound) {
        const auto end = std::chrono::steady_clock::now() + bound;
        while (prefs.hasUnsavedChanges() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return !prefs.hasUnsavedChanges();
    }

    fs::path m_dir;
};

TEST_F(PreferencesSavingTest, ALockHeldElsewhereFailsTheSaveAndTheRetryWritesItLater) {
    StoreValue(1);
    engine::Preferences prefs(DbPath());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);

    engine::LogCapture log;
    prefs.SetInt("k", 2);
    EXPECT_FALSE(prefs.Save()) << "the write lock is taken";
    EXPECT_TRUE(prefs.hasUnsavedChanges());
    EXPECT_TRUE(prefs.isFailing());
    prefs.SetInt("k", 3);
    prefs.SetString("later", "x");
    prefs.SaveAsync();
    EXPECT_FALSE(prefs.Save());
    prefs.Poll();
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "cannot save"), 1) << "said once, not at every attempt";
    EXPECT_EQ(prefs.GetInt("k"), 3) << "the game plays on from memory";

    ASSERT_EQ(sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    ASSERT_TRUE(SavedWithin(prefs, std::chrono::seconds(30))) << "the writer retries on its own";
    prefs.Poll();
    EXPECT_EQ(log.Count(engine::LogLevel::Info, "works again"), 1);
    engine::Preferences reopened(DbPath());
    EXPECT_EQ(reopened.GetInt("k"), 3);
    EXPECT_EQ(reopened.GetString("later"), "x");
}

// Batches flushed alternately on this thread and by the writer, then a kill without warning: the
// file holds one whole batch, none older than the last one a flush on this thread reported.
TEST_F(PreferencesSavingTest, AKillWhileTheWriterFlushesLeavesOneWholeBatch) {
    constexpr int kKeys = 40;
    for (int round = 0; round < 4; ++round) {
        const std::string path = (m_dir / ("round" + std::to_string(round)) / "prefs.db").string();
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            engine::Preferences prefs(path);
            for (int32_t batch = 1; batch < 1000000; ++batch) {
                for (int k = 0; k < kKeys; ++k) prefs.SetInt("k" + std::to_string(k), batch);
                if (batch % 3 != 0) {
                    prefs.SaveAsync();
                    continue;
                }
                if (!prefs.Save()) _exit(2);
                if (write(fds[1], &batch, sizeof batch) != sizeof batch) _exit(3);
            }
            _exit(0);
        }
        close(fds[1]);
        int32_t lastReported = 0;
        while (lastReported < 6 + round * 9) {
            int32_t batch = 0;
            ASSERT_EQ(read(fds[0], &batch, sizeof batch), static_cast<ssize_t>(sizeof batch));
            lastReported = batch;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(400 * round));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << status;
        int32_t batch = 0;
        while (read(fds[0], &batch, sizeof batch) == static_cast<ssize_t>(sizeof batch)) lastReported = batch;
        close(fds[0]);

        engine::Preferences prefs(path);
        const int32_t stored = prefs.GetInt("k0", -1);
        EXPECT_GE(stored, lastReported) << "round " << round;
        for (int k = 1; k < kKeys; ++k) ASSERT_EQ(prefs.GetInt("k" + std::to_string(k), -1), stored) << k;
    }
}

// A full disk (files may not grow) and a read-only folder: the store plays on from what it read,
// reports the save as failed, and the file keeps the stored value.
TEST_F(PreferencesSavingTest, AStoreThatCannotBeWrittenPlaysOnFromWhatItReadAndKeepsIt) {
    StoreValue(1);
    const std::string path = DbPath();
    const auto playOn = [path] {
        engine::Log::SetEchoToStderr(false);
        engine::Preferences prefs(path);
        if (prefs.GetInt("k", -1) != 1) return 10;  // what was stored is read
        prefs.SetInt("k", 2);
        if (prefs.Save()) return 11;
        prefs.SaveAsync();
        if (!prefs.hasUnsavedChanges() || prefs.GetInt("k") != 2) return 12;
        return 0;
    };
    const int fullDisk = InChild([&] {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails instead of killing
        const rlim_t limit = 1024;
        struct rlimit tiny {
            limit, limit
        };
        setrlimit(RLIMIT_FSIZE, &tiny);
        return playOn();
    });
    EXPECT_EQ(fullDisk, 0);
    EXPECT_EQ(engine::Preferences(path).GetInt("k"), 1);

    const fs::path folder = fs::path(path).parent_path();
    OwnFolderAsTheChild();
    ASSERT_EQ(chmod(path.c_str(), 0400), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
    const int readOnly = InChild([&] {
        if (!BecomeTheChild()) return 20;
        return playOn();
    });
    EXPECT_EQ(readOnly, 0);
    chmod(folder.c_str(), 0700);
    chmod(path.c_str(), 0600);
    EXPECT_EQ(engine::Preferences(path).GetInt("k"), 1);
}

// Stored data that could not be read when the store opened is never replaced by the empty store the
// game then runs on, even once the file could be written.
TEST_F(PreferencesSavingTest, StoredDataThatCouldNotBeReadIsNeverWrittenOver) {
    StoreValue(7);
    const std::string path = DbPath();
    OwnFolderAsTheChild();
    ASSERT_EQ(chmod(path.c_str(), 0000), 0);
    const int child = InChild([&] {
        if (!BecomeTheChild()) return 20;
        engine::Log::SetEchoToStderr(false);
        engine::Preferences prefs(path);
        if (prefs.HasKey("k")) return 21;
        if (chmod(path.c_str(), 0600) != 0) return 22;  // it could be written now
        prefs.SetInt("k", 99);
        if (prefs.Save()) return 23;
        return prefs.hasUnsavedChanges() ? 0 : 24;
    });
    EXPECT_EQ(child, 0);
    chmod(path.c_str(), 0600);
    EXPECT_EQ(engine::Preferences(path).GetInt("k"), 7);
}

}  // namespace
