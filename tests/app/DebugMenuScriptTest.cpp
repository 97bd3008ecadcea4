// The debug menu driven the way testers' scripts drive it: `press` taps the control showing a text,
// in the real city, through the engine's input; and what the player draws of it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/common/InputScript.h"
#include "app/common/InputScriptPlayer.h"
#include "app/common/StateDump.h"
#include "app/player/PlayerApp.h"
#include "app/player/PlayerOptions.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/analytics/AnalyticsStartupOptions.h"
#include "game/core/Services.h"
#include "game/economy/PlayerProgress.h"
#include "game/economy/SlotProgressTransitions.h"
#include "game/persistence/IStorage.h"
#include "game/startup/Preloading.h"
#include "modules/debug_menu/DebugMenuController.h"
#include "tests/support/TestEngine.h"

namespace {

using Json = nlohmann::json;

TEST(PressCommand, TakesTheRestOfTheLineAsTheControlsText) {
    struct Case {
        const char* line;
        const char* text;  // null: refused
    };
    // The command word may be in any case. Spaces around the text, a carriage return at its end
    // and everything from # on are dropped, while spaces and brackets inside the text stay. When
    // nothing is left the line is refused.
    const Case cases[] = {
        {"press Give 1.0t", "Give 1.0t"},
        {"PRESS   Give max offline income [M]  ", "Give max offline income [M]"},
        {"press [Debug] General # the first page", "[Debug] General"},
        {"press DBG\r", "DBG"},
        {"press", nullptr},
        {"press    # nothing", nullptr},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        const App::InputScript script = App::InputScript::Parse(c.line);
        // A refused line gives no action but counts as one error, so a script with a bad press can
        // be reported.
        if (!c.text) {
            EXPECT_TRUE(script.actions().empty()) << c.line;
            EXPECT_EQ(script.errorCount(), 1) << c.line;
            continue;
        }
        ASSERT_EQ(script.actions().size(), 1u) << c.line;
        EXPECT_EQ(script.actions()[0].kind, App::ScriptAction::Kind::Press);
        EXPECT_EQ(script.actions()[0].text, c.text);
        // A press holds the finger down exactly as long as a tap does.
        EXPECT_DOUBLE_EQ(script.actions()[0].duration, App::InputScript::kTapSeconds);
    }
}

// The city from a fresh save, with a script played into its input every frame, as the runner does.
class DebugMenuScript : public ::testing::Test {
protected:
    void SetUp() override {
        // Answered before the scene loads, so that no consent question lies over the city and
        // takes the presses.
        Game::AnalyticsStartupOptions::AnswerConsentQuestions(true);
        Game::Preloading::BeforeSceneLoad();
        ASSERT_NE(engine->scenes().LoadScene("GameplayScene"), nullptr);
        engine.Frames(2, 0.1f);
    }
    void TearDown() override {
        // The game is shut down first, while the engine it runs on is still there.
        Game::Preloading::Shutdown();
        engine.Shutdown();
    }
    // Each call has its own clock and line numbers, both starting afresh, but the menu stays as
    // the previous call left it. The input is fed before the frame that is to see it. The cap of
    // 2000 frames, about 33 seconds of script time, keeps a script that never finishes from
    // hanging the test.
    void Play(const std::string& text) {
        App::InputScriptPlayer player(App::InputScript::Parse(text));
        double now = 0;
        for (int frame = 0; frame < 2000 && !player.finished(); ++frame, now += 1.0 / 60.0) {
            player.Feed(now, engine->input());
            engine.Frames(1);
        }
        ASSERT_TRUE(player.finished());
        engine.Frames(5);
    }
    static float Money() { return Json::parse(Game::StateDump::Capture())["money"].get<float>(); }
    // Returns the live progress and not a copy, so a test can change the game's state by assigning
    // to its fields.
    static Game::PlayerProgress& Progress() {
        return Game::Services::Get<Game::IStorage>()->GetRef<Game::PlayerProgress>();
    }

