/*
 * Renders runs of text with SDL_ttf into white textures and gives the layout its font measures.
 * Open must succeed first: it sets the path from which Font opens each pixel size on first use.
 * Measure, Metrics and RenderRun all go through Font, and RenderRun keeps its results in m_runs.
 * EndFrame advances the frame count by which unused runs are found, so it has to be called once
 * per frame.
 */
#include "app/player/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "app/player/SpriteSheet.h"
#include "engine/platform/Log.h"

namespace App {

namespace {

SDL_Texture* AsTexture(const DrawImage& image) {
    return static_cast<SDL_Texture*>(const_cast<void*>(image.texture));
}

}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, SpriteSheet* sprites)
    : m_renderer(renderer), m_layout(*this, sprites) {}

TextRenderer::~TextRenderer() {
    for (auto& [key, run] : m_runs) SDL_DestroyTexture(AsTexture(run.image));
    for (auto& [size, font] : m_fonts) TTF_CloseFont(font);
}

std::string TextRenderer::FindFont() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A variable that is empty or names no regular file is passed over, and the search goes on.
    if (const char* env = std::getenv("CITY_FONT"); env && *env && fs::is_regular_file(env, ec)) return env;
    for (const char* known :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
          "/usr/share/fonts/dejavu/DejaVuSans.ttf", "/usr/local/share/fonts/DejaVuSans.ttf"})
        if (fs::is_regular_file(known, ec)) return known;
    // Other layouts: look through the font folders, a bounded walk.
    for (const char* root : {"/usr/share/fonts", "/usr/local/share/fonts"}) {
        int visited = 0;
        // With an error code the walk ends quietly on a folder that is absent, and the next root
        // starts with a fresh code. The bound counts entries per root.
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
    // The probe becomes the cached font of size 14. The path is set only after it opened, because
    // isOpen() takes a path as success.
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

bool TextRenderer::Metrics(int pixelSize, float& ascent, float& lineSkip) {
    TTF_Font* font = Font(pixelSize);
    if (!font) return false;
    ascent = static_cast<float>(TTF_FontAscent(font));
    lineSkip = static_cast<float>(TTF_FontLineSkip(font));
    return true;
}

const DrawImage* TextRenderer::RenderRun(const std::string& text, int pixelSize) {
    m_key.assign(text);
    // The separator keeps text and size apart: without it "A1" at size 4 and "A" at size 14 would
    // both give "A14".
    m_key.push_back('\x1f');
    m_key.append(std::to_string(pixelSize));
    if (auto it = m_runs.find(m_key); it != m_runs.end()) {
        it->second.lastUsed = m_frame;
        // A run that failed is cached with a null texture, so it is not tried or logged again
        // while it stays in use.
        return it->second.image.texture ? &it->second.image : nullptr;
    }
    Run run;
    run.lastUsed = m_frame;
    if (TTF_Font* font = Font(pixelSize)) {
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (surface) {
            SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, surface);
            run.image = {texture, surface->w, surface->h};
            SDL_FreeSurface(surface);
            if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        } else {
            engine::Log::Warning(fmt::format("[Text] Could not render '{}': {}", text, TTF_GetError()));
        }
    }
    ++m_renders;
    auto [it, inserted] = m_runs.emplace(m_key, run);
    // The pointer stays good while other runs are added, until EndFrame evicts this one.
    return it->second.image.texture ? &it->second.image : nullptr;
}

void TextRenderer::EndFrame() {
    m_layout.EndFrame();
    ++m_frame;
    // The map is walked on every 60th frame only. A run last used in frame 10 is 290 frames old at
    // frame 300 and stays; at frame 360 it is 350 old and is freed.
    if (m_frame % 60 != 0) return;
    for (auto it = m_runs.begin(); it != m_runs.end();) {
        if (m_frame - it->second.lastUsed > kEvictAfterFrames) {
            SDL_DestroyTexture(AsTexture(it->second.image));
            it = m_runs.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace App
