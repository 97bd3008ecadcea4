/*
 * Turns a sprite name into a texture and its size. FindImage answers from two memories, the images
 * that loaded and the names that failed, so only a name not seen before reaches the file and the
 * renderer. Both memories last until destruction, which hands the textures back, so the renderer
 * must outlive this object.
 */
#include "app/web/BrowserSprites.h"

#include <fmt/format.h>

#include "app/web/GlRenderer.h"
#include "engine/platform/Log.h"
#include "engine/ui/Image.h"

#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Weverything"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WARNINGS
#include <stb/stb_image.h>
#pragma clang diagnostic pop

namespace App {

BrowserSprites::BrowserSprites(GlRenderer& renderer, std::string folder)
    : m_renderer(renderer), m_folder(std::move(folder)) {}

BrowserSprites::~BrowserSprites() {
    for (auto& [name, image] : m_images) m_renderer.DestroyTexture(image.texture);
}

const DrawImage* BrowserSprites::FindImage(const std::string& name) {
    if (auto it = m_images.find(name); it != m_images.end()) return &it->second;
    if (m_missing.count(name)) return nullptr;
    // Names come from scene data: never let one reach outside the folder.
    if (!engine::Image::IsValidSpriteName(name)) {
        m_missing.insert(name);
        engine::Log::Warning(
            fmt::format("[Sprites] Sprite name '{}' is not allowed; drawn as nothing", name));
        return nullptr;
    }
    const std::string path = m_folder + "/" + name + ".png";
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb_image expand any PNG to RGBA, the layout CreateTexture uploads;
    // channels only reports what the file itself had.
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels) {
        m_missing.insert(name);
        engine::Log::Warning(
            fmt::format("[Sprites] No sprite '{}' ({}); drawn as nothing", name, stbi_failure_reason()));
        return nullptr;
    }
    const TextureHandle texture = m_renderer.CreateTexture(pixels, width, height);
    stbi_image_free(pixels);
    if (!texture) {
        m_missing.insert(name);
        engine::Log::Warning(fmt::format("[Sprites] Sprite '{}' could not become a texture", name));
        return nullptr;
    }
    // The pointer stays good while later sprites load, since unordered_map does not move its
    // elements when it rehashes.
    return &m_images.emplace(name, DrawImage{texture, width, height}).first->second;
}

}  // namespace App
