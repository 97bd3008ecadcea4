// The two programs' command lines: the shared options, --help, bad values, the checks between
// options, the scene argument, and the runner's exit codes as a shell sees them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/common/LaunchChecks.h"
#include "app/common/RunnerOptions.h"
#include "app/player/PlayerOptions.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "tests/support/TestEngine.h"

namespace {

// Help and errors are kept in separate texts, so a test can check which of the two streams the
// parser wrote to.
struct Parsed {
    App::CommandLine::Outcome outcome;
    std::string out, err;
};

using Parser = std::function<Parsed(const std::vector<std::string>&)>;

// The caller owns the options, so it can read the parsed values afterwards. The two streams stand
// in for the program's standard output and error.
template <class Options>
Parsed ParseWith(const char* program, const std::vector<std::string>& args, Options& options) {
    // The program's name takes the first place, as in a real argv. The pointers borrow from the
    // caller's strings, which must stay unchanged until Parse returns.
    std::vector<const char*> argv = {program};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    std::ostringstream out, err;
    Parsed parsed;
    parsed.outcome = Options::Parse(static_cast<int>(argv.size()), argv.data(), options, out, err);
    parsed.out = out.str();
    parsed.err = err.str();
    return parsed;
}

// Hides the options type behind a plain function, so one loop can put the same arguments to both
// programs.
struct Program {
    const char* name;
    Parser parse;
};

// The order matters: the help test takes the runner at index 0 and the player at index 1. The
// options are created afresh on each call and dropped after it, so these parsers suit tests that
// need only the outcome and the texts.
const std::array<Program, 2> kPrograms = {{
    {"city-headless",
     [](const std::vector<std::string>& args) {
         App::RunnerOptions options;
         return ParseWith("city-headless", args, options);
     }},
    {"city-player",
     [](const std::vector<std::string>& args) {
         App::PlayerOptions options;
         return ParseWith("city-player", args, options);
     }},
}};

// Used in failure messages only. An empty argument still leaves its space: {"--scene", ""} becomes
// "--scene " with a blank at the end.
std::string Joined(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
    return text;
}

TEST(CommandLine, HelpListsEverySharedOptionAndExitsZero) {
    for (const Program& program : kPrograms) {
        for (const char* help : {"--help", "-h"}) {
            const Parsed parsed = program.parse({help});
            // Help ends the program without running it, just as an error does; the exit code 0 and
            // the empty error text are what tell the two apart.
            EXPECT_FALSE(parsed.outcome.run) << program.name;
            EXPECT_EQ(parsed.outcome.exitCode, 0) << program.name;
            EXPECT_TRUE(parsed.err.empty()) << program.name << ": " << parsed.err;
            for (const char* option : {"--scene", "--screen", "--frames", "--script", "--data", "--content",
                                       "--seed", "--verbose", "--help"})
                EXPECT_NE(parsed.out.find(option), std::string::npos)
                    << program.name << " --help lacks " << option;
        }
    }
    // The options that belong to one program are looked for in that program's help alone.
    const Parsed runner = kPrograms[0].parse({"--help"});
    for (const char* option : {"--dt", "--pause-at", "--dump-state", "--bot", "--bot-hours"})
        EXPECT_NE(runner.out.find(option), std::string::npos) << option;
    const Parsed player = kPrograms[1].parse({"--help"});
    for (const char* option : {"--offscreen", "--screenshot-at", "--bench-frames", "--mute", "--safe-insets"})
        EXPECT_NE(player.out.find(option), std::string::npos) << option;
}

TEST(CommandLine, BadSharedValuesAreErrorsNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* named;  // what the message must mention
    };
    // Several values sit just past a limit: 15 and 8193 are one outside the screen sizes 16 and
    // 8192 that the next test accepts, and 18446744073709551616 is 2^64, one more than a 64-bit
    // seed can hold. 99999999999 does not fit a 32-bit int. The rest are unknown, missing, empty
    // or malformed.
    const Case cases[] = {
        {{"--fly"}, "--fly"},
        {{"stray"}, "stray"},
        {{"--frames"}, "--frames"},
        {{"--frames", "abc"}, "--frames"},
        {{"--frames", "-1"}, "--frames"},
        {{"--frames", "1.5"}, "--frames"},
        {{"--frames", "0x10"}, "--frames"},
        {{"--frames", "99999999999"}, "--frames"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "1e3"}, "--seed"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--screen", "15x960"}, "--screen"},
        {{"--screen", "540x8193"}, "--screen"},
        {{"--screen", "540x"}, "--screen"},
        {{"--screen", "540*960"}, "--screen"},
        {{"--scene", ""}, "--scene"},
        {{"--data", ""}, "--data"},
    };
    for (const Program& program : kPrograms) {
        for (const Case& c : cases) {
            const Parsed parsed = program.parse(c.args);
            EXPECT_FALSE(parsed.outcome.run) << program.name << " " << Joined(c.args);
            EXPECT_EQ(parsed.outcome.exitCode, App::CommandLine::kUsageError)
                << program.name << " " << Joined(c.args);
            EXPECT_NE(parsed.err.find(c.named), std::string::npos)
                << program.name << " " << Joined(c.args) << ": " << parsed.err;
        }
    }
}

