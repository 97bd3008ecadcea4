/*
 * Turns UTF-8 text into white textures through stb_truetype and measures it. A run goes from bytes
 * to code points, to glyph coverage summed in one bitmap, to a texture cached by text and size.
 * Measure and RenderRun step through glyphs with the same advances and kerning, so measured widths
 * match drawn ones; change both together. Until Open succeeds, Metrics returns false, widths are 0
 * and runs are null. EndFrame advances the clock by which unused runs are freed.
 */
#include "app/web/BrowserFont.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "app/web/GlRenderer.h"
#include "engine/platform/Log.h"

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma clang diagnostic pop

namespace App {

// The parsed font and its vertical metrics in font units, with descent normally negative.
// stb_truetype keeps a pointer to the file's bytes instead of copying them, so m_file must stay
// unchanged as long as this is in use.
struct BrowserFont::Info {
    stbtt_fontinfo font{};
    int ascent = 0, descent = 0, lineGap = 0;
};

BrowserFont::BrowserFont(GlRenderer& renderer) : m_renderer(renderer) {}

// Uses the renderer, which therefore has to outlive the font.
BrowserFont::~BrowserFont() {
    for (auto& [key, run] : m_runs) m_renderer.DestroyTexture(run.image.texture);
}

bool BrowserFont::Open(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    m_file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    auto info = std::make_unique<Info>();
    // An empty file never reaches stb_truetype, and a negative offset means the bytes are not a
    // font it knows.
    const int offset = m_file.empty() ? -1 : stbtt_GetFontOffsetForIndex(m_file.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info->font, m_file.data(), offset)) {
        engine::Log::Error(fmt::format("[Text] Could not open font '{}'; texts are not drawn", path));
        m_file.clear();
        return false;
    }
    stbtt_GetFontVMetrics(&info->font, &info->ascent, &info->descent, &info->lineGap);
    // Set last, so isOpen turns true only for a font that has been fully read.
    m_info = std::move(info);
    return true;
}

// Font sizes are the em in pixels, as SDL_ttf takes them.
float BrowserFont::Scale(int pixelSize) const {
    // Pixels per font unit: a font with 2048 units to the em at 16 pixels gives 16 / 2048 =
    // 0.0078125. It reads m_info unchecked, so callers test that first.
    return stbtt_ScaleForMappingEmToPixels(&m_info->font, static_cast<float>(pixelSize));
}

// Both values are rounded up to whole pixels. Descent is negative, so subtracting it adds to the
// height: at scale 1/128, ascent 1900, descent -500 and no gap give 14.84, so 15, and 18.75, so
// 19.
bool BrowserFont::Metrics(int pixelSize, float& ascent, float& lineSkip) {
    if (!m_info || pixelSize < 1) return false;
    const float scale = Scale(pixelSize);
    ascent = std::ceil(static_cast<float>(m_info->ascent) * scale);
    lineSkip = std::ceil(static_cast<float>(m_info->ascent - m_info->descent + m_info->lineGap) * scale);
    return true;
}

// Fills m_codepoints, overwriting the previous text. The lead byte's top bits tell how many bytes
// follow: none, one, two or three, and -1 for a byte that cannot start a character.
void BrowserFont::Decode(const std::string& text) {
    m_codepoints.clear();
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80           ? 0
                          : (c >> 5) == 0x6  ? 1
                          : (c >> 4) == 0xE  ? 2
                          : (c >> 3) == 0x1E ? 3
                                             : -1;
        // Also catches a character cut off by the end of the text, so the loop below never reads
        // past it.
        if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= text.size())) {
            m_codepoints.push_back(0xFFFD);  // a broken byte shows as a replacement mark
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 following bytes.
        // The bytes C3 A9 give 3, then (3 << 6) | 0x29 = 0xE9.
        uint32_t code = extra == 0 ? c : c & (0x3Fu >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            ok = ok && (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3Fu);
        }
        m_codepoints.push_back(ok ? code : 0xFFFD);
        // After a bad sequence only the lead byte is skipped, so what follows is not lost: C3 41
        // gives a replacement mark and then "A".
        i += ok ? static_cast<size_t>(extra) + 1 : 1;
    }
}

float BrowserFont::Measure(const std::string& text, int pixelSize) {
    if (!m_info || text.empty()) return 0;
    Decode(text);
    const float scale = Scale(pixelSize);
    float x = 0;
    for (size_t i = 0; i < m_codepoints.size(); ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&m_info->font, static_cast<int>(m_codepoints[i]), &advance, &bearing);
        // Whole-pixel advances, as a hinted font gives them.
        x += std::round(static_cast<float>(advance) * scale);
        // Kerning is not rounded, so the position can become fractional between glyphs.
        if (i + 1 < m_codepoints.size())
            x += static_cast<float>(stbtt_GetCodepointKernAdvance(&m_info->font,
                                                                  static_cast<int>(m_codepoints[i]),
                                                                  static_cast<int>(m_codepoints[i + 1]))) *
                 scale;
    }
    return x;
}

