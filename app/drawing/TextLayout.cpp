/*
 * Turns a text's runs into positioned words and icons, then into textured quads appended to a draw
 * list. Draw picks a pixel size, fetches the cached layout or rebuilds it through BuildLayout,
 * applies the alignment and hands each piece to AddQuad, outline copies first. Layouts are
 * measured in pixels from the line's start; dividing by the canvas scale takes them back to the
 * frame's units, and AddQuad turns those into screen points with y down. EndFrame belongs after
 * the frame's draws, since its counter ages the cached layouts.
 */
#include "app/drawing/TextLayout.h"

#include <fmt/format.h>

#include <cmath>

#include "app/drawing/SpriteSource.h"
#include "app/drawing/TextFont.h"
#include "engine/platform/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace App {

TextLayout::TextLayout(TextFont& font, SpriteSource* sprites) : m_font(font), m_sprites(sprites) {}

// Wraps greedily, word by word. Positions are kept from the line's start without alignment, which
// Draw applies later, so a new alignment needs no rebuild.
void TextLayout::BuildLayout(const engine::Text& text, int pixelSize, float ascent, float width,
                             Layout& layout) {
    layout.text = text.text();
    layout.pixelSize = pixelSize;
    layout.width = width;
    layout.wrap = text.wrapping();
    layout.rich = text.richText();
    layout.pieces.clear();
    // The first line exists before any word, so lineWidths has line + 1 entries throughout and
    // line is a valid index into it.
    layout.lineWidths.assign(1, 0.0f);
    const float iconSize = ascent;
    float x = 0;
    int line = 0;
    std::string spaces;  // waiting between the last word and the next
    const bool wrap = layout.wrap;

    auto place = [&](bool sprite, const std::string& word, bool hasColor, const engine::Color& color) {
        const float w = sprite ? iconSize : m_font.Measure(word, pixelSize);
        float gap = spaces.empty() ? 0.0f : m_font.Measure(spaces, pixelSize);
        // With width 100, x 70, a gap of 5 and a word of 30, 105 is too much and the word starts
        // the next line, its gap dropped. The x > 0 test leaves a word wider than the rect at the
        // start of its line, sticking out, rather than adding an empty line before it.
        if (wrap && x > 0 && x + gap + w > width) {
            ++line;
            layout.lineWidths.push_back(0);
            x = 0;
            gap = 0;
            spaces.clear();
        }
        Piece* last = layout.pieces.empty() ? nullptr : &layout.pieces.back();
        if (!sprite && last && !last->sprite && last->line == line && last->hasColor == hasColor &&
            (!hasColor || last->color == color)) {
            // Same style on the same line: one texture for the whole stretch.
            last->text += spaces;
            last->text += word;
            last->width = m_font.Measure(last->text, pixelSize);
            x = last->x + last->width;
        } else {
            layout.pieces.push_back({sprite, word, hasColor, color, x + gap, w, line});
            x += gap + w;
        }
        spaces.clear();
        layout.lineWidths[static_cast<size_t>(line)] = x;
    };

    for (const engine::TextRun& run : text.runs()) {
        if (run.isSprite) {
            place(true, run.text, false, {});
            continue;
        }
        const std::string& s = run.text;
        size_t i = 0;
        while (i < s.size()) {
            if (s[i] == '\n') {
                ++line;
                // An empty line keeps its zero width and still counts towards the block's height.
                layout.lineWidths.push_back(0);
                x = 0;
                spaces.clear();
                ++i;
            } else if (s[i] == ' ' || s[i] == '\t' || s[i] == '\r') {
                // A tab counts as one space; a carriage return parts words but adds no gap.
                if (s[i] != '\r') spaces.push_back(' ');
                ++i;
            } else {
                const size_t start = i;
                while (i < s.size() && s[i] != ' ' && s[i] != '\n' && s[i] != '\t' && s[i] != '\r') ++i;
                place(false, s.substr(start, i - start), run.hasColor, run.color);
            }
        }
    }
}

void TextLayout::AddQuad(TextureHandle texture, const engine::RectFrame& frame, engine::Vec2 topLeft,
                         engine::Vec2 size, const engine::Color& color, int screenHeight, DrawList& out) {
    // Clockwise from the top left with y up, in step with kU and kV, so v runs from 0 at the top
    // to 1 at the bottom.
    const engine::Vec2 local[4] = {topLeft, topLeft + engine::Vec2(size.x, 0),
                                   topLeft + engine::Vec2(size.x, -size.y),
                                   topLeft + engine::Vec2(0, -size.y)};
    static constexpr float kU[4] = {0, 1, 1, 0};
    static constexpr float kV[4] = {0, 0, 1, 1};
    engine::Vec2 screen[4];
    for (int i = 0; i < 4; ++i) {
        const engine::Vec2 p = frame.ToScreen(local[i]);
        screen[i] = {p.x, static_cast<float>(screenHeight) - p.y};
    }
    // Whole pixels keep glyphs crisp.
    const engine::Vec2 snap = engine::Vec2(std::round(screen[0].x), std::round(screen[0].y)) - screen[0];
    const DrawColor c = ToDrawColor(color);
    out.SetState(texture, true);
    const int base = static_cast<int>(out.vertices.size());
    for (int i = 0; i < 4; ++i)
        out.vertices.push_back(
            {screen[i].x + snap.x, screen[i].y + snap.y, c.r, c.g, c.b, c.a, kU[i], kV[i]});
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    out.AddIndices(kIndices, 6, base);
}

