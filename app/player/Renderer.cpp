#include "app/player/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>

#include <cstddef>

#include "app/drawing/DrawList.h"
#include "engine/platform/Log.h"

namespace App {

std::unique_ptr<Renderer> Renderer::CreateWindowed(const std::string& title, int width, int height) {
    std::unique_ptr<Renderer> r(new Renderer());
    r->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!r->m_window) {
        engine::Log::Error(fmt::format("[Player] Could not open a window: {}", SDL_GetError()));
        return nullptr;
    }
    // No vsync: the frame loop paces itself to the target frame rate.
    r->m_renderer = SDL_CreateRenderer(r->m_window, -1, SDL_RENDERER_ACCELERATED);
    if (!r->m_renderer) r->m_renderer = SDL_CreateRenderer(r->m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!r->m_renderer) {
        engine::Log::Error(fmt::format("[Player] Could not create a renderer: {}", SDL_GetError()));
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(r->m_renderer, SDL_BLENDMODE_BLEND);
    SDL_GetRendererOutputSize(r->m_renderer, &r->m_width, &r->m_height);
    return r;
}

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height) {
    std::unique_ptr<Renderer> r(new Renderer());
    if (!r->MakeSurfaceRenderer(width, height)) return nullptr;
    return r;
}

bool Renderer::MakeSurfaceRenderer(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        engine::Log::Error(
            fmt::format("[Player] Could not make a {}x{} surface: {}", width, height, SDL_GetError()));
        return false;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        engine::Log::Error(fmt::format("[Player] Could not create a software renderer: {}", SDL_GetError()));
        SDL_FreeSurface(surface);
        return false;
    }
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_surface) SDL_FreeSurface(m_surface);
    m_surface = surface;
    m_renderer = renderer;
    m_width = width;
    m_height = height;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    return true;
}

Renderer::~Renderer() {
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_surface) SDL_FreeSurface(m_surface);
    if (m_window) SDL_DestroyWindow(m_window);
}

bool Renderer::Resize(int width, int height) {
    if (m_window) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(m_renderer, &w, &h);
        const bool changed = w != m_width || h != m_height;
        m_width = w;
        m_height = h;
        return changed;
    }
    if (width == m_width && height == m_height) return false;
    return MakeSurfaceRenderer(width, height);
}

// The shared vertices are laid out as SDL's, so they go over as they are.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(DrawVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));

void Renderer::Submit(SDL_Renderer* renderer, const DrawList& list) {
    if (list.vertices.empty()) return;
    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(list.vertices.data());
    const int vertexCount = static_cast<int>(list.vertices.size());
    for (const DrawCommand& command : list.commands) {
        if (command.indexCount == 0) continue;
        SDL_SetRenderDrawBlendMode(renderer, command.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        auto* texture = static_cast<SDL_Texture*>(const_cast<void*>(command.texture));
        SDL_RenderGeometry(renderer, texture, vertices, vertexCount, list.indices.data() + command.firstIndex,
                           static_cast<int>(command.indexCount));
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void Renderer::Present() {
    SDL_RenderPresent(m_renderer);
}

bool Renderer::SavePng(const std::string& path) const {
    SDL_Surface* shot = m_surface;
    SDL_Surface* owned = nullptr;
    if (!shot) {
        owned = SDL_CreateRGBSurfaceWithFormat(0, m_width, m_height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!owned || SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, owned->pixels,
                                           owned->pitch) != 0) {
            engine::Log::Error(
                fmt::format("[Player] Could not read the screen for '{}': {}", path, SDL_GetError()));
            if (owned) SDL_FreeSurface(owned);
            return false;
        }
        shot = owned;
    } else {
        SDL_RenderFlush(m_renderer);
    }
    const bool ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok)
        engine::Log::Error(fmt::format("[Player] Could not write screenshot '{}': {}", path, IMG_GetError()));
    if (owned) SDL_FreeSurface(owned);
    return ok;
}

uint32_t Renderer::PixelAt(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    SDL_RenderFlush(m_renderer);
    const auto* row =
        static_cast<const uint8_t*>(m_surface->pixels) + static_cast<ptrdiff_t>(y) * m_surface->pitch;
    const uint8_t* p = row + static_cast<ptrdiff_t>(x) * 4;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace App
