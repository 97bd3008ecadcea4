// The headless runner: boots the engine with no window, loads a scene, runs frames and exits.
#include <fmt/format.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/common/AnalyticsLaunch.h"
#include "app/common/DataFolderGuard.h"
#include "app/common/InputScriptPlayer.h"
#include "app/common/LaunchChecks.h"
#include "app/common/LiveCounts.h"
#include "app/common/ProgressionBot.h"
#include "app/common/RunnerOptions.h"
#include "app/common/StateDump.h"
#include "engine/core/Engine.h"
#include "engine/platform/Log.h"
#include "engine/platform/OffsetClock.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/world/AudioSource.h"
#include "game/startup/Preloading.h"

namespace {

// Development builds (the CITY_DEV_BUILD option) carry the testers' tools.
#ifdef CITY_DEV_BUILD
constexpr bool kDevelopmentBuild = true;
#else
constexpr bool kDevelopmentBuild = false;
#endif

}  // namespace

int main(int argc, char** argv) {
    App::RunnerOptions options;
    const App::CommandLine::Outcome parsed =
        App::RunnerOptions::Parse(argc, argv, options, std::cout, std::cerr);
    if (!parsed.run) return parsed.exitCode;
    engine::Log::SetDebugToStderr(options.verbose);

    std::optional<App::ProgressionBot> bot;
    if (options.bot) bot.emplace(options.botHours);
    const float frameSeconds = static_cast<float>(options.frameSeconds);
    engine::EngineConfig config;
    config.facts.persistentDataPath = options.dataDir;
    config.facts.contentPath = options.contentDir;
    config.facts.screenWidth = options.width;
    config.facts.screenHeight = options.height;
    config.facts.safeArea = {0, 0, static_cast<float>(options.width), static_cast<float>(options.height)};
    config.facts.isDebugBuild = kDevelopmentBuild;
    config.randomSeed = options.seed;
    const std::shared_ptr<engine::OffsetClock> clock =
        App::DataFolderGuard::MakeClock(options.clockOffsetSeconds);
    config.clock = clock;
    auto engine = engine::Engine::Create(config);
    // Before anything reads the save: a second game on the folder would write over this one's progress.
    App::DataFolderGuard dataFolder;
    if (!dataFolder.Acquire("Runner")) return App::DataFolderGuard::kFolderInUseExitCode;

    std::unique_ptr<App::InputScriptPlayer> script;
    if (!options.script.empty()) {
        std::optional<App::InputScript> parsedScript = App::InputScript::Load(options.script);
        if (!parsedScript) return 1;
        script = std::make_unique<App::InputScriptPlayer>(std::move(*parsedScript));
        script->SetClockMover([clock](double seconds) { App::DataFolderGuard::MoveClock(*clock, seconds); });
    }
    const std::optional<std::string> sceneName =
        App::LaunchChecks::SceneForLoading(options.scene, engine->resources().contentRoot(), "Runner");
    if (!sceneName) return 1;

    // The bot plays through taps, so no consent popup may wait for one.
    if (bot && options.consent.empty()) options.consent = "accept";
    if (!App::AnalyticsLaunch::Apply(options)) return 1;

    engine->AddBeforeSceneLoad(&Game::Preloading::BeforeSceneLoad);
    engine->RunBeforeSceneLoad();
    engine::Scene* scene = engine->scenes().LoadScene(*sceneName);
    if (!scene || !App::LaunchChecks::StartedCleanly(*scene, "Runner")) {
        // Nothing is paused or quit here, so nothing half-loaded is saved over the player's progress.
        if (!scene) engine::Log::Error(fmt::format("[Runner] Could not load scene '{}'", options.scene));
        Game::Preloading::Shutdown();
        return 1;
    }
    double nextReport = options.reportEvery;
    auto report = [&] {
        engine::Log::Info(fmt::format("[Report] {} game time: {}",
                                      App::ProgressionBot::FormatGameTime(engine->time()),
                                      App::LiveCounts::Take().Describe()));
    };
    if (options.reportEvery > 0) report();
    for (int i = 0; i < options.frames && !engine->quitRequested(); ++i) {
        if (i == options.pauseAt) {
            engine->SetPaused(true);
            engine->SetPaused(false);
        }
        if (bot) bot->BeforeFrame(*engine);
        if (script) script->Feed(static_cast<double>(i) * frameSeconds, engine->input());
        engine->Frame(frameSeconds);
        // No sound device here: what the game queued to play counts as played.
        for (engine::AudioSource* source : engine::AudioSource::live()) source->ClearOneShots();
        if (options.reportEvery > 0 && engine->time() + 1e-6 >= nextReport) {
            report();
            nextReport += options.reportEvery;
        }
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
    const bool saved = App::DataFolderGuard::ProgressSaved("Runner");
    Game::Preloading::Shutdown();
    if (!dumped) return 1;
    if (!saved) return App::DataFolderGuard::kNotSavedExitCode;
    return botResult;
}