void TextLayout::Draw(const engine::Text& text, const engine::RectFrame& frame, float canvasScale,
                      const engine::Color& color, int screenHeight, DrawList& out) {
    // Written as !(canvasScale > 0) so that a NaN scale is turned away too; the code below divides
    // by it.
    if (!m_font.isOpen() || color.a <= 0 || text.text().empty() || !(canvasScale > 0)) return;
    int pixelSize = static_cast<int>(std::lround(static_cast<float>(text.fontSize()) * canvasScale));
    if (pixelSize < 1 || pixelSize > kMaxPixelSize) {
        if (!m_warnedSize)
            engine::Log::Warning(
                fmt::format("[Text] Font size {} px is outside 1..{}; clamped", pixelSize, kMaxPixelSize));
        m_warnedSize = true;
        pixelSize = pixelSize < 1 ? 1 : kMaxPixelSize;
    }
    float ascent = 0, lineSkip = 0;
    if (!m_font.Metrics(pixelSize, ascent, lineSkip)) return;
    const engine::Rect& rect = frame.rect;
    const float widthPx = rect.width * canvasScale;

    // A new entry has lastUsed 0 and is built at once. Used entries hold m_frame + 1, which is at
    // least 1, so 0 stays free as the mark for unbuilt.
    Layout& layout = m_layouts[&text];
    if (layout.lastUsed == 0 || layout.text != text.text() || layout.pixelSize != pixelSize ||
        layout.width != widthPx || layout.wrap != text.wrapping() || layout.rich != text.richText())
        BuildLayout(text, pixelSize, ascent, widthPx, layout);
    layout.lastUsed = m_frame + 1;

    const float blockHeight = lineSkip * static_cast<float>(layout.lineWidths.size());
    // The slack above the block: a rect 100 px high with two lines of 20 px and a fraction of 0.5
    // starts 30 px down. Text taller than the rect makes the slack negative or zero and runs past
    // the rect.
    const float top = (rect.height * canvasScale - blockHeight) * engine::FromTopFraction(text.alignment());
    const float across = engine::HorizontalFraction(text.alignment());
    if (text.hasOutline()) {
        // The letters again in the outline's colour, shifted all around, under the text itself.
        const float w = text.outlineWidth();
        const engine::Color& o = text.outlineColor();
        const engine::Color outline{o.r, o.g, o.b, o.a * color.a};
        for (const Piece& piece : layout.pieces) {
            if (piece.sprite) continue;
            const DrawImage* run = m_font.RenderRun(piece.text, pixelSize);
            if (!run) continue;
            const float lineX = (widthPx - layout.lineWidths[static_cast<size_t>(piece.line)]) * across;
            const float lineTop = top + lineSkip * static_cast<float>(piece.line);
            const engine::Vec2 at{rect.x + (lineX + piece.x) / canvasScale,
                                  rect.y + rect.height - lineTop / canvasScale};
            const engine::Vec2 size{static_cast<float>(run->width) / canvasScale,
                                    static_cast<float>(run->height) / canvasScale};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx != 0 || dy != 0)
                        AddQuad(run->texture, frame,
                                at + engine::Vec2(static_cast<float>(dx) * w, static_cast<float>(dy) * w),
                                size, outline, screenHeight, out);
        }
    }
    for (const Piece& piece : layout.pieces) {
        const float lineX = (widthPx - layout.lineWidths[static_cast<size_t>(piece.line)]) * across;
        const float lineTop = top + lineSkip * static_cast<float>(piece.line);
        if (piece.sprite) {
            const DrawImage* sprite = m_sprites ? m_sprites->FindImage(piece.text) : nullptr;
            if (!sprite) continue;
            // Centres the icon in the line: ascent 12 and line distance 16 put it 2 px down.
            const float iconTop = lineTop + (lineSkip - ascent) * 0.5f;
            AddQuad(sprite->texture, frame,
                    {rect.x + (lineX + piece.x) / canvasScale, rect.y + rect.height - iconTop / canvasScale},
                    engine::Vec2(ascent / canvasScale), {1, 1, 1, color.a}, screenHeight, out);
            continue;
        }
        const DrawImage* run = m_font.RenderRun(piece.text, pixelSize);
        if (!run) continue;
        engine::Color c = color;
        // The run's colour replaces the text's, but alphas multiply, so 0.5 under a text at 0.4
        // shows at 0.2 and coloured words fade with the rest.
        if (piece.hasColor) c = {piece.color.r, piece.color.g, piece.color.b, piece.color.a * color.a};
        AddQuad(run->texture, frame,
                {rect.x + (lineX + piece.x) / canvasScale, rect.y + rect.height - lineTop / canvasScale},
                {static_cast<float>(run->width) / canvasScale, static_cast<float>(run->height) / canvasScale},
                c, screenHeight, out);
    }
}

void TextLayout::EndFrame() {
    ++m_frame;
    // The sweep runs each 60th frame, so a layout can outlive the limit: one last drawn in frame
    // 60 has an age of exactly 300 at frame 360, stays, and goes at 420.
    if (m_frame % 60 != 0) return;
    // Layouts are keyed by the text's address: drop the ones not drawn lately (their text may be gone).
    for (auto it = m_layouts.begin(); it != m_layouts.end();)
        it = m_frame - it->second.lastUsed > kEvictAfterFrames ? m_layouts.erase(it) : std::next(it);
}

}  // namespace App
