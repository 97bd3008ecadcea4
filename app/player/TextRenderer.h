#pragma once
// Draws interface texts with SDL_ttf: words wrapped into the rect, aligned, coloured by rich-text
// runs, with inline sprites as icons one line high. Rendered runs are cached as white textures
// keyed by text and pixel size and tinted when drawn, so steady frames render nothing new and a
// colour change (a pressed button's tint) costs no re-render. Layouts are cached per text too.
#include <SDL_render.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {
class Text;
struct RectFrame;
}  // namespace engine

namespace App {

class SpriteSheet;

class TextRenderer {
public:
    static constexpr int kMaxPixelSize = 256;
    // Cached runs unused for this many frames are freed.
    static constexpr int64_t kEvictAfterFrames = 300;

    TextRenderer(SDL_Renderer* renderer, SpriteSheet* sprites);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // DejaVuSans from the environment (CITY_FONT) or the usual font folders; empty when not found.
    static std::string FindFont();
    // False (with a log line) when the font cannot be opened; texts are then not drawn.
    bool Open(const std::string& fontPath);
    bool isOpen() const { return !m_fontPath.empty(); }

    // Draws text inside frame (screen pixels, origin bottom-left; screenHeight flips to SDL's y).
    // canvasScale is the root canvas's scale factor: font sizes are in canvas units.
    void Draw(const engine::Text& text, const engine::RectFrame& frame, float canvasScale,
              const engine::Color& color, int screenHeight);
    // Ends a frame: frees runs not drawn for a while.
    void EndFrame();

    // How many runs were rendered to textures since start-up (steady frames add none).
    int64_t renderCount() const { return m_renders; }
    size_t cachedRunCount() const { return m_runs.size(); }

private:
    struct Run {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        int64_t lastUsed = 0;
    };
    struct Piece {
        bool sprite = false;
        std::string text;  // characters, or the sprite name
        bool hasColor = false;
        engine::Color color;
        float x = 0;  // pixels from the line's start
        float width = 0;
        int line = 0;
    };
    struct Layout {
        std::string text;
        int pixelSize = 0;
        float width = 0;
        bool wrap = true;
        bool rich = true;
        std::vector<Piece> pieces;
        std::vector<float> lineWidths;
        int64_t lastUsed = 0;
    };

    TTF_Font* Font(int pixelSize);
    const Run* RenderRun(const std::string& text, int pixelSize);
    float Measure(const std::string& text, int pixelSize);
    void BuildLayout(const engine::Text& text, int pixelSize, float width, Layout& layout);
    void DrawQuad(SDL_Texture* texture, const engine::RectFrame& frame, engine::Vec2 topLeft,
                  engine::Vec2 size, const engine::Color& color, int screenHeight);

    SDL_Renderer* m_renderer;
    SpriteSheet* m_sprites;
    std::string m_fontPath;
    std::unordered_map<int, TTF_Font*> m_fonts;
    std::unordered_map<std::string, Run> m_runs;
    std::unordered_map<const engine::Text*, Layout> m_layouts;
    int64_t m_frame = 0;
    int64_t m_renders = 0;
    bool m_warnedSize = false;
    std::string m_key;  // scratch
};

}  // namespace App
