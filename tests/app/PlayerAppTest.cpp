// Whole offscreen sessions of the player, and its sound with SDL's dummy audio device.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/player/AudioPlayer.h"
#include "app/player/PlayerApp.h"
#include "app/player/PlayerOptions.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/world/AudioSource.h"
#include "tests/support/TestEngine.h"

namespace {

// A missing file or one shorter than eight bytes leaves the stream failed and gives false. The
// signature alone is compared, so a damaged image behind a good header still passes.
bool IsPng(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    return in && std::string(signature, 8) == std::string("\x89PNG\r\n\x1a\n", 8);
}

// A silent, windowless run of a small scene with a fixed seed and consent already answered. The
// fields are set directly rather than through Parse, so the checks made on a command line do not
// apply, and sceneGiven has to be set along with scene.
App::PlayerOptions Offscreen(const std::filesystem::path& data) {
    App::PlayerOptions options;
    options.offscreen = true;
    options.mute = true;
    options.scene = "Sandbox";
    options.sceneGiven = true;
    options.dataDir = data.string();
    options.seed = 7;
    options.consent = "accept";
    return options;
}

// Gives each session its own temporary folder for saves, scripts and screenshots, so no test
// starts from another's save.
class PlayerSession : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument overrides a driver already set in the environment, so the tests need
        // no display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        m_dir = testing_support::MakeTempDir("player");
    }
    void TearDown() override {
        // The error-code overload keeps a failed clean-up from throwing out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    std::filesystem::path m_dir;
};

