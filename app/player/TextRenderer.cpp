#include "app/player/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/player/SpriteSheet.h"
#include "engine/platform/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace App {

namespace {

SDL_Color ToSdl(const engine::Color& c) {
    auto channel = [](float v) {
        return static_cast<Uint8>(std::lround((v < 0 ? 0 : (v > 1 ? 1 : v)) * 255.0f));
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, SpriteSheet* sprites)
    : m_renderer(renderer), m_sprites(sprites) {}

TextRenderer::~TextRenderer() {
    for (auto& [key, run] : m_runs) SDL_DestroyTexture(run.texture);
    for (auto& [size, font] : m_fonts) TTF_CloseFont(font);
}

std::string TextRenderer::FindFont() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (const char* env = std::getenv("CITY_FONT"); env && *env && fs::is_regular_file(env, ec)) return env;
    for (const char* known :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
          "/usr/share/fonts/dejavu/DejaVuSans.ttf", "/usr/local/share/fonts/DejaVuSans.ttf"})
        if (fs::is_regular_file(known, ec)) return known;
    // Other layouts: look through the font folders, a bounded walk.
    for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
        int visited = 0;
        for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec),
             end;
             !ec && it != end && visited < 20000; it.increment(ec), ++visited)
            if (it->path().filename() == "DejaVuSans.ttf") return it->path().string();
    }
    return {};
}

bool TextRenderer::Open(const std::string& fontPath) {
    if (fontPath.empty()) {
        engine::Log::Error(
            "[Text] No DejaVuSans.ttf found (install fonts-dejavu-core or set CITY_FONT); texts are not "
            "drawn");
        return false;
    }
    if (!TTF_WasInit() && TTF_Init() != 0) {
        engine::Log::Error(
            fmt::format("[Text] SDL_ttf did not start: {}; texts are not drawn", TTF_GetError()));
        return false;
    }
    TTF_Font* probe = TTF_OpenFont(fontPath.c_str(), 14);
    if (!probe) {
        engine::Log::Error(fmt::format("[Text] Could not open font '{}': {}; texts are not drawn", fontPath,
                                       TTF_GetError()));
        return false;
    }
    m_fonts.emplace(14, probe);
    m_fontPath = fontPath;
    return true;
}