TEST(CommandLine, SharedValuesAreReadAlikeByBothPrograms) {
    // Takes the accepted ends of the ranges: 16 and 8192 for the screen, 2^64 - 1 for the seed.
    // --frames comes twice, first as 0 and then as 7, and -v is the short form of --verbose.
    const std::vector<std::string> args = {
        "--scene", "Sandbox", "--screen",  "16x8192", "--frames", "0",     "--seed",   "18446744073709551615",
        "--data",  "d",       "--content", "c",       "--script", "s.txt", "--frames", "7",
        "-v"};
    App::RunnerOptions runner;
    App::PlayerOptions player;
    ASSERT_TRUE(ParseWith("city-headless", args, runner).outcome.run);
    ASSERT_TRUE(ParseWith("city-player", args, player).outcome.run);
    // Both option types derive from SharedOptions. The casts give the list one pointer type, so
    // the same checks read the shared part of each.
    for (const App::SharedOptions* shared :
         {static_cast<const App::SharedOptions*>(&runner), static_cast<const App::SharedOptions*>(&player)}) {
        EXPECT_EQ(shared->scene, "Sandbox");
        EXPECT_TRUE(shared->sceneGiven);
        EXPECT_EQ(shared->width, 16);
        EXPECT_EQ(shared->height, 8192);
        EXPECT_EQ(shared->frames, 7) << "a repeated option keeps its last value";
        EXPECT_EQ(shared->seed, 18446744073709551615ull);
        EXPECT_EQ(shared->dataDir, "d");
        EXPECT_EQ(shared->contentDir, "c");
        EXPECT_EQ(shared->script, "s.txt");
        EXPECT_TRUE(shared->verbose);
    }
    // Nothing given: each program's defaults.
    App::RunnerOptions runnerDefaults;
    App::PlayerOptions playerDefaults;
    ASSERT_TRUE(ParseWith("city-headless", {}, runnerDefaults).outcome.run);
    ASSERT_TRUE(ParseWith("city-player", {}, playerDefaults).outcome.run);
    EXPECT_EQ(runnerDefaults.frames, App::RunnerOptions::kDefaultFrames);
    // The command line refuses -1 as a frame count, so this default cannot be mistaken for a
    // number the user gave.
    EXPECT_EQ(playerDefaults.frames, -1);
    EXPECT_EQ(runnerDefaults.scene, "GameplayScene");
    // The flag tells a default scene name from the same name typed by the user.
    EXPECT_FALSE(runnerDefaults.sceneGiven);
    EXPECT_FALSE(runnerDefaults.verbose);
}

