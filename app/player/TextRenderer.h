#pragma once
// The desktop's font: DejaVuSans through SDL_ttf. Runs of text are rendered once into white
// textures keyed by text and pixel size and tinted when drawn, so steady frames render nothing new
// and a colour change (a pressed button's tint) costs no re-render. The layout is the shared one.
#include <SDL_render.h>

#include <cstdint>
#include <string>
#include <unordered_map>

#include "app/drawing/TextFont.h"
#include "app/drawing/TextLayout.h"

typedef struct _TTF_Font TTF_Font;

namespace App {

class SpriteSheet;

class TextRenderer : public TextFont {
public:
    static constexpr int kMaxPixelSize = TextLayout::kMaxPixelSize;
    // Cached runs unused for this many frames are freed.
    static constexpr int64_t kEvictAfterFrames = 300;

    TextRenderer(SDL_Renderer* renderer, SpriteSheet* sprites);
    ~TextRenderer() override;
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // DejaVuSans from the environment (CITY_FONT) or the usual font folders; empty when not found.
    static std::string FindFont();
    // False (with a log line) when the font cannot be opened; texts are then not drawn.
    bool Open(const std::string& fontPath);
    bool isOpen() const override { return !m_fontPath.empty(); }

    bool Metrics(int pixelSize, float& ascent, float& lineSkip) override;
    float Measure(const std::string& text, int pixelSize) override;
    const DrawImage* RenderRun(const std::string& text, int pixelSize) override;

    TextLayout& layout() { return m_layout; }
    // Ends a frame: frees runs and layouts not drawn for a while.
    void EndFrame();

    // How many runs were rendered to textures since start-up (steady frames add none).
    int64_t renderCount() const { return m_renders; }
    size_t cachedRunCount() const { return m_runs.size(); }

private:
    struct Run {
        DrawImage image;  // its texture is an SDL_Texture, null when the run could not be rendered
        int64_t lastUsed = 0;
    };

    TTF_Font* Font(int pixelSize);

    SDL_Renderer* m_renderer;
    TextLayout m_layout;
    std::string m_fontPath;
    std::unordered_map<int, TTF_Font*> m_fonts;
    std::unordered_map<std::string, Run> m_runs;
    int64_t m_frame = 0;
    int64_t m_renders = 0;
    std::string m_key;  // scratch
};

}  // namespace App