TEST_F(PlayerSession, OffscreenRunWritesScreenshotsAndTheSaveOnQuit) {
    App::PlayerOptions options = Offscreen(m_dir / "data");
    // Frame 12 is both the last frame and a screenshot frame, which checks that the end is
    // included. Frame 50 lies past it; Parse would refuse that pair, but options filled in by hand
    // reach the app.
    options.frames = 12;
    options.screenshots = {{5, (m_dir / "five.png").string()},
                           {12, (m_dir / "twelve.png").string()},
                           {50, (m_dir / "never.png").string()}};
    {
        // Declared before the app, so it outlives it and also catches what the app logs while
        // being destroyed.
        engine::LogCapture log;
        App::PlayerApp app(options);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_TRUE(log.Contains("[Player] 12 frames of 'Sandbox'"));
        // A screenshot past the end is reported, not silently dropped.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "never.png"), 1);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    }
    EXPECT_TRUE(IsPng(m_dir / "five.png"));
    EXPECT_TRUE(IsPng(m_dir / "twelve.png"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "never.png"));
    // Opened after the block above has destroyed the app, so the key is read from what reached the
    // disk and not from the app's memory.
    engine::Preferences saved((m_dir / "data" / "preferences.db").string());
    EXPECT_TRUE(saved.HasKey("Game.PlayerProgress_storage_$^"));
}

TEST_F(PlayerSession, ScriptDrivesAnOffscreenRunToItsEnd) {
    const auto script = m_dir / "input.txt";
    std::ofstream(script)
        << "# a short visit\ntap 270 480\nwait 0.2\ndrag 100 500 300 500 0.3\nbogus line\nkey escape\n";
    App::PlayerOptions options = Offscreen(m_dir / "data");
    options.script = script.string();
    engine::LogCapture log;
    App::PlayerApp app(options);
    EXPECT_EQ(app.Run(), 0);
    // The wait and the drag take 0.2 + 0.3 s, which leaves 0.05 s for the tap and the key. At 60
    // fps, 0.55 s is 33 frames, and 30 more make 63.
    EXPECT_TRUE(log.Contains("input.txt:5: unknown command 'bogus'"));
    // Without --frames the run lasts the script plus a little.
    EXPECT_TRUE(log.Contains("[Player] 63 frames")) << "script of 0.55 s at 60 fps plus 30 frames";
}

// Each block starts a new app on the same data folder and expects exit code 1 together with a log
// line that names the cause.
TEST_F(PlayerSession, BadStartsEndCleanlyWithALogLine) {
    {
        App::PlayerOptions options = Offscreen(m_dir / "data");
        options.scene = "NoSuchScene";
        engine::LogCapture log;
        App::PlayerApp app(options);
        EXPECT_EQ(app.Run(), 1);
        EXPECT_TRUE(log.Contains("Could not load scene 'NoSuchScene'"));
    }
    {
        App::PlayerOptions options = Offscreen(m_dir / "data");
        options.script = (m_dir / "missing.txt").string();
        engine::LogCapture log;
        App::PlayerApp app(options);
        EXPECT_EQ(app.Run(), 1);
        EXPECT_TRUE(log.Contains("missing.txt"));
    }
    {
        // Runs to its end and saves, but a screenshot it could not write is a failed run.
        App::PlayerOptions options = Offscreen(m_dir / "data");
        options.frames = 3;
        // Frame 2 is within the three-frame run, so the failure comes from the absent folder and
        // not from a frame that was not reached.
        options.screenshots = {{2, (m_dir / "no-such-folder" / "shot.png").string()}};
        engine::LogCapture log;
        App::PlayerApp app(options);
        EXPECT_EQ(app.Run(), 1);
        EXPECT_TRUE(log.Contains("[Player] 3 frames of 'Sandbox'"));
        EXPECT_TRUE(log.Contains("1 screenshot(s) could not be written"));
    }
    {
        App::PlayerOptions options = Offscreen(m_dir / "data");
        // An absolute path is not refused as such, as the next test shows; what counts is whether
        // it lies inside the content folder.
        options.scene = "/etc/passwd.json";
        engine::LogCapture log;
        App::PlayerApp app(options);
        EXPECT_EQ(app.Run(), 1);
        EXPECT_TRUE(log.Contains("outside the content folder"));
    }
}

TEST_F(PlayerSession, AnAbsoluteSceneFileInsideTheContentFolderPlays) {
    App::PlayerOptions options = Offscreen(m_dir / "data");
    // The log line names the scene 'Sandbox' although the option holds a full path.
    options.scene = std::string(CITY_CONTENT_DIR) + "/scenes/Sandbox.json";
    options.frames = 2;
    engine::LogCapture log;
    App::PlayerApp app(options);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(log.Contains("[Player] 2 frames of 'Sandbox'"));
}

TEST(PlayerOptions, CommandLines) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
    };
    // Frames count from 1, so a screenshot at frame 0 is refused. "0x10" is a width of 0 and a
    // height of 10, not a hexadecimal number. Insets need four values, and a screenshot may fall
    // on the last frame but not after it.
    const Case cases[] = {
        {{"--screen", "720x1280", "--frames", "10", "--offscreen"}, true},
        {{"--screenshot-at", "3:a.png", "--screenshot-at", "9:b.png"}, true},
        {{"--safe-insets", "0,44,0,34"}, true},
        {{"--screen", "720"}, false},
        {{"--screen", "0x10"}, false},
        {{"--frames", "-3"}, false},
        {{"--frames"}, false},
        {{"--screenshot-at", "0:a.png"}, false},
        {{"--screenshot-at", "3"}, false},
        {{"--screenshot-at", "3:"}, false},
        {{"--safe-insets", "1,2,3"}, false},
        {{"--bench-frames", "0"}, false},
        {{"--fly"}, false},
        // A screenshot the run never reaches is refused up front, not warned about at the end.
        {{"--frames", "10", "--screenshot-at", "11:late.png"}, false},
        {{"--frames", "10", "--screenshot-at", "10:last.png"}, true},
    };
    for (const Case& c : cases) {
        // The first argument is the program's name, as in a real argv, so the options start at
        // index 1.
        std::vector<const char*> argv = {"city-player"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // Fresh options for each case, so a value parsed earlier cannot decide a later outcome.
        App::PlayerOptions options;
        std::ostringstream out, err;
        const auto outcome =
            App::PlayerOptions::Parse(static_cast<int>(argv.size()), argv.data(), options, out, err);
        EXPECT_EQ(outcome.run, c.ok) << c.args[0] << " " << err.str();
        // A refused command line gives 2, which sets it apart from the 1 that Run returns for a
        // failed session.
        EXPECT_EQ(outcome.exitCode, c.ok ? 0 : 2) << c.args[0];
        if (!c.ok) {
            EXPECT_FALSE(err.str().empty());
        }
    }
    App::PlayerOptions options;
    std::ostringstream out, err;
    const char* argv[] = {"city-player", "--screen",      "720x1280", "--screenshot-at",
                          "9:b.png",     "--safe-insets", "0,44,0,34"};
    // Seven arguments: the program's name and three pairs of flag and value.
    ASSERT_TRUE(App::PlayerOptions::Parse(7, argv, options, out, err).run) << err.str();
    EXPECT_EQ(options.width, 720);
    EXPECT_EQ(options.height, 1280);
    ASSERT_EQ(options.screenshots.size(), 1u);
    EXPECT_EQ(options.screenshots[0].frame, 9);
    EXPECT_EQ(options.screenshots[0].path, "b.png");
    // The insets keep the order in which they were written, so "0,44,0,34" puts 44 at index 1 and
    // 34 at index 3.
    EXPECT_EQ(options.safeInsets[1], 44);
    EXPECT_EQ(options.safeInsets[3], 34);
}

