/*
 * Runs one session, from starting SDL to the process's exit code. Run calls Start, which creates
 * the renderer first because the screen facts, sprites and text are built from it, then the engine
 * and the scene. Each unpaused turn of the loop feeds events and script input to the engine,
 * advances it one frame, draws, takes the screenshots that are due and presents. Window events
 * steer the loop through m_running and m_paused. Finish closes any session that got as far as an
 * engine, and m_exitCode carries a held data folder or unsaved progress out to Run's caller.
 */
#include "app/player/PlayerApp.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/common/AnalyticsLaunch.h"
#include "app/common/DataFolderGuard.h"
#include "app/common/InputScriptPlayer.h"
#include "app/common/LaunchChecks.h"
#include "app/player/AudioPlayer.h"
#include "app/player/InputMapper.h"
#include "app/player/InterfaceDrawer.h"
#include "app/player/Renderer.h"
#include "app/player/SpriteSheet.h"
#include "app/player/TextRenderer.h"
#include "app/player/WorldDrawer.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/Log.h"
#include "engine/platform/OffsetClock.h"
#include "engine/scene/ResourceCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "game/startup/Preloading.h"
#include "modules/procedural_polygons/PolygonTypes.h"

namespace App {

namespace {

// Serves both as the fallback when the engine gives no target rate and as the length of an
// offscreen step, so the 300 default offscreen frames last 5 s of game time.
constexpr int kDefaultFrameRate = 60;
constexpr int kDefaultOffscreenFrames = 300;
// Frames run after a script's last command, so its effects show.
constexpr int kFramesAfterScript = 30;
// Development builds (the CITY_DEV_BUILD option) carry the testers' tools.
#ifdef CITY_DEV_BUILD
constexpr bool kDevelopmentBuild = true;
#else
constexpr bool kDevelopmentBuild = false;
#endif

// Steady clock, so a change of the system time cannot distort a measurement. Only differences
// between two calls mean anything.
double Seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A dummy or offscreen SDL_VIDEODRIVER counts as no display even when DISPLAY is set. Variables
// that are set but empty count as unset.
bool DisplayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::string_view(driver) == "dummy" || std::string_view(driver) == "offscreen"))
        return false;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

// Sorts its own copy, so the caller's samples keep their frame order. An even count averages the
// middle two: {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives 0.5 * (2 + 3) = 2.5.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

}  // namespace

PlayerApp::PlayerApp(PlayerOptions options) : m_options(std::move(options)) {
    if (m_options.benchFrames > 0) {
        // Benchmarks measure the phone-sized offscreen frame, whatever else was asked.
        m_options.offscreen = true;
        m_options.width = 540;
        m_options.height = 960;
        m_options.frames = m_options.benchFrames;
        m_options.mute = true;
    }
    // One flag per requested screenshot, matched by index, so the list of screenshots must not
    // change after this.
    m_shotsTaken.assign(m_options.screenshots.size(), false);
}

