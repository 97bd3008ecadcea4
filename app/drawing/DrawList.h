#pragma once
// Triangles ready for a front-end to submit: vertices in screen pixels (top-left origin) with 8-bit
// colours and texture coordinates, indices, and commands that say which texture and blending each
// run of indices uses. The desktop hands them to SDL_RenderGeometry, the browser to WebGL.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace App {

// Laid out like SDL_Vertex, so the desktop submits the array as it is.
struct DrawVertex {
    float x = 0, y = 0;
    uint8_t r = 0, g = 0, b = 0, a = 0;
    float u = 0, v = 0;
};

struct DrawColor {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

// A front-end's texture (an SDL_Texture, a WebGL texture id); null draws plain colour.
using TextureHandle = const void*;

struct DrawCommand {
    TextureHandle texture = nullptr;
    bool blend = true;  // false: opaque, drawn without blending
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

// A picture the front-end has loaded: a sprite or a rendered run of text.
struct DrawImage {
    TextureHandle texture = nullptr;
    int width = 0;
    int height = 0;
};

// Channels clamped to 0..1 and rounded to bytes.
DrawColor ToDrawColor(const engine::Color& c);

class DrawList {
public:
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;
    std::vector<DrawCommand> commands;

    void Clear();
    // Indices added from now on use this texture and blending; runs with equal state merge.
    void SetState(TextureHandle texture, bool blend);
    // The same, but always in a new command: a boundary between commands a front-end relies on.
    void StartCommand(TextureHandle texture, bool blend);
    // Appends indices (relative to firstVertex) to the current command.
    void AddIndices(const int* relative, int count, int firstVertex);
    // Closes the current command's count after indices were pushed directly.
    void Close();
    size_t triangleCount() const { return indices.size() / 3; }
};

}  // namespace App
