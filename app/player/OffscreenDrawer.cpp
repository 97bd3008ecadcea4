/*
 * Sets up the drawing objects on an offscreen renderer and draws a frame in two halves, world
 * first and interface over it. Create builds each object after those it is given, and the
 * destructor takes them down in reverse. SDL is started, and later quit, only when its events
 * subsystem was not already running.
 */
#include "app/player/OffscreenDrawer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fmt/format.h>

#include <filesystem>

#include "app/player/InterfaceDrawer.h"
#include "app/player/Renderer.h"
#include "app/player/SpriteSheet.h"
#include "app/player/TextRenderer.h"
#include "app/player/WorldDrawer.h"
#include "engine/platform/Log.h"

namespace App {

std::unique_ptr<OffscreenDrawer> OffscreenDrawer::Create(int width, int height,
                                                         const std::string& contentDir) {
    std::unique_ptr<OffscreenDrawer> d(new OffscreenDrawer());
    if (!SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_Init(SDL_INIT_EVENTS) != 0) {
            engine::Log::Error(fmt::format("[Player] SDL did not start: {}", SDL_GetError()));
            return nullptr;
        }
        d->m_startedSdl = true;
        IMG_Init(IMG_INIT_PNG);
    }
    d->m_width = width;
    d->m_height = height;
    d->m_renderer = Renderer::CreateOffscreen(width, height);
    // Returning destroys d, whose destructor also quits SDL if it was started above.
    if (!d->m_renderer) return nullptr;
    d->m_sprites = std::make_unique<SpriteSheet>(d->m_renderer->sdl(),
                                                 (std::filesystem::path(contentDir) / "sprites").string());
    d->m_sprites->LoadAll();
    d->m_text = std::make_unique<TextRenderer>(d->m_renderer->sdl(), d->m_sprites.get());
    d->m_text->Open(TextRenderer::FindFont());
    d->m_world = std::make_unique<WorldDrawer>();
    d->m_interface = std::make_unique<InterfaceDrawer>(*d->m_sprites, *d->m_text);
    return d;
}

OffscreenDrawer::~OffscreenDrawer() {
    // SDL objects go before SDL itself.
    m_interface.reset();
    m_world.reset();
    m_text.reset();
    m_sprites.reset();
    m_renderer.reset();
    if (m_startedSdl) {
        // Font support is not started in Create itself, so it is quit only if something has
        // initialised it.
        if (TTF_WasInit()) TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
}

int64_t OffscreenDrawer::groundRedraws() const {
    return m_world->groundRedraws();
}

int64_t OffscreenDrawer::groundPartialRedraws() const {
    return m_world->groundPartialRedraws();
}

void OffscreenDrawer::DrawWorld() {
    m_world->Draw(m_renderer->sdl(), m_width, m_height);
    // SDL queues render commands; without the flush, the world's drawing cost could fall into the
    // interface's timing.
    SDL_RenderFlush(m_renderer->sdl());
}

void OffscreenDrawer::DrawInterface() {
    m_interface->Draw(m_renderer->sdl(), m_width, m_height);
    // Ends the text cache's frame once the interface has used its runs; DrawWorld alone does not
    // end it.
    m_text->EndFrame();
    SDL_RenderFlush(m_renderer->sdl());
}

void OffscreenDrawer::Present() {
    m_renderer->Present();
}

}  // namespace App
