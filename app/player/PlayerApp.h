#pragma once
// The desktop player: boots the game as the headless runner does, then runs the frame loop with
// a window (or offscreen), input, drawing, sound, screenshots and the pause and quit rules of a
// phone: losing focus or minimising pauses, closing pauses, quits and saves.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/DataFolderGuard.h"
#include "app/player/PlayerOptions.h"

namespace engine {
class Engine;
class OffsetClock;
}  // namespace engine

namespace App {

class AudioPlayer;
class InputMapper;
class InputScriptPlayer;
class InterfaceDrawer;
class Renderer;
class SpriteSheet;
class TextRenderer;
class WorldDrawer;

class PlayerApp {
public:
    explicit PlayerApp(PlayerOptions options);
    ~PlayerApp();
    PlayerApp(const PlayerApp&) = delete;
    PlayerApp& operator=(const PlayerApp&) = delete;

    // The whole session; the process's exit code.
    int Run();

private:
    struct Timing {
        std::vector<double> simulation;  // seconds in Engine::Frame
        std::vector<double> drawing;     // seconds drawing and flushing one frame
    };

    bool Start();
    bool StartSdl();
    bool StartEngine();
    void ApplyScreenFacts();
    void HandleEvents();
    void OnWindowEvent(int event);
    void SetPaused(bool paused);
    void Draw();
    void TakeScreenshots();
    void Finish();
    void WaitForNextFrame(uint64_t frameStart);
    int DefaultOffscreenFrames() const;
    void ReportBench() const;

    PlayerOptions m_options;
    std::shared_ptr<engine::OffsetClock> m_clock;
    DataFolderGuard m_dataFolder;
    int m_exitCode = 0;  // a failure that Run reports after the run (the folder held, the save not written)
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<Renderer> m_renderer;
    std::unique_ptr<SpriteSheet> m_sprites;
    std::unique_ptr<TextRenderer> m_text;
    std::unique_ptr<WorldDrawer> m_world;
    std::unique_ptr<InterfaceDrawer> m_interface;
    std::unique_ptr<AudioPlayer> m_audio;
    std::unique_ptr<InputMapper> m_input;
    std::unique_ptr<InputScriptPlayer> m_script;
    std::string m_sceneName;
    bool m_sdlStarted = false;
    bool m_running = true;
    bool m_paused = false;
    bool m_focused = true;
    bool m_minimised = false;
    int64_t m_framesRun = 0;
    double m_scriptTime = 0;
    std::vector<bool> m_shotsTaken;
    int m_shotsFailed = 0;  // screenshots that could not be written: the run exits non-zero
    Timing m_timing;
};

}  // namespace App
