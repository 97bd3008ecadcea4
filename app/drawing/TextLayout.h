#pragma once
// Lays out interface texts for any front-end: words wrapped into the rect, lines aligned, colours
// from rich-text runs, inline sprites as icons one line high. A layout is cached per text and
// rebuilt only when its text, size or width changes; each stretch of one style on one line becomes
// one quad of a rendered run, so steady frames render nothing new.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/drawing/DrawList.h"
#include "engine/core/Math.h"

namespace engine {
class Text;
struct RectFrame;
}  // namespace engine

namespace App {

class SpriteSource;
class TextFont;

class TextLayout {
public:
    static constexpr int kMaxPixelSize = 256;
    // Layouts not drawn for this many frames are dropped.
    static constexpr int64_t kEvictAfterFrames = 300;

    TextLayout(TextFont& font, SpriteSource* sprites);

    // Adds the quads of text inside frame (screen pixels, origin bottom-left; screenHeight flips to
    // the list's top-left origin). canvasScale is the root canvas's scale factor: font sizes are in
    // canvas units.
    void Draw(const engine::Text& text, const engine::RectFrame& frame, float canvasScale,
              const engine::Color& color, int screenHeight, DrawList& out);
    // Ends a frame: drops layouts not drawn for a while (their text may be gone).
    void EndFrame();

    size_t cachedLayoutCount() const { return m_layouts.size(); }

private:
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

    void BuildLayout(const engine::Text& text, int pixelSize, float ascent, float width, Layout& layout);
    void AddQuad(TextureHandle texture, const engine::RectFrame& frame, engine::Vec2 topLeft,
                 engine::Vec2 size, const engine::Color& color, int screenHeight, DrawList& out);

    TextFont& m_font;
    SpriteSource* m_sprites;
    std::unordered_map<const engine::Text*, Layout> m_layouts;
    int64_t m_frame = 0;
    bool m_warnedSize = false;
};

}  // namespace App
