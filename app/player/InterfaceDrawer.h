#pragma once
// Draws the interface over the world through SDL: the shared interface mesh, with the sprite sheet's
// textures and the text renderer's runs.
#include <SDL_render.h>

#include "app/drawing/InterfaceMesh.h"

namespace App {

class SpriteSheet;
class TextRenderer;

class InterfaceDrawer {
public:
    InterfaceDrawer(SpriteSheet& sprites, TextRenderer& text);

    void Draw(SDL_Renderer* renderer, int width, int height);
    // Graphics drawn by the last Draw.
    int lastDrawnCount() const { return m_mesh.lastDrawnCount(); }

private:
    InterfaceMesh m_mesh;
};

}  // namespace App
