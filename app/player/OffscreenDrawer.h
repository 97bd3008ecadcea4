#pragma once
// The offscreen player's drawing without its loop, for benchmarks and tests that drive the engine
// themselves: SDL started with its dummy video driver, a software renderer on a surface, the
// sprites, the text renderer and the two drawers. Draw() draws one frame as the player does.
#include <cstdint>
#include <memory>
#include <string>

namespace App {

class InterfaceDrawer;
class Renderer;
class SpriteSheet;
class TextRenderer;
class WorldDrawer;

class OffscreenDrawer {
public:
    // Null (with a log line) when SDL or the surface could not start. Needs a running engine for
    // nothing but Draw(); the sprites are read from contentDir/sprites.
    static std::unique_ptr<OffscreenDrawer> Create(int width, int height, const std::string& contentDir);
    ~OffscreenDrawer();
    OffscreenDrawer(const OffscreenDrawer&) = delete;
    OffscreenDrawer& operator=(const OffscreenDrawer&) = delete;

    // The world, the interface and the frame's end for the text cache, flushed to the surface.
    void Draw() {
        DrawWorld();
        DrawInterface();
    }
    // The two halves of Draw, each flushed, so they can be timed apart.
    void DrawWorld();
    void DrawInterface();
    void Present();
    Renderer& renderer() { return *m_renderer; }
    // How often the kept ground layer was painted again (the camera moved or the ground changed).
    int64_t groundRedraws() const;
    int64_t groundPartialRedraws() const;  // of them, only where the ground changed

private:
    OffscreenDrawer() = default;

    bool m_startedSdl = false;
    int m_width = 0, m_height = 0;
    std::unique_ptr<Renderer> m_renderer;
    std::unique_ptr<SpriteSheet> m_sprites;
    std::unique_ptr<TextRenderer> m_text;
    std::unique_ptr<WorldDrawer> m_world;
    std::unique_ptr<InterfaceDrawer> m_interface;
};

}  // namespace App