PlayerApp::~PlayerApp() {
    // Finish resets m_engine, so this runs only when Run has not already closed the session.
    if (m_engine) Finish();
    // SDL objects go before SDL itself.
    m_audio.reset();
    // The interface was built on the sprites and the text, and the text on the sprites, so they go
    // in the reverse order of their making, and the renderer they draw with goes last.
    m_interface.reset();
    m_text.reset();
    m_sprites.reset();
    m_renderer.reset();
    if (m_sdlStarted) {
        // StartSdl starts SDL and SDL_image but not SDL_ttf, so whether the latter is up has to be
        // asked.
        if (TTF_WasInit()) TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
}

// Settles whether the run has a window. m_options.offscreen is corrected whenever the answer
// differs from what was asked, so later steps can rely on it.
bool PlayerApp::StartSdl() {
    if (!m_options.offscreen && !DisplayAvailable()) {
        engine::Log::Info("[Player] No display (DISPLAY and WAYLAND_DISPLAY are unset): drawing offscreen");
        m_options.offscreen = true;
    }
    if (m_options.offscreen) {
        // SDL reads driver hints when a subsystem starts, so they are set before SDL_Init and
        // before StartEngine opens the sound.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        // Nobody listens to an offscreen run: sound goes to SDL's silent device, which still
        // plays clips to their end in real time.
        if (!std::getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    // The offscreen renderer draws into a surface in memory, so it needs no video subsystem.
    const Uint32 systems = m_options.offscreen ? SDL_INIT_EVENTS : (SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (SDL_Init(systems) != 0) {
        engine::Log::Error(fmt::format("[Player] SDL did not start: {}", SDL_GetError()));
        return false;
    }
    m_sdlStarted = true;
    // IMG_Init returns the formats that are ready, not an error code, hence the test of the PNG
    // bit. Lacking PNG is only a warning and the start goes on.
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        engine::Log::Warning(fmt::format("[Player] PNG support did not start: {}", IMG_GetError()));
    if (!m_options.offscreen) {
        m_renderer = Renderer::CreateWindowed("Idle City", m_options.width, m_options.height);
        if (!m_renderer) {
            engine::Log::Warning("[Player] Drawing offscreen instead");
            // Start gives a frame limit only to offscreen runs. Without this flag the fallback
            // would loop with no limit and no window to close.
            m_options.offscreen = true;
        }
    }
    if (!m_renderer) m_renderer = Renderer::CreateOffscreen(m_options.width, m_options.height);
    if (!m_renderer) return false;

    m_world = std::make_unique<WorldDrawer>();
    m_input = std::make_unique<InputMapper>();
    return true;
}

// Called once the engine exists and again whenever the window's pixel size changes. Insets come as
// left, top, right, bottom, while the safe area starts from the bottom edge: 540x960 with insets
// 0,40,0,20 gives x 0, y 20, width 540, height 960 - 40 - 20 = 900. The clamps keep at least one
// pixel of width and height however large the insets are.
void PlayerApp::ApplyScreenFacts() {
    const int w = m_renderer->width(), h = m_renderer->height();
    engine::Screen::SetSize(w, h);
    engine::ApplicationFacts& facts = engine::Application::MutableFacts();
    const int* inset = m_options.safeInsets;
    const int safeW = std::max(1, w - inset[0] - inset[2]);
    const int safeH = std::max(1, h - inset[1] - inset[3]);
    facts.safeArea = {static_cast<float>(std::min(inset[0], w - 1)),
                      static_cast<float>(std::min(inset[3], h - 1)), static_cast<float>(safeW),
                      static_cast<float>(safeH)};
    if (SDL_Window* window = m_renderer->window()) {
        // The index is negative when SDL cannot tell, and the first display is used then.
        const int display = std::max(0, SDL_GetWindowDisplayIndex(window));
        float ddpi = 0;
        // A failed query or a zero answer leaves the earlier dpi in place; the refresh rate below
        // follows the same rule.
        if (SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) facts.dpi = ddpi;
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
            facts.refreshRate = mode.refresh_rate;
    }
}

// Every failure here comes after m_engine is made, which is why Run still calls Finish when Start
// returns false.
bool PlayerApp::StartEngine() {
    engine::EngineConfig config;
    config.facts.persistentDataPath = m_options.dataDir;
    config.facts.contentPath = m_options.contentDir;
    config.facts.screenWidth = m_renderer->width();
    config.facts.screenHeight = m_renderer->height();
    config.facts.safeArea = {0, 0, static_cast<float>(config.facts.screenWidth),
                             static_cast<float>(config.facts.screenHeight)};
    config.facts.isDebugBuild = kDevelopmentBuild;
    config.randomSeed = m_options.seed;
    // Kept in a member because the script's clock mover needs the same clock the engine is given.
    m_clock = DataFolderGuard::MakeClock(m_options.clockOffsetSeconds);
    config.clock = m_clock;
    m_engine = engine::Engine::Create(config);
    ApplyScreenFacts();
    // Before anything reads the save: a second game on the folder would write over this one's progress.
    if (!m_dataFolder.Acquire("Player")) {
        // Run returns this code instead of the plain 1, and Finish skips its check of saved
        // progress when it sees it.
        m_exitCode = DataFolderGuard::kFolderInUseExitCode;
        return false;
    }

    const std::string content = engine::Application::contentPath();
    m_sprites = std::make_unique<SpriteSheet>(m_renderer->sdl(),
                                              (std::filesystem::path(content) / "sprites").string());
    m_sprites->LoadAll();
    m_text = std::make_unique<TextRenderer>(m_renderer->sdl(), m_sprites.get());
    m_text->Open(TextRenderer::FindFont());
    m_interface = std::make_unique<InterfaceDrawer>(*m_sprites, *m_text);
    m_audio = std::make_unique<AudioPlayer>((std::filesystem::path(content) / "sounds").string());
    if (m_options.mute)
        engine::Log::Info("[Audio] Muted");
    else
        m_audio->Open();

    if (!m_options.script.empty()) {
        std::optional<InputScript> script = InputScript::Load(m_options.script);
        // An unreadable script ends the start, whereas bad lines inside a readable one are only
        // counted in the log.
        if (!script) return false;
        engine::Log::Info(fmt::format("[Player] Script '{}': {} commands, {:.2f} s{}", m_options.script,
                                      script->actions().size(), script->duration(),
                                      script->errorCount()
                                          ? fmt::format(", {} bad lines skipped", script->errorCount())
                                          : std::string()));
        m_script = std::make_unique<InputScriptPlayer>(std::move(*script));
        // The callback holds its own shared pointer to the clock, so it does not depend on this
        // object's member.
        m_script->SetClockMover(
            [clock = m_clock](double seconds) { DataFolderGuard::MoveClock(*clock, seconds); });
    }

    if (!AnalyticsLaunch::Apply(m_options)) return false;

    m_engine->AddBeforeSceneLoad(&Brisk::ProceduralPolygons::RegisterProceduralPolygonTypes);
    m_engine->AddBeforeSceneLoad(&Game::Preloading::BeforeSceneLoad);
    m_engine->RunBeforeSceneLoad();
    const std::optional<std::string> sceneName =
        LaunchChecks::SceneForLoading(m_options.scene, m_engine->resources().contentRoot(), "Player");
    if (!sceneName) return false;
    engine::Scene* scene = m_engine->scenes().LoadScene(*sceneName);
    // Only while sceneGiven is false does a failed load fall back to 'Sandbox'; otherwise the null
    // scene ends the start just below.
    if (!scene && !m_options.sceneGiven) {
        engine::Log::Warning(fmt::format("[Player] No scene '{}'; showing 'Sandbox'", m_options.scene));
        scene = m_engine->scenes().LoadScene("Sandbox");
    }
    if (!scene) {
        engine::Log::Error(fmt::format("[Player] Could not load scene '{}'", m_options.scene));
        return false;
    }
    if (!LaunchChecks::StartedCleanly(*scene, "Player")) return false;
    // Taken from the scene and not from the options, so after a fallback the log and benchmark
    // lines name what was really loaded.
    m_sceneName = scene->name();
    return true;
}

bool PlayerApp::Start() {
    if (!StartSdl()) return false;
    if (!StartEngine()) return false;
    // Has to follow both steps above: StartSdl may have switched to offscreen, and the length
    // depends on the script StartEngine loads. A windowed run keeps its negative value, which
    // means no limit.
    if (m_options.frames < 0 && m_options.offscreen) m_options.frames = DefaultOffscreenFrames();
    engine::Log::Info(fmt::format("[Player] '{}' at {}x{}{}", m_sceneName, m_renderer->width(),
                                  m_renderer->height(), m_renderer->offscreen() ? " offscreen" : ""));
    return true;
}

// A script of 2.5 s gives 2.5 * 60 = 150 frames plus 30, so 180. The 1e-6 keeps a product that
// lands a hair above 150 from rounding up to 151. A screenshot asked for at frame 400 stretches
// the run to 400.
int PlayerApp::DefaultOffscreenFrames() const {
    int frames = kDefaultOffscreenFrames;
    if (m_script)
        frames = static_cast<int>(std::ceil(m_script->script().duration() * kDefaultFrameRate - 1e-6)) +
                 kFramesAfterScript;
    for (const Screenshot& shot : m_options.screenshots) frames = std::max(frames, shot.frame);
    return frames;
}

void PlayerApp::SetPaused(bool paused) {
    // OnWindowEvent calls this after every window event, so a repeated state must do nothing.
    if (paused == m_paused) return;
    m_paused = paused;
    // HandleEvents drops input while paused, so the release of a key or button held now would
    // never arrive and it would stay down after resuming.
    if (paused) m_input->ReleaseAll(m_engine->input());
    if (m_audio) m_audio->SetPaused(paused);
    m_engine->SetPaused(paused);
    engine::Log::Info(paused ? "[Player] Paused" : "[Player] Resumed");
}

// Focus and minimising are tracked apart because the game resumes only when both allow it: a
// window restored without focus stays paused.
void PlayerApp::OnWindowEvent(int event) {
    switch (event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            m_focused = false;
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            m_focused = true;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            m_minimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
            m_minimised = false;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            // With a window, Resize ignores its arguments and reads the size from SDL. It returns
            // true only on a real change, so when both size events come for one resize the facts
            // are applied once.
            if (m_renderer->Resize(0, 0)) ApplyScreenFacts();
            break;
        case SDL_WINDOWEVENT_CLOSE:
            m_running = false;
            break;
        default:
            break;
    }
    SetPaused(m_minimised || !m_focused);
}

void PlayerApp::HandleEvents() {
    SDL_Event event;
    int windowW = m_renderer->width(), windowH = m_renderer->height();
    // On a high-density display the window's size in its own units differs from the renderer's
    // size in pixels. SDL reports the mouse in window units, so the mapper is given both sizes.
    if (SDL_Window* window = m_renderer->window()) SDL_GetWindowSize(window, &windowW, &windowH);
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            m_running = false;
        } else if (event.type == SDL_WINDOWEVENT) {
            OnWindowEvent(event.window.event);
        } else if (!m_paused) {
            m_input->Handle(event, m_renderer->width(), m_renderer->height(), windowW, windowH);
        }
    }
}

// The interface goes over the world, so it is drawn second. SDL queues drawing commands, and the
// flush makes their cost fall inside the benchmark's drawing time instead of in Present.
void PlayerApp::Draw() {
    SDL_Renderer* r = m_renderer->sdl();
    m_world->Draw(r, m_renderer->width(), m_renderer->height());
    m_interface->Draw(r, m_renderer->width(), m_renderer->height());
    m_text->EndFrame();
    SDL_RenderFlush(r);
}

void PlayerApp::TakeScreenshots() {
    for (size_t i = 0; i < m_options.screenshots.size(); ++i) {
        const Screenshot& shot = m_options.screenshots[i];
        // m_framesRun has already been raised for the frame just drawn, so a screenshot of frame 1
        // matches after the first frame.
        if (m_shotsTaken[i] || shot.frame != m_framesRun) continue;
        // Marked before saving, so a failed write is counted in m_shotsFailed and Finish does not
        // also report it as never reached.
        m_shotsTaken[i] = true;
        if (m_renderer->SavePng(shot.path))
            engine::Log::Info(
                fmt::format("[Player] Screenshot of frame {} written to {}", shot.frame, shot.path));
        else
            ++m_shotsFailed;
    }
}

// At 60 fps a frame lasts 16.67 ms; if 10 ms have gone since frameStart, 6.67 remain and SDL_Delay
// gets 6, as the fraction is cut off. A remainder of 1 ms or less is not slept at all.
void PlayerApp::WaitForNextFrame(uint64_t frameStart) {
    const int fps = m_engine->targetFrameRate() > 0 ? m_engine->targetFrameRate() : kDefaultFrameRate;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) / frequency;
    const double remaining = 1.0 / fps - elapsed;
    // Sleep, never spin: a late frame simply starts the next one at once.
    if (remaining > 0.001) SDL_Delay(static_cast<Uint32>(remaining * 1000.0));
}

// Needs a live engine and leaves m_engine null, which is how the destructor knows the session is
// closed. The engine's time is logged and the save checked before that reset.
void PlayerApp::Finish() {
    // Leaving pauses first, as a phone does, so everything is saved.
    if (m_audio) m_audio->StopAll();
    m_engine->SetPaused(true);
    m_engine->Quit();
    engine::Log::Info(fmt::format("[Player] {} frames of '{}' in {:.3f} s of game time", m_framesRun,
                                  m_sceneName, m_engine->time()));
    for (size_t i = 0; i < m_options.screenshots.size(); ++i)
        if (!m_shotsTaken[i])
            engine::Log::Warning(fmt::format("[Player] No screenshot {}: the run ended before frame {}",
                                             m_options.screenshots[i].path, m_options.screenshots[i].frame));
    // A run refused its folder has written nothing and has nothing to report.
    if (m_exitCode != DataFolderGuard::kFolderInUseExitCode && !DataFolderGuard::ProgressSaved("Player"))
        m_exitCode = DataFolderGuard::kNotSavedExitCode;
    Game::Preloading::Shutdown();
    m_engine.reset();
}

// The share is taken from the two medians: 2 ms of simulation and 6 ms of drawing give 100 * 2 / 8
// = 25.0%. An empty run has medians of 0, and the test of total avoids dividing by it.
void PlayerApp::ReportBench() const {
    const double simulation = Median(m_timing.simulation);
    const double drawing = Median(m_timing.drawing);
    const double total = simulation + drawing;
    std::printf("bench: %zu frames offscreen at 540x960 of '%s'\n", m_timing.drawing.size(),
                m_sceneName.c_str());
    std::printf("bench: median draw %.3f ms, median Frame() %.3f ms, simulation share %.1f%%\n",
                drawing * 1000.0, simulation * 1000.0, total > 0 ? 100.0 * simulation / total : 0.0);
    std::fflush(stdout);
}

int PlayerApp::Run() {
    if (!Start()) {
        // Start can fail before or after the engine is made, and only the second case has anything
        // to close. With no more specific code set, the result is 1.
        if (m_engine) Finish();
        return m_exitCode != 0 ? m_exitCode : 1;
    }
    const bool bench = m_options.benchFrames > 0;
    const float fixedStep = 1.0f / kDefaultFrameRate;
    while (m_running && !m_engine->quitRequested()) {
        // Paused turns do not raise m_framesRun, so they do not use up the limit.
        if (m_options.frames >= 0 && m_framesRun >= m_options.frames) break;
        const uint64_t frameStart = SDL_GetPerformanceCounter();
        HandleEvents();
        if (!m_running) break;
        if (m_paused) {
            // Nothing runs while paused; wake now and then for the events that resume.
            Draw();
            m_renderer->Present();
            // With a null event SDL leaves what it finds in the queue, so the next HandleEvents
            // still receives it.
            SDL_WaitEventTimeout(nullptr, 250);
            continue;
        }
        engine::Input& input = m_engine->input();
        m_input->Feed(input);
        // Fed after the player's own input, with the script time from before this frame is added,
        // so the first frame sees time 0.
        if (m_script) m_script->Feed(m_scriptTime, input);

        const double t0 = Seconds();
        // Offscreen frames have a fixed length, so a run repeats exactly.
        const float step = m_renderer->offscreen() ? fixedStep : -1.0f;
        m_engine->Frame(step);
        // Offscreen the script moves by exactly the step the engine was given. In a window it uses
        // unscaled time, so slowing or speeding up the game does not shift the script.
        m_scriptTime += m_renderer->offscreen() ? fixedStep : m_engine->unscaledDeltaTime();
        m_audio->Update();
        // The simulation sample therefore covers the sound update as well as Engine::Frame.
        // Screenshots and Present fall in neither sample.
        const double t1 = Seconds();
        Draw();
        const double t2 = Seconds();
        ++m_framesRun;
        if (bench) {
            m_timing.simulation.push_back(t1 - t0);
            m_timing.drawing.push_back(t2 - t1);
        }
        // Must come before Present, after which SDL no longer guarantees what the back buffer
        // holds.
        TakeScreenshots();
        m_renderer->Present();
        if (!m_renderer->offscreen()) WaitForNextFrame(frameStart);
    }
    if (bench) ReportBench();
    Finish();
    // Looked at after Finish, so a screenshot that could not be written does not keep the session
    // from closing properly.
    if (m_shotsFailed > 0) {
        engine::Log::Error(fmt::format("[Player] {} screenshot(s) could not be written", m_shotsFailed));
        return 1;
    }
    return m_exitCode;
}

}  // namespace App
