#pragma once
// Draws the shared draw lists with WebGL on the page's canvas: one shader for coloured and textured
// triangles, vertices in canvas pixels, SDL's blending (straight alpha), opaque runs unblended.
#include <cstdint>
#include <vector>

#include "app/drawing/DrawList.h"
#include "engine/core/Math.h"

namespace App {

class GlRenderer {
public:
    GlRenderer() = default;
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Creates the WebGL context on the canvas; false (with a log line) when the browser has none.
    bool Open(const char* canvasSelector);
    // The drawing buffer's size in pixels.
    void SetSize(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }

    void Clear(const engine::Color& color);
    void Submit(const DrawList& list);

    // An RGBA image (rows from the top) as a texture; null when it could not be made.
    TextureHandle CreateTexture(const uint8_t* rgba, int width, int height);
    void DestroyTexture(TextureHandle texture);
    // Triangles submitted since Open, for the bench.
    uint64_t triangleCount() const { return m_triangles; }

private:
    bool BuildProgram();

    intptr_t m_context = 0;
    unsigned m_program = 0;
    unsigned m_vertexBuffer = 0;
    unsigned m_indexBuffer = 0;
    int m_screenUniform = -1;
    int m_texturedUniform = -1;
    int m_samplerUniform = -1;
    int m_width = 1, m_height = 1;
    uint64_t m_triangles = 0;
};

}  // namespace App
