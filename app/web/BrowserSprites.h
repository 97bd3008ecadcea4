#pragma once
// The interface's sprites in the browser: the PNGs of content/sprites packaged with the build,
// decoded with stb_image into WebGL textures on first use. A missing or broken one is logged once
// and drawn as nothing.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "app/drawing/SpriteSource.h"

namespace App {

class GlRenderer;

class BrowserSprites : public SpriteSource {
public:
    BrowserSprites(GlRenderer& renderer, std::string folder);
    ~BrowserSprites() override;
    BrowserSprites(const BrowserSprites&) = delete;
    BrowserSprites& operator=(const BrowserSprites&) = delete;

    const DrawImage* FindImage(const std::string& name) override;

private:
    GlRenderer& m_renderer;
    std::string m_folder;
    std::unordered_map<std::string, DrawImage> m_images;
    std::unordered_set<std::string> m_missing;  // reported once
};

}  // namespace App