    testing_support::TestEngine engine;
    // Created with the fixture and therefore before SetUp, so lines logged while the city loads
    // are counted too.
    engine::LogCapture log;
};

TEST_F(DebugMenuScript, PressingGiveRaisesTheMoneyByOneBillion) {
    const float before = Money();
    Play("wait 0.2\npress DBG\nwait 0.2\npress Money\nwait 0.2\npress Give 1.0t\nwait 0.2\n");
    const float once = Money();
    // The expected value is computed in float as well, so it is rounded the same way. From 120,
    // for example, the exact sum 1000000120 becomes 1000000128, the nearest multiple of 64.
    EXPECT_EQ(once, before + 1e9f) << "the float sum: floats near 1e9 are 64 apart";
    Play("press Give 1.0t\nwait 0.2\n");
    EXPECT_EQ(Money() - once, 1e9f) << "from a multiple of 64 the raise is exactly 1e9";
    EXPECT_EQ(log.Count("nothing on screen shows"), 0);

    // The menu is still open on the Money page, so the button can be pressed without going through
    // the menu again.
    Play("press No Such Button\nwait 0.1\npress Give 1.0t\nwait 0.1\n");
    EXPECT_EQ(log.Count("line 1: nothing on screen shows 'No Such Button'; press skipped"), 1);
    // Added in two steps because each one rounds on its own: from 1000000128 the first gives
    // 2000000128 and the second 3000000000, as floats that large are 256 apart.
    EXPECT_EQ(Money(), (once + 1e9f) + 1e9f) << "the rest of the script still plays";
}

TEST_F(DebugMenuScript, PressingResetProgressEmptiesTheCityAndKeepsTheSkin) {
    // The money and the building give the reset something to undo; the skin set below is what it
    // has to leave alone.
    Progress().moneyValue = 1e6f;
    ASSERT_TRUE(Game::SlotProgressTransitions::Build("A1", "b1"));
    Progress().skinIndex = 0;
    engine.Frames(2);
    Play("press DBG\nwait 0.2\npress Prototype\nwait 0.2\npress Reset progress\nwait 1\n");
    const Json dump = Json::parse(Game::StateDump::Capture());
    for (const Json& slot : dump["slots"]) EXPECT_EQ(slot["buildingId"], "") << slot["id"];
    EXPECT_EQ(dump["money"].get<float>(), 120.0f);
    EXPECT_EQ(Progress().skinIndex, 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, ""), 0);
}

// What the offscreen player draws of the menu on the Money page over the city.
TEST(DebugMenuScreen, TheMoneyPageIsDrawnOverTheCity) {
#ifndef CITY_DEV_BUILD
    GTEST_SKIP() << "the player of a release build has no debug menu";
#endif
    // Has to be set before the player starts SDL's video, so that no real display is needed.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const std::filesystem::path dir = testing_support::MakeTempDir("menu-screen");
    std::ofstream(dir / "script.txt") << "wait 0.5\npress DBG\nwait 0.3\npress Money\nwait 0.5\n";
    App::PlayerOptions options;
    options.offscreen = true;
    options.mute = true;
    options.dataDir = (dir / "data").string();
    options.seed = 5;
    options.consent = "accept";
    options.script = (dir / "script.txt").string();
    options.frames = 100;
    // The first picture has to come before the script's first press and the second after the menu
    // has opened, as the checks compare the same city with and without it.
    options.screenshots = {{20, (dir / "city.png").string()}, {100, (dir / "menu.png").string()}};
    {
        // The block destroys the player before its pictures are opened.
        App::PlayerApp app(options);
        ASSERT_EQ(app.Run(), 0);
    }
    // Converts to four bytes per pixel in the order red, green, blue, alpha, whatever format the
    // file has, since the reading below relies on it. Gives null if loading fails; otherwise the
    // caller must free the surface.
    auto load = [](const std::filesystem::path& path) {
        SDL_Surface* loaded = IMG_Load(path.string().c_str());
        SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (loaded) SDL_FreeSurface(loaded);
        return rgba;
    };
    SDL_Surface* city = load(dir / "city.png");
    SDL_Surface* menu = load(dir / "menu.png");
    ASSERT_NE(city, nullptr);
    ASSERT_NE(menu, nullptr);
    auto brightness = [](SDL_Surface* s, int x, int y) {
        // Rows are pitch bytes apart, which can be more than four times the width. The sum runs
        // from 0 for black to 765 for white.
        const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
        return p[0] + p[1] + p[2];
    };
    // The backdrop dims the city a little; the panel over it much more.
    const double panel = brightness(menu, 270, 392) / static_cast<double>(brightness(city, 270, 392));
    // Compares the same pixel in both pictures, so the ratio shows the dimming and not the colour
    // of the city there: 300 without the menu and 200 with it would give 0.67, inside the limits
    // below.
    const double below = brightness(menu, 270, 800) / static_cast<double>(brightness(city, 270, 800));
    EXPECT_LT(panel, 0.35) << "the page's panel";
    EXPECT_GT(below, 0.5) << "the city below the panel still shows";
    EXPECT_LT(below, 0.8) << "behind the backdrop";
    // Counts nearly white pixels, those averaging above 200 per channel, in a strip of 340 by 70
    // over the buttons; dimmed city and dark panel stay below that.
    int bright = 0;
    for (int y = 430; y < 500; ++y)
        for (int x = 100; x < 440; ++x) bright += brightness(menu, x, y) > 600;
    EXPECT_GT(bright, 100) << "the buttons' titles are drawn";
    SDL_FreeSurface(city);
    SDL_FreeSurface(menu);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
