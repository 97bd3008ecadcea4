#include "app/player/WorldDrawer.h"

#include "app/player/Renderer.h"

namespace App {

void WorldDrawer::Draw(SDL_Renderer* renderer, int width, int height) {
    const DrawList& list = m_mesh.Build(width, height);
    const DrawColor clear = ToDrawColor(m_mesh.clearColor());
    SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer);
    Renderer::Submit(renderer, list);
}

}  // namespace App