TEST(RunnerOptions, FramesPauseAndTheBot) {
    // The last three fields are compared only when ok is true; refused rows leave them at their
    // defaults.
    struct Case {
        std::vector<std::string> args;
        bool ok;
        int frames = 0;  // when ok
        double frameSeconds = 0;
        bool bot = false;
    };
    // Frames are numbered from 0, so with 600 frames 599 is the last one to pause at and 600 is
    // refused; with no frames even 0 is. The check sees the final values, so the order of --frames
    // and --pause-at makes no difference. The bot's hours override --frames: 216000 frames at 0.2
    // s are 12 hours. The longest run, 8784 hours, makes 158112000 frames at 0.2 s, but at 0.001 s
    // over 31 billion, more than an int holds.
    const Case cases[] = {
        {{}, true, 600, 1.0 / 60.0},
        {{"--pause-at", "599"}, true, 600, 1.0 / 60.0},
        {{"--pause-at", "600"}, false},
        {{"--frames", "10", "--pause-at", "9"}, true, 10, 1.0 / 60.0},
        {{"--frames", "10", "--pause-at", "10"}, false},
        {{"--pause-at", "10", "--frames", "10"}, false},
        {{"--frames", "0", "--pause-at", "0"}, false},
        {{"--pause-at", "-1"}, false},
        {{"--dt", "0.5", "--frames", "4"}, true, 4, 0.5},
        {{"--dt", "0"}, false},
        {{"--dt", "-0.1"}, false},
        {{"--dt", "nan"}, false},
        {{"--dt", "inf"}, false},
        {{"--dt", "3601"}, false},
        // The bot's hours decide the frames: 0.1 h at 0.2 s is 1800 frames, numbered from 0.
        {{"--bot-hours", "0.1"}, true, 1800, 0.2, true},
        {{"--bot-hours", "0.1", "--pause-at", "1799"}, true, 1800, 0.2, true},
        {{"--bot-hours", "0.1", "--pause-at", "1800"}, false},
        {{"--bot", "--frames", "5"}, true, 216000, 0.2, true},
        {{"--bot", "--bot-hours", "1", "--dt", "1"}, true, 3600, 1.0, true},
        {{"--bot-hours", "8784"}, true, 158112000, 0.2, true},
        {{"--bot-hours", "8785"}, false},
        {{"--bot-hours", "0"}, false},
        {{"--bot-hours", "nan"}, false},
        {{"--bot-hours", "8784", "--dt", "0.001"}, false},
    };
    for (const Case& c : cases) {
        App::RunnerOptions options;
        const Parsed parsed = ParseWith("city-headless", c.args, options);
        // Stops the test on a mismatch, since the values below mean nothing after an unexpected
        // refusal.
        ASSERT_EQ(parsed.outcome.run, c.ok) << Joined(c.args) << ": " << parsed.err;
        if (!c.ok) {
            EXPECT_EQ(parsed.outcome.exitCode, App::CommandLine::kUsageError) << Joined(c.args);
            EXPECT_FALSE(parsed.err.empty()) << Joined(c.args);
            continue;
        }
        EXPECT_EQ(options.frames, c.frames) << Joined(c.args);
        EXPECT_DOUBLE_EQ(options.frameSeconds, c.frameSeconds) << Joined(c.args);
        EXPECT_EQ(options.bot, c.bot) << Joined(c.args);
    }
    App::RunnerOptions options;
    // The message must repeat the refused number as well as the option's name.
    const Parsed parsed = ParseWith("city-headless", {"--frames", "10", "--pause-at", "10"}, options);
    EXPECT_NE(parsed.err.find("--pause-at 10"), std::string::npos) << parsed.err;
}

// Lays out a content folder with two neighbours outside it. Only folders are created, no scene
// files, so the answers here depend on the paths and not on what could be opened.
class SceneArgument : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = testing_support::MakeTempDir("scene-arg");
        std::filesystem::create_directories(m_dir / "content" / "scenes");
        std::filesystem::create_directories(m_dir / "content2" / "scenes");
        std::filesystem::create_directories(m_dir / "outside");
    }
    void TearDown() override {
        // With an error code the removal does not throw, so a failed clean-up cannot fail the
        // test.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::filesystem::path m_dir;
};

