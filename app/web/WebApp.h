#pragma once
// The browser front-end: boots the game as the desktop player does, then runs one frame per
// animation frame of the page with WebGL drawing, the page's input and sound. The canvas fills the
// window at the device's pixel ratio and follows rotation and resizing; the safe area comes from
// the page's safe-area insets. The page hidden or closed pauses the game, which saves, as a phone's
// app switch does; shown again, it resumes.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace App {

class BrowserAudio;
class BrowserFont;
class BrowserInput;
class BrowserSprites;
class GlRenderer;
class InterfaceMesh;
class TextLayout;
class WorldMesh;

class WebApp {
public:
    static constexpr const char* kCanvas = "#canvas";

    WebApp();
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // Boots the engine and the gameplay scene; false (with log lines) when it cannot.
    bool Start(uint64_t seed);
    // One animation frame of the page.
    void Frame();
    void OnVisibility(bool hidden);
    // The page is going away (closed, reloaded, or frozen in the background).
    void OnPageHide();
    void OnResize() { m_resized = true; }

private:
    void ApplyScreen();
    void SetPaused(bool paused);
    void Draw();

    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<GlRenderer> m_renderer;
    std::unique_ptr<BrowserSprites> m_sprites;
    std::unique_ptr<BrowserFont> m_font;
    std::unique_ptr<TextLayout> m_layout;
    std::unique_ptr<WorldMesh> m_world;
    std::unique_ptr<InterfaceMesh> m_interface;
    std::unique_ptr<BrowserInput> m_input;
    std::unique_ptr<BrowserAudio> m_audio;
    bool m_paused = false;
    bool m_resized = true;
    bool m_firstFrameDrawn = false;
    double m_pixelRatio = 1;
};

}  // namespace App
