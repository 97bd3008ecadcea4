#pragma once
// The interface's sprites: one PNG per sprite under content/sprites, loaded into textures by name.
// A missing or broken sprite is logged once and drawn as nothing.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "app/drawing/SpriteSource.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace App {

class SpriteSheet : public SpriteSource {
public:
    struct Sprite {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        DrawImage image;  // the same, for the shared drawing code
    };

    SpriteSheet(SDL_Renderer* renderer, std::string folder);
    ~SpriteSheet() override;
    SpriteSheet(const SpriteSheet&) = delete;
    SpriteSheet& operator=(const SpriteSheet&) = delete;

    // Loads every PNG in the folder; returns how many loaded.
    int LoadAll();
    // The sprite of that name (loading it on first use), or null.
    const Sprite* Find(const std::string& name);
    const DrawImage* FindImage(const std::string& name) override {
        const Sprite* sprite = Find(name);
        return sprite ? &sprite->image : nullptr;
    }
    size_t loadedCount() const { return m_sprites.size(); }

private:
    bool Load(const std::string& name);

    SDL_Renderer* m_renderer;
    std::string m_folder;
    std::unordered_map<std::string, Sprite> m_sprites;
    std::unordered_set<std::string> m_missing;  // reported once
};

}  // namespace App