TEST_F(SceneArgument, AbsolutePathsCountOnlyInsideTheContentFolder) {
    const std::string content = (m_dir / "content").string();
    struct Case {
        std::string argument;
        // Holds the path to hand to the scene manager, or nothing when the argument is refused.
        std::optional<std::string> loaded;
    };
    // Relative arguments come back unchanged, even one that climbs out. An absolute path is tidied
    // first and then cut down to the part below the content folder, so "//", "." and a ".." that
    // stays inside do no harm, while a ".." that leads out is refused. An absolute path without
    // .json is refused even inside the folder.
    const Case cases[] = {
        {"GameplayScene", "GameplayScene"},
        {"scenes/Sandbox.json", "scenes/Sandbox.json"},
        {"../outside/x.json", "../outside/x.json"},  // the scene manager refuses it, with its own line
        {content + "/scenes/Sandbox.json", "scenes/Sandbox.json"},
        {content + "//scenes/./Sandbox.json", "scenes/Sandbox.json"},
        {content + "/scenes/../scenes/Sandbox.json", "scenes/Sandbox.json"},
        {content + "/scenes/../../outside/x.json", std::nullopt},
        {(m_dir / "outside" / "x.json").string(), std::nullopt},
        // A folder whose name starts like the content folder's is still outside it.
        {(m_dir / "content2" / "scenes" / "x.json").string(), std::nullopt},
        {content + "/scenes/Sandbox", std::nullopt},
        {"/etc/passwd", std::nullopt},
    };
    for (const Case& c : cases) {
        // A new capture for each case starts the count at zero, so one refusal's line cannot be
        // counted for the next.
        engine::LogCapture log;
        EXPECT_EQ(App::LaunchChecks::SceneForLoading(c.argument, content, "Runner"), c.loaded) << c.argument;
        // A refusal must log exactly one error under the given tag, and an accepted argument none.
        EXPECT_EQ(log.Count(engine::LogLevel::Error, "[Runner]"), c.loaded ? 0 : 1) << c.argument;
    }
    // A symbolic link inside the content folder that points out of it leads outside.
    std::filesystem::create_directory_symlink(m_dir / "outside", m_dir / "content" / "linked");
    // As text this path lies inside the content folder, so comparing names alone would accept it;
    // the link has to be followed to see where it leads.
    engine::LogCapture log;
    EXPECT_EQ(App::LaunchChecks::SceneForLoading(content + "/linked/x.json", content, "Runner"),
              std::nullopt);
}

// The runner as a shell runs it: its exit code and what it prints.
class RunnerProcess : public ::testing::Test {
protected:
    void SetUp() override { m_dir = testing_support::MakeTempDir("runner"); }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // An exit code of -1 means that the command could not be started or did not exit normally, for
    // example because a signal ended it.
    struct Result {
        int exitCode = -1;
        std::string output;
    };
    // Every call in one test uses the same data folder, so a later run finds what an earlier one
    // saved unless the test removes it.
    Result Run(const std::vector<std::string>& args) const {
        // The single quotes keep the shell from splitting or expanding the paths and arguments,
        // which therefore must not contain a single quote themselves.
        std::string command = "'" CITY_HEADLESS_BINARY "' --data '" + (m_dir / "data").string() + "'";
        for (const std::string& arg : args) command += " '" + arg + "'";
        // popen reads standard output only; this adds the error stream, so one text holds both.
        command += " 2>&1";
        Result result;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return result;
        std::array<char, 4096> buffer;
        size_t got = 0;
        // The pipe is read to its end before the wait below. Waiting first could block for good,
        // with the runner stuck on a full pipe.
        while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            result.output.append(buffer.data(), got);
        const int status = pclose(pipe);
        // pclose returns a wait status, not the exit code itself, so the code has to be taken out
        // of it, and only if the process ended by exiting.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }
    // A copy of the shipped content to break.
    std::filesystem::path CopyContent() const {
        // To be called once per test: existing files are not overwritten, so a second copy to the
        // same place would throw.
        const auto copy = m_dir / "content";
        std::filesystem::copy(CITY_CONTENT_DIR, copy, std::filesystem::copy_options::recursive);
        return copy;
    }
    std::filesystem::path m_dir;
};

TEST_F(RunnerProcess, ExitCodesTellSuccessFromEachFailure) {
    const std::string sandbox = std::string(CITY_CONTENT_DIR) + "/scenes/Sandbox.json";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* says;
    };
    // Three codes are told apart: 0 for help and finished runs, 2 for a command line that is
    // refused, 1 for a scene that cannot be loaded. An absolute and a relative path out of the
    // content folder both end in 1, each with its own message.
    const Case cases[] = {
        {{"--help"}, 0, "--pause-at"},
        {{"--scene", "Sandbox", "--frames", "3"}, 0, "[Runner] 3 frames of 'Sandbox'"},
        {{"--scene", sandbox, "--frames", "3"}, 0, "[Runner] 3 frames of 'Sandbox'"},
        {{"--frames", "3", "--pause-at", "3"}, 2, "--pause-at 3"},
        {{"--frobnicate"}, 2, "--frobnicate"},
        {{"--scene", "NoSuchScene", "--frames", "3"}, 1, "Could not load scene 'NoSuchScene'"},
        {{"--scene", "/etc/passwd.json", "--frames", "3"}, 1, "outside the content folder"},
        {{"--scene", "../../x.json", "--frames", "3"}, 1, "leaves the content folder"},
    };
    for (const Case& c : cases) {
        const Result result = Run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << Joined(c.args) << "\n" << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << Joined(c.args) << "\n" << result.output;
    }
}

