// The runner and the player's saved data, as a shell runs it: one game per data folder, a save that
// cannot be written, and the tester's device clock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/DataFolderLock.h"
#include "engine/platform/Preferences.h"
#include "game/economy/PlayerProgress.h"
#include "game/persistence/DefaultJsonStorage.h"
#include "tests/support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class RunnerSavesTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = testing_support::MakeTempDir("runner-saves"); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    struct Result {
        int exitCode = -1;
        std::string output;
    };
    // prefix runs in the shell before the runner (limits, traps).
    Result Run(const std::vector<std::string>& args, const std::string& prefix = {}) const {
        std::string command = prefix + "'" CITY_HEADLESS_BINARY "' --data '" + Data().string() + "'";
        for (const std::string& arg : args) command += " '" + arg + "'";
        command += " 2>&1";
        Result result;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return result;
        std::array<char, 4096> buffer;
        size_t got = 0;
        while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            result.output.append(buffer.data(), got);
        const int status = pclose(pipe);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }
    fs::path Data() const { return m_dir / "data"; }
    std::string SavedText() const {
        return engine::Preferences((Data() / "preferences.db").string())
            .GetString(Game::DefaultJsonStorage::DataKey(Game::PlayerProgress::FullName));
    }
    // A city earning money whose income clock stands at the real clock's now.
    void SaveACityClockedNow() const {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        engine::Preferences prefs((Data() / "preferences.db").string());
        prefs.SetString(
            Game::DefaultJsonStorage::DataKey(Game::PlayerProgress::FullName),
            R"({"slotsProgress":{"A1":{"sequence":1,"powerLevel":6,"powerLevelMax":6,"buildingId":"b1"}},)"
            R"("moneyInitialized":true,"moneyValue":10,"moneyValueIncomeUtcTimestampMs":)" +
                std::to_string(now) + R"(,"skinIndex":1})");
        ASSERT_TRUE(prefs.Save());
    }
    Json DumpAfter(const std::vector<std::string>& args) {
        const fs::path dump = m_dir / "dump.json";
        std::vector<std::string> all = args;
        all.insert(all.end(), {"--dump-state", dump.string()});
        const Result result = Run(all);
        EXPECT_EQ(result.exitCode, 0) << result.output;
        std::ifstream in(dump);
        return in ? Json::parse(in) : Json();
    }
    fs::path m_dir;
};

TEST_F(RunnerSavesTest, ASecondGameOnTheSameDataFolderSaysSoAndLeavesIt) {
    ASSERT_EQ(Run({"--frames", "30", "--seed", "2"}).exitCode, 0);
    const std::string saved = SavedText();
    ASSERT_FALSE(saved.empty());

    engine::DataFolderLock running;
    std::string error;
    ASSERT_EQ(running.Acquire(Data().string(), error), engine::DataFolderLock::Result::Acquired) << error;
    const Result second = Run({"--frames", "300", "--seed", "3"});
    EXPECT_EQ(second.exitCode, 4) << second.output;
    EXPECT_NE(second.output.find("in use by another running game"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("frames of"), std::string::npos) << "it ran nothing";
    running.Release();
    EXPECT_EQ(SavedText(), saved);
    EXPECT_EQ(Run({"--frames", "3"}).exitCode, 0) << "free again once the first has gone";
}

// No file may grow (a full disk): the runner plays the saved city, says once that it cannot save,
// exits 5, and the stored city is as it was.
TEST_F(RunnerSavesTest, ASaveThatCannotBeWrittenPlaysOnAndExitsNonZero) {
    ASSERT_EQ(Run({"--frames", "30", "--seed", "2"}).exitCode, 0);
    const std::string saved = SavedText();
    ASSERT_FALSE(saved.empty());
    const fs::path dump = m_dir / "dump.json";
    const Result full = Run({"--frames", "200", "--dt", "0.2", "--seed", "2"}, "trap '' XFSZ; ulimit -f 1; ");
    EXPECT_EQ(full.exitCode, 5) << full.output;
    size_t said = 0;
    for (size_t at = full.output.find("cannot save"); at != std::string::npos;
         at = full.output.find("cannot save", at + 1))
        ++said;
    EXPECT_EQ(said, 1u) << full.output;
    EXPECT_NE(full.output.find("could not be saved"), std::string::npos) << full.output;
    EXPECT_EQ(SavedText(), saved) << "the stored city is not replaced";
}

// --clock-offset starts the device clock later, and a script's "clock" moves it while playing: both
// bring the offline income of that absence.
TEST_F(RunnerSavesTest, TheTestersClockPlaysOfflineIncome) {
    SaveACityClockedNow();
    const Json onTime = DumpAfter({"--frames", "30", "--seed", "1"});
    EXPECT_EQ(onTime["popup"], "none");

    SaveACityClockedNow();
    const Json later = DumpAfter({"--frames", "30", "--seed", "1", "--clock-offset", "3600"});
    EXPECT_EQ(later["popup"], "offlineIncome");
    const float hour = later["offlineIncome"].get<float>();
    EXPECT_NEAR(hour, later["incomePerSecond"].get<float>() * 0.1f * 3600.0f, hour * 0.01f);

    SaveACityClockedNow();
    const fs::path script = m_dir / "away.txt";
    std::ofstream(script) << "wait 0.5\nclock 1800  # half an hour away\nwait 1\n";
    const Json away = DumpAfter({"--frames", "120", "--seed", "1", "--script", script.string()});
    EXPECT_EQ(away["popup"], "offlineIncome");
    EXPECT_NEAR(away["offlineIncome"].get<float>(), hour / 2, hour * 0.01f);
}

// Killed at any moment of its first second, a run leaves the saved record as it was, whether it
// read cleanly or not: start-up and play without a purchase write nothing over it before the
// autosave.
TEST_F(RunnerSavesTest, AKillRightAfterStartLeavesTheSaveAsItWas) {
    ASSERT_EQ(Run({"--frames", "30", "--seed", "2"}).exitCode, 0);
    const std::string clean = SavedText();
    ASSERT_FALSE(clean.empty());
    std::string broken = clean;
    broken.replace(broken.find("\"skinIndex\""), 11, "\"skinIndex\":\"x\",\"skin\"");
    for (const std::string& saved : {clean, broken}) {
        for (const int delayMs : {0, 20, 60, 150, 300, 600, 1000}) {
            SCOPED_TRACE(std::to_string(delayMs) + " ms, " + (saved == clean ? "clean" : "broken"));
            {
                engine::Preferences prefs((Data() / "preferences.db").string());
                prefs.SetString(Game::DefaultJsonStorage::DataKey(Game::PlayerProgress::FullName), saved);
                ASSERT_TRUE(prefs.Save());
            }
            const std::string data = Data().string();
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                const int devNull = open("/dev/null", O_WRONLY);
                dup2(devNull, 2);
                // Frames of a microsecond: the whole run stays short of the first autosave in game
                // time, and outlasts the longest wait before the kill on any machine and build.
                execl(CITY_HEADLESS_BINARY, CITY_HEADLESS_BINARY, "--data", data.c_str(), "--frames",
                      "10000000", "--dt", "0.000001", static_cast<char*>(nullptr));
                _exit(127);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(SavedText(), saved);
        }
    }
}

}  // namespace