// The player is built with the fixture but not opened. Each test decides whether to open a device,
// which lets the last one check the player without any.
class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0);
    }
    void TearDown() override {
        // The player must go while SDL is still up. Members are destroyed after TearDown, so
        // leaving it to the destructor would free it after SDL_Quit.
        m_audio.reset();
        SDL_Quit();
    }
    // Playing on awake is switched off so that the sound starts when the test calls Play.
    engine::AudioSource* MakeSource(const std::string& clip) {
        auto* source = engine::GameObject::Create("Speaker")->AddComponent<engine::AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(clip);
        return source;
    }
    testing_support::TestEngine m_engine;
    std::unique_ptr<App::AudioPlayer> m_audio =
        std::make_unique<App::AudioPlayer>(std::string(CITY_CONTENT_DIR) + "/sounds");
};

TEST_F(Audio, ClipsPlayToTheirEndAndTheSourceHearsOfIt) {
    if (!m_audio->Open()) GTEST_SKIP() << "no dummy audio device in this SDL";
    for (const char* clip : {"tap", "purchase", "levelup", "coin", "fire", "siren", "water"})
        EXPECT_NE(m_audio->Clip(clip), nullptr) << clip;
    engine::AudioSource* source = MakeSource("tap");
    source->Play();
    source->PlayOneShot("coin");
    // A single update must take the whole one-shot queue, while the main clip goes on playing.
    m_audio->Update();
    EXPECT_TRUE(source->pendingOneShots().empty());
    // The dummy device consumes sound in real time; the 50 ms clip ends well within the bound.
    for (int i = 0; i < 300 && source->isPlaying(); ++i) {
        // Real waiting, since frames of simulated time do not move the audio device. The 300
        // rounds of 10 ms cap the wait at about 3 s, and the loop leaves as soon as the source
        // stops.
        SDL_Delay(10);
        m_audio->Update();
    }
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(Audio, MissingOrUnsafeClipsAreLoggedOnceAndSilent) {
    if (!m_audio->Open()) GTEST_SKIP() << "no dummy audio device in this SDL";
    engine::LogCapture log;
    engine::AudioSource* missing = MakeSource("no_such_clip");
    missing->Play();
    // This name holds path separators, so it is turned down for its form, with a different message
    // from that for a clip that is not found.
    engine::AudioSource* unsafe = MakeSource("../../etc/passwd");
    unsafe->Play();
    // Both sources are handled in several updates, yet each problem may be logged once, or a bad
    // clip would flood the log on every frame.
    for (int i = 0; i < 3; ++i) m_audio->Update();
    EXPECT_EQ(log.Count("no_such_clip"), 1);
    EXPECT_EQ(log.Count("not a plain name"), 1);
}

TEST_F(Audio, WithoutADeviceOneShotsStillDrain) {
    // Not opened: silence, and the queue must not fill up.
    engine::AudioSource* source = MakeSource("tap");
    // Twice the queue's limit, with an update after each shot. If the player skipped its work
    // without a device, the shots would pile up and the queue would not be empty at the end.
    for (int i = 0; i < 2 * engine::AudioSource::kMaxQueuedOneShots; ++i) {
        source->PlayOneShot("coin");
        m_audio->Update();
    }
    EXPECT_TRUE(source->pendingOneShots().empty());
}

}  // namespace