TEST_F(RunnerProcess, BrokenContentStopsTheRunBeforeAnythingIsSaved) {
    const auto content = CopyContent();
    // The clean run and the broken ones share these arguments, so only the damaged file differs
    // between them.
    const std::vector<std::string> run = {"--content", content.string(), "--frames", "30", "--seed", "4"};
    // A city saved by a clean run of the copy, which a broken start must leave as it was.
    const Result first = Run(run);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string key = "Game.PlayerProgress_storage_$^";
    // Reads the database directly from the test's process; Run has waited for the runner to end,
    // so nothing is still writing to it.
    const std::string saved =
        engine::Preferences((m_dir / "data" / "preferences.db").string()).GetString(key);
    // An empty text here would let the comparisons below pass with nothing saved at all.
    ASSERT_FALSE(saved.empty());
    struct Case {
        const char* file;  // under the copied content folder
        const char* says;
    };
    const Case cases[] = {
        {"resources/AllBuildingsConfig.json", "The building configuration did not load"},
        {"scenes/GameplayScene.json", "Scene 'GameplayScene' did not load cleanly"},
        {"resources/Population/PopulationConfig.json", "did not load cleanly"},
    };
    for (const Case& c : cases) {
        const auto file = content / c.file;
        // Without this a wrong path would go unnoticed: the write below would create a new file
        // and leave the shipped content whole.
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        const auto kept = m_dir / "kept.json";
        // Overwriting is needed because the copy kept for the previous case is still there.
        std::filesystem::copy_file(file, kept, std::filesystem::copy_options::overwrite_existing);
        // The temporary stream closes at the end of the statement, so the broken text is on disk
        // before the runner starts.
        std::ofstream(file, std::ios::trunc) << "{ not json";
        const Result result = Run(run);
        EXPECT_EQ(result.exitCode, 1) << c.file << "\n" << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << c.file << "\n" << result.output;
        // The successful runs print "N frames of", so finding none of it shows that the run
        // stopped at start-up.
        EXPECT_EQ(result.output.find("frames of"), std::string::npos) << c.file << ": no frame should run";
        EXPECT_EQ(engine::Preferences((m_dir / "data" / "preferences.db").string()).GetString(key), saved)
            << c.file;
        // Puts the file back, so each case breaks exactly one file.
        std::filesystem::copy_file(kept, file, std::filesystem::copy_options::overwrite_existing);
    }
}

TEST_F(RunnerProcess, HouseGridChatterOnlyWhenVerbose) {
    // Five game minutes of the bot grow houses; their lines show with --verbose only.
    const Result quiet = Run({"--bot-hours", "0.1", "--seed", "3"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.output;
    EXPECT_EQ(quiet.output.find("is upgraded to"), std::string::npos) << quiet.output;
    // The second run must start from an empty save like the first; with the same seed and hours,
    // --verbose is then the only difference.
    std::filesystem::remove_all(m_dir / "data");
    const Result verbose = Run({"--bot-hours", "0.1", "--seed", "3", "--verbose"});
    EXPECT_EQ(verbose.exitCode, 0) << verbose.output;
    EXPECT_NE(verbose.output.find("[Debug] Cell '"), std::string::npos) << verbose.output;
}

}  // namespace
