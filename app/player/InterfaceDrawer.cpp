/*
 * Rebuilds the shared interface mesh for the given size on each Draw and submits it with alpha
 * blending, over what the renderer already holds.
 */
#include "app/player/InterfaceDrawer.h"

#include "app/player/Renderer.h"
#include "app/player/SpriteSheet.h"
#include "app/player/TextRenderer.h"

namespace App {

InterfaceDrawer::InterfaceDrawer(SpriteSheet& sprites, TextRenderer& text) : m_mesh(sprites, text.layout()) {}

void InterfaceDrawer::Draw(SDL_Renderer* renderer, int width, int height) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    Renderer::Submit(renderer, m_mesh.Build(width, height));
}

}  // namespace App
