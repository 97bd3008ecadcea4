// The headless runner: boots the engine with no window, loads a scene, runs frames and exits.
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/common/InputScriptPlayer.h"
#include "app/common/ProgressionBot.h"
#include "app/common/StateDump.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/analytics/AnalyticsStartupOptions.h"
#include "game/startup/Preloading.h"

namespace {

struct Options {
    std::string scene = "GameplayScene";
    int frames = 600;
    float frameSeconds = 1.0f / 60.0f;
    std::string dataDir;
    std::string contentDir;
    uint64_t seed = 0;
    int pauseAt = -1;       // frame at which the application is paused and resumed (saves, sessions)
    std::string dumpState;  // file for the state snapshot at exit
    bool bot = false;       // the progression bot plays
    double botHours = 12;   // game hours the bot plays
    bool frameSecondsSet = false;
    std::string script;  // timed input to replay
    int width = 540;
    int height = 960;
    std::string consent;            // "accept" or "refuse-ads": both questions answered up front
    std::string analyticsSettings;  // local file with the services' keys and addresses
    std::string analytics;          // "on" or "off": the player's switch, kept
};

void PrintUsage() {
    std::fprintf(stderr,
                 "usage: city-headless [--scene NAME|FILE.json] [--frames N] [--dt SECONDS]\n"
                 "                     [--data DIR] [--content DIR] [--seed N] [--pause-at FRAME]\n"
                 "                     [--dump-state FILE] [--script FILE] [--screen WxH]\n"
                 "                     [--bot] [--bot-hours H] [--consent accept|refuse-ads]\n"
                 "                     [--analytics-settings FILE] [--analytics on|off]\n");
}

template <class T>
bool ParseNumber(std::string_view text, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        char* end = nullptr;
        const std::string copy(text);
        out = static_cast<T>(std::strtod(copy.c_str(), &end));
        return end && *end == '\0' && !copy.empty();
    } else {
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && ptr == text.data() + text.size();
    }
}

bool ParseArgs(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--scene" && value(v)) {
            options.scene = v;
        } else if (arg == "--frames" && value(v)) {
            if (!ParseNumber(v, options.frames) || options.frames < 0) return false;
        } else if (arg == "--dt" && value(v)) {
            if (!ParseNumber(v, options.frameSeconds) || !(options.frameSeconds > 0)) return false;
            options.frameSecondsSet = true;
        } else if (arg == "--data" && value(v)) {
            options.dataDir = v;
        } else if (arg == "--content" && value(v)) {
            options.contentDir = v;
        } else if (arg == "--seed" && value(v)) {
            if (!ParseNumber(v, options.seed)) return false;
        } else if (arg == "--dump-state" && value(v)) {
            options.dumpState = v;
        } else if (arg == "--bot") {
            options.bot = true;
        } else if (arg == "--bot-hours" && value(v)) {
            // At most a year of game time, so the frame count stays an int.
            if (!ParseNumber(v, options.botHours) || !(options.botHours > 0) || options.botHours > 24 * 366)
                return false;
            options.bot = true;
        } else if (arg == "--script" && value(v)) {
            options.script = v;
        } else if (arg == "--screen" && value(v)) {
            const size_t x = v.find('x');
            if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), options.width) ||
                !ParseNumber(v.substr(x + 1), options.height) || options.width < 16 || options.height < 16 ||
                options.width > 8192 || options.height > 8192)
                return false;
        } else if (arg == "--consent" && value(v)) {
            if (v != "accept" && v != "refuse-ads") return false;
            options.consent = v;
        } else if (arg == "--analytics-settings" && value(v)) {
            options.analyticsSettings = v;
        } else if (arg == "--analytics" && value(v)) {
            if (v != "on" && v != "off") return false;
            options.analytics = v;
        } else if (arg == "--pause-at" && value(v)) {
            if (!ParseNumber(v, options.pauseAt)) return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArgs(argc, argv, options)) {
        PrintUsage();
        return 2;
    }
    std::optional<App::ProgressionBot> bot;
    if (options.bot) {
        // The bot plays frames of 0.2 s unless told otherwise, for as long as its hours last.
        if (!options.frameSecondsSet) options.frameSeconds = 0.2f;
        const double frames = std::ceil(options.botHours * 3600.0 / options.frameSeconds);
        if (frames > 2.0e9) {
            std::fprintf(stderr, "--bot-hours %g at --dt %g needs too many frames\n", options.botHours,
                         static_cast<double>(options.frameSeconds));
            return 2;
        }
        options.frames = static_cast<int>(frames);
        bot.emplace(options.botHours);
    }
    engine::EngineConfig config;
    config.facts.persistentDataPath = options.dataDir;
    config.facts.contentPath = options.contentDir;
    config.facts.screenWidth = options.width;
    config.facts.screenHeight = options.height;
    config.facts.safeArea = {0, 0, static_cast<float>(options.width), static_cast<float>(options.height)};
    config.randomSeed = options.seed;
    auto engine = engine::Engine::Create(config);

    std::unique_ptr<App::InputScriptPlayer> script;
    if (!options.script.empty()) {
        std::optional<App::InputScript> parsed = App::InputScript::Load(options.script);
        if (!parsed) return 1;
        script = std::make_unique<App::InputScriptPlayer>(std::move(*parsed));
    }

    // The bot plays through taps, so no consent popup may wait for one.
    if (bot && options.consent.empty()) options.consent = "accept";
    if (!options.consent.empty())
        Game::AnalyticsStartupOptions::AnswerConsentQuestions(options.consent == "accept");
    if (!options.analytics.empty())
        Game::AnalyticsStartupOptions::SetAnalyticsTurnedOff(options.analytics == "off");
    if (!options.analyticsSettings.empty() &&
        !Game::AnalyticsStartupOptions::LoadSettingsFile(options.analyticsSettings))
        return 1;

    engine->AddBeforeSceneLoad(&Game::Preloading::BeforeSceneLoad);
    engine->RunBeforeSceneLoad();
    engine::Scene* scene = engine->scenes().LoadScene(options.scene);
    if (!scene) {
        engine::Log::Error(fmt::format("[Runner] Could not load scene '{}'", options.scene));
        Game::Preloading::Shutdown();
        return 1;
    }
    for (int i = 0; i < options.frames && !engine->quitRequested(); ++i) {
        if (i == options.pauseAt) {
            engine->SetPaused(true);
            engine->SetPaused(false);
        }
        if (bot) bot->BeforeFrame(*engine);
        if (script) script->Feed(static_cast<double>(i) * options.frameSeconds, engine->input());
        engine->Frame(options.frameSeconds);
        if (bot) {
            bot->AfterFrame(*engine);
            if (bot->done()) break;
        }
    }
    const int botResult = bot ? bot->Finish(*engine) : 0;
    const bool dumped = options.dumpState.empty() || Game::StateDump::WriteTo(options.dumpState);
    // Leaving the game pauses it first, as a phone does, so everything is saved.
    engine->SetPaused(true);
    engine->Quit();
    engine::Log::Info(fmt::format("[Runner] {} frames of '{}' in {:.3f} s of game time", engine->frameCount(),
                                  scene->name(), engine->time()));
    Game::Preloading::Shutdown();
    if (!dumped) return 1;
    return botResult;
}