TTF_Font* TextRenderer::Font(int pixelSize) {
    if (auto it = m_fonts.find(pixelSize); it != m_fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(m_fontPath.c_str(), pixelSize);
    if (!font) engine::Log::Error(fmt::format("[Text] Font size {} failed: {}", pixelSize, TTF_GetError()));
    m_fonts.emplace(pixelSize, font);  // a failure is remembered too, so it is reported once
    return font;
}

float TextRenderer::Measure(const std::string& text, int pixelSize) {
    TTF_Font* font = Font(pixelSize);
    int w = 0, h = 0;
    if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

const TextRenderer::Run* TextRenderer::RenderRun(const std::string& text, int pixelSize) {
    m_key.assign(text);
    m_key.push_back('\x1f');
    m_key.append(std::to_string(pixelSize));
    if (auto it = m_runs.find(m_key); it != m_runs.end()) {
        it->second.lastUsed = m_frame;
        return it->second.texture ? &it->second : nullptr;
    }
    Run run;
    run.lastUsed = m_frame;
    if (TTF_Font* font = Font(pixelSize)) {
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (surface) {
            run.texture = SDL_CreateTextureFromSurface(m_renderer, surface);
            run.width = surface->w;
            run.height = surface->h;
            SDL_FreeSurface(surface);
            if (run.texture) SDL_SetTextureBlendMode(run.texture, SDL_BLENDMODE_BLEND);
        } else {
            engine::Log::Warning(fmt::format("[Text] Could not render '{}': {}", text, TTF_GetError()));
        }
    }
    ++m_renders;
    auto [it, inserted] = m_runs.emplace(m_key, run);
    return it->second.texture ? &it->second : nullptr;
}

void TextRenderer::BuildLayout(const engine::Text& text, int pixelSize, float width, Layout& layout) {
    layout.text = text.text();
    layout.pixelSize = pixelSize;
    layout.width = width;
    layout.wrap = text.wrapping();
    layout.rich = text.richText();
    layout.pieces.clear();
    layout.lineWidths.assign(1, 0.0f);
    TTF_Font* font = Font(pixelSize);
    if (!font) return;
    const float iconSize = static_cast<float>(TTF_FontAscent(font));
    float x = 0;
    int line = 0;
    std::string spaces;  // waiting between the last word and the next
    const bool wrap = layout.wrap;

    auto place = [&](bool sprite, const std::string& word, bool hasColor, const engine::Color& color) {
        const float w = sprite ? iconSize : Measure(word, pixelSize);
        float gap = spaces.empty() ? 0.0f : Measure(spaces, pixelSize);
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
            last->width = Measure(last->text, pixelSize);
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
                layout.lineWidths.push_back(0);
                x = 0;
                spaces.clear();
                ++i;
            } else if (s[i] == ' ' || s[i] == '\t' || s[i] == '\r') {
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

void TextRenderer::DrawQuad(SDL_Texture* texture, const engine::RectFrame& frame, engine::Vec2 topLeft,
                            engine::Vec2 size, const engine::Color& color, int screenHeight) {
    const engine::Vec2 local[4] = {topLeft, topLeft + engine::Vec2(size.x, 0),
                                   topLeft + engine::Vec2(size.x, -size.y),
                                   topLeft + engine::Vec2(0, -size.y)};
    const engine::Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    engine::Vec2 screen[4];
    for (int i = 0; i < 4; ++i) {
        const engine::Vec2 p = frame.ToScreen(local[i]);
        screen[i] = {p.x, static_cast<float>(screenHeight) - p.y};
    }
    // Whole pixels keep glyphs crisp.
    const engine::Vec2 snap = engine::Vec2(std::round(screen[0].x), std::round(screen[0].y)) - screen[0];
    const SDL_Color c = ToSdl(color);
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{screen[i].x + snap.x, screen[i].y + snap.y}, c, {uv[i].x, uv[i].y}};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(m_renderer, texture, v, 4, kIndices, 6);
}

void TextRenderer::Draw(const engine::Text& text, const engine::RectFrame& frame, float canvasScale,
                        const engine::Color& color, int screenHeight) {
    if (!isOpen() || color.a <= 0 || text.text().empty() || !(canvasScale > 0)) return;
    int pixelSize = static_cast<int>(std::lround(static_cast<float>(text.fontSize()) * canvasScale));
    if (pixelSize < 1 || pixelSize > kMaxPixelSize) {
        if (!m_warnedSize)
            engine::Log::Warning(
                fmt::format("[Text] Font size {} px is outside 1..{}; clamped", pixelSize, kMaxPixelSize));
        m_warnedSize = true;
        pixelSize = pixelSize < 1 ? 1 : kMaxPixelSize;
    }
    TTF_Font* font = Font(pixelSize);
    if (!font) return;
    const engine::Rect& rect = frame.rect;
    const float widthPx = rect.width * canvasScale;

    Layout& layout = m_layouts[&text];
    if (layout.lastUsed == 0 || layout.text != text.text() || layout.pixelSize != pixelSize ||
        layout.width != widthPx || layout.wrap != text.wrapping() || layout.rich != text.richText())
        BuildLayout(text, pixelSize, widthPx, layout);
    layout.lastUsed = m_frame + 1;

    const float lineSkip = static_cast<float>(TTF_FontLineSkip(font));
    const float ascent = static_cast<float>(TTF_FontAscent(font));
    const float blockHeight = lineSkip * static_cast<float>(layout.lineWidths.size());
    const float top = (rect.height * canvasScale - blockHeight) * engine::FromTopFraction(text.alignment());
    const float across = engine::HorizontalFraction(text.alignment());
    for (const Piece& piece : layout.pieces) {
        const float lineX = (widthPx - layout.lineWidths[static_cast<size_t>(piece.line)]) * across;
        const float lineTop = top + lineSkip * static_cast<float>(piece.line);
        if (piece.sprite) {
            const SpriteSheet::Sprite* sprite = m_sprites ? m_sprites->Find(piece.text) : nullptr;
            if (!sprite) continue;
            const float iconTop = lineTop + (lineSkip - ascent) * 0.5f;
            DrawQuad(sprite->texture, frame,
                     {rect.x + (lineX + piece.x) / canvasScale, rect.y + rect.height - iconTop / canvasScale},
                     engine::Vec2(ascent / canvasScale), {1, 1, 1, color.a}, screenHeight);
            continue;
        }
        const Run* run = RenderRun(piece.text, pixelSize);
        if (!run) continue;
        engine::Color c = color;
        if (piece.hasColor) c = {piece.color.r, piece.color.g, piece.color.b, piece.color.a * color.a};
        DrawQuad(
            run->texture, frame,
            {rect.x + (lineX + piece.x) / canvasScale, rect.y + rect.height - lineTop / canvasScale},
            {static_cast<float>(run->width) / canvasScale, static_cast<float>(run->height) / canvasScale}, c,
            screenHeight);
    }
}

void TextRenderer::EndFrame() {
    ++m_frame;
    if (m_frame % 60 != 0) return;
    for (auto it = m_runs.begin(); it != m_runs.end();) {
        if (m_frame - it->second.lastUsed > kEvictAfterFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = m_runs.erase(it);
        } else {
            ++it;
        }
    }
    // Layouts are keyed by the text's address: drop the ones not drawn lately (their text may be gone).
    for (auto it = m_layouts.begin(); it != m_layouts.end();)
        it = m_frame - it->second.lastUsed > kEvictAfterFrames ? m_layouts.erase(it) : std::next(it);
}

}  // namespace App