// Returns the cached picture of the text, rendering it on first use, or null when there is none.
// The pointer holds while the run is cached: the map does not move its elements as it grows, but
// EndFrame may erase them.
const DrawImage* BrowserFont::RenderRun(const std::string& text, int pixelSize) {
    m_key.assign(text);
    // The separator keeps text and size apart; without it "A1" at size 2 and "A" at size 12 would
    // share a key.
    m_key.push_back('\x1f');
    m_key.append(std::to_string(pixelSize));
    if (auto it = m_runs.find(m_key); it != m_runs.end()) {
        it->second.lastUsed = m_frame;
        // A run that produced no texture is remembered too, so it is not tried again every frame.
        return it->second.image.texture ? &it->second.image : nullptr;
    }
    Run run;
    run.lastUsed = m_frame;
    float ascent = 0, lineSkip = 0;
    if (m_info && Metrics(pixelSize, ascent, lineSkip)) {
        const float scale = Scale(pixelSize);
        // Two extra columns leave room for ink that reaches past the last advance. Measure fills
        // m_codepoints itself; the bitmap loop below relies on the Decode that follows.
        const int width = std::max(1, static_cast<int>(std::ceil(Measure(text, pixelSize))) + 2);
        const int height = std::max(
            1, static_cast<int>(std::ceil(static_cast<float>(m_info->ascent - m_info->descent) * scale)));
        std::vector<uint8_t> coverage(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        Decode(text);
        float x = 0;
        const int baseline = static_cast<int>(ascent);
        for (size_t i = 0; i < m_codepoints.size(); ++i) {
            const int code = static_cast<int>(m_codepoints[i]);
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            // The glyph is rasterised at the fraction of its position and placed at the whole
            // part: at x = 10.4 it is shifted by 0.4 and starts from column 10.
            const float shift = x - std::floor(x);
            stbtt_GetCodepointBitmapBoxSubpixel(&m_info->font, code, scale, scale, shift, 0, &x0, &y0, &x1,
                                                &y1);
            const int left = static_cast<int>(std::floor(x)) + x0;
            // y0 counts down from the baseline, so it is negative for ink above it: baseline 15
            // and y0 = -11 put the top at row 4.
            const int top = baseline + y0;
            const int w = x1 - x0, h = y1 - y0;
            // Glyphs are rendered into a scratch box, then added into the run (neighbours may overlap).
            if (w > 0 && h > 0) {
                m_pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
                stbtt_MakeCodepointBitmapSubpixel(&m_info->font, m_pixels.data(), w, h, w, scale, scale,
                                                  shift, 0, code);
                for (int row = 0; row < h; ++row) {
                    const int py = top + row;
                    if (py < 0 || py >= height) continue;
                    for (int col = 0; col < w; ++col) {
                        const int px = left + col;
                        if (px < 0 || px >= width) continue;
                        uint8_t& out = coverage[static_cast<size_t>(py) * static_cast<size_t>(width) +
                                                static_cast<size_t>(px)];
                        // The sum stops at 255 where glyphs overlap, as 200 + 100 would otherwise
                        // wrap to 44.
                        out = static_cast<uint8_t>(
                            std::min(255, out + m_pixels[static_cast<size_t>(row) * static_cast<size_t>(w) +
                                                         static_cast<size_t>(col)]));
                    }
                }
            }
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&m_info->font, code, &advance, &bearing);
            x += std::round(static_cast<float>(advance) * scale);
            if (i + 1 < m_codepoints.size())
                x += static_cast<float>(stbtt_GetCodepointKernAdvance(
                         &m_info->font, code, static_cast<int>(m_codepoints[i + 1]))) *
                     scale;
        }
        std::vector<uint8_t> rgba(coverage.size() * 4);
        for (size_t i = 0; i < coverage.size(); ++i) {
            // Coverage goes into alpha alone; the colour stays white so that tinting gives the
            // exact text colour.
            rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
            rgba[i * 4 + 3] = coverage[i];
        }
        run.image = {m_renderer.CreateTexture(rgba.data(), width, height), width, height};
    }
    ++m_renders;
    auto [it, inserted] = m_runs.emplace(m_key, run);
    return it->second.image.texture ? &it->second.image : nullptr;
}

// Looks for old runs on every 60th frame only, so one lives somewhat longer than
// kEvictAfterFrames: last used at frame 100, it stays at 360 (260 frames old) and goes at 420
// (320).
void BrowserFont::EndFrame() {
    ++m_frame;
    if (m_frame % 60 != 0) return;
    for (auto it = m_runs.begin(); it != m_runs.end();) {
        if (m_frame - it->second.lastUsed > kEvictAfterFrames) {
            m_renderer.DestroyTexture(it->second.image.texture);
            it = m_runs.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace App
