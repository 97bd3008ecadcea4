#include "app/player/WorldDrawer.h"

#include <cstring>

#include "app/player/Renderer.h"

namespace App {

namespace {

template <class T>
bool SameBytes(const T* a, const T* b, size_t count) {
    return count == 0 || std::memcmp(a, b, count * sizeof(T)) == 0;
}

size_t GroundIndexCount(const DrawList& list, size_t commands) {
    return commands == 0 ? 0
                         : list.commands[commands - 1].firstIndex + list.commands[commands - 1].indexCount;
}

}  // namespace

bool WorldDrawer::GroundUnchanged(const DrawList& list, const DrawColor& clear) const {
    const size_t commands = m_mesh.groundCommandCount();
    const size_t vertices = m_mesh.groundVertexCount();
    const size_t indices = GroundIndexCount(list, commands);
    if (std::memcmp(&clear, &m_groundClear, sizeof clear) != 0 || commands != m_groundCommands.size() ||
        vertices != m_groundVertices.size() || indices != m_groundIndices.size())
        return false;
    for (size_t i = 0; i < commands; ++i) {
        const DrawCommand& a = list.commands[i];
        const DrawCommand& b = m_groundCommands[i];
        if (a.texture != b.texture || a.blend != b.blend || a.firstIndex != b.firstIndex ||
            a.indexCount != b.indexCount)
            return false;
    }
    return SameBytes(list.vertices.data(), m_groundVertices.data(), vertices) &&
           SameBytes(list.indices.data(), m_groundIndices.data(), indices);
}

void WorldDrawer::KeepGround(const DrawList& list, const DrawColor& clear) {
    const size_t commands = m_mesh.groundCommandCount();
    m_groundClear = clear;
    m_groundCommands.assign(list.commands.begin(),
                            list.commands.begin() + static_cast<std::ptrdiff_t>(commands));
    m_groundVertices.assign(list.vertices.begin(),
                            list.vertices.begin() + static_cast<std::ptrdiff_t>(m_mesh.groundVertexCount()));
    m_groundIndices.assign(
        list.indices.begin(),
        list.indices.begin() + static_cast<std::ptrdiff_t>(GroundIndexCount(list, commands)));
}

void WorldDrawer::Draw(SDL_Renderer* renderer, int width, int height) {
    const DrawList& list = m_mesh.Build(width, height);
    const DrawColor clear = ToDrawColor(m_mesh.clearColor());
    const size_t ground = m_mesh.groundCommandCount();
    uint64_t generation = 0;
    SDL_Texture* layer = ground > 0 ? Renderer::LayerTexture(renderer, width, height, generation) : nullptr;
    if (layer && (generation != m_layerGeneration || width != m_layerWidth || height != m_layerHeight ||
                  !GroundUnchanged(list, clear))) {
        SDL_Texture* target = SDL_GetRenderTarget(renderer);
        if (SDL_SetRenderTarget(renderer, layer) == 0) {
            SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
            SDL_RenderClear(renderer);
            Renderer::Submit(renderer, list, 0, ground);
            SDL_SetRenderTarget(renderer, target);
            KeepGround(list, clear);
            m_layerGeneration = Renderer::LayerDrawn(renderer);
            m_layerWidth = width;
            m_layerHeight = height;
            ++m_groundRedraws;
        } else {
            layer = nullptr;  // this renderer cannot draw into a texture: draw everything each frame
        }
    }
    if (layer) {
        SDL_RenderCopy(renderer, layer, nullptr, nullptr);
        Renderer::Submit(renderer, list, ground);
        return;
    }
    SDL_SetRenderDrawColor(renderer, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(renderer);
    Renderer::Submit(renderer, list);
}

}  // namespace App
