/*
 * Turns the PNG files of one folder into SDL textures and keeps them by name until the sheet is
 * destroyed. LoadAll fills the cache ahead of use and Find fills it on demand, both through Load.
 * Load records failing names in m_missing, so a name is logged once and Find does not go back to
 * the disk for it.
 */
#include "app/player/SpriteSheet.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <filesystem>

#include "engine/platform/Log.h"
#include "engine/ui/Image.h"

namespace App {

SpriteSheet::SpriteSheet(SDL_Renderer* renderer, std::string folder)
    : m_renderer(renderer), m_folder(std::move(folder)) {}

// The textures belong to m_renderer, so the sheet must be destroyed before that renderer is.
SpriteSheet::~SpriteSheet() {
    for (auto& [name, sprite] : m_sprites) SDL_DestroyTexture(sprite.texture);
}

int SpriteSheet::LoadAll() {
    std::error_code ec;
    std::filesystem::directory_iterator it(m_folder, ec);
    if (ec) {
        engine::Log::Warning(fmt::format("[Sprites] No sprite folder '{}': {}", m_folder, ec.message()));
        return 0;
    }
    int loaded = 0;
    for (const auto& entry : it) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".png") continue;
        const std::string name = entry.path().stem().string();
        if (m_sprites.count(name) || Load(name)) ++loaded;
    }
    return loaded;
}

const SpriteSheet::Sprite* SpriteSheet::Find(const std::string& name) {
    // Loaded sprites are looked up before m_missing, so a name that failed once but loaded in a
    // later LoadAll is still found.
    if (auto it = m_sprites.find(name); it != m_sprites.end()) return &it->second;
    if (m_missing.count(name)) return nullptr;
    if (!Load(name)) return nullptr;
    return &m_sprites.at(name);
}

bool SpriteSheet::Load(const std::string& name) {
    // Names come from scene data: never let one reach outside the folder.
    if (!engine::Image::IsValidSpriteName(name)) {
        if (m_missing.insert(name).second)
            engine::Log::Warning(
                fmt::format("[Sprites] Sprite name '{}' is not allowed; drawn as nothing", name));
        return false;
    }
    const std::string path = (std::filesystem::path(m_folder) / (name + ".png")).string();
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (!surface) {
        if (m_missing.insert(name).second)
            engine::Log::Warning(
                fmt::format("[Sprites] No sprite '{}' ({}); drawn as nothing", name, IMG_GetError()));
        return false;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    // Takes the size while the surface still exists; the texture may be null here and is checked
    // below.
    const Sprite sprite{texture, surface->w, surface->h, {texture, surface->w, surface->h}};
    SDL_FreeSurface(surface);
    if (!texture) {
        if (m_missing.insert(name).second)
            engine::Log::Warning(
                fmt::format("[Sprites] Sprite '{}' could not become a texture: {}", name, SDL_GetError()));
        return false;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Map entries do not move when the map grows, so pointers given out by Find stay good as long
    // as the sheet.
    m_sprites.emplace(name, sprite);
    return true;
}

}  // namespace App
