#pragma once
// The window and its renderer, or, offscreen, a software renderer drawing into an RGBA32 surface.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;

namespace App {

class DrawList;

class Renderer {
public:
    // Null (with a log line) when neither a window nor a surface could be made.
    static std::unique_ptr<Renderer> CreateWindowed(const std::string& title, int width, int height);
    static std::unique_ptr<Renderer> CreateOffscreen(int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return m_renderer; }
    SDL_Window* window() const { return m_window; }
    bool offscreen() const { return m_window == nullptr; }
    // Drawable size in pixels (the window's may differ from its size in screen units on high-DPI).
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Re-reads the window's drawable size, or makes a new surface of the given size offscreen.
    // True when the size changed.
    bool Resize(int width, int height);

    // Submits a list of the shared drawing code, commands [first, end) only when given. A textured
    // command goes with its own vertices, texture coordinates held to 0..1 (SDL draws nothing of a
    // call in which any vertex's lie outside). On a renderer made here, plain-colour blended
    // triangles stay away from SDL's software fallback, which would make and free a surface the
    // size of each triangle's box, every frame.
    static void Submit(SDL_Renderer* renderer, const DrawList& list, size_t first = 0, size_t end = SIZE_MAX);

    // A picture of the screen's size that drawers may keep a layer in (the ground), freed with the
    // renderer; null for a renderer not made here or one that cannot draw into textures. The
    // generation moves on whenever the texture is new or drawn into (LayerDrawn), so a drawer
    // knows whether the picture is still the one it drew.
    static SDL_Texture* LayerTexture(SDL_Renderer* renderer, int width, int height, uint64_t& generation);
    // Call after drawing into the layer; returns its new generation.
    static uint64_t LayerDrawn(SDL_Renderer* renderer);
    // Blends a see-through rectangle of one colour over what is drawn, through a kept picture of
    // that colour with the alpha as its modulation: SDL's software renderer blends a picture with one
    // alpha much faster than it fills a blended rectangle (a popup's full-screen dimmer took ~4 ms).
    // False when the renderer is not one made here or the picture cannot be made.
    static bool BlendRect(SDL_Renderer* renderer, const SDL_Rect& rect, uint8_t r, uint8_t g, uint8_t b,
                          uint8_t a);

    void Present();
    // Writes what was drawn since the last Present as a PNG; false with a log line on failure.
    bool SavePng(const std::string& path) const;
    // The pixel at x, y (top-left origin) as 0xRRGGBBAA; offscreen only (0 otherwise).
    uint32_t PixelAt(int x, int y) const;

private:
    Renderer();
    bool MakeSurfaceRenderer(int width, int height);
    void DropTextures();
    static Renderer* Owning(SDL_Renderer* renderer);

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_surface = nullptr;
    int m_width = 0;
    int m_height = 0;
    SDL_Texture* m_white = nullptr;
    SDL_Texture* m_layer = nullptr;
    int m_layerWidth = 0, m_layerHeight = 0;
    uint64_t m_layerGeneration = 0;
    // Pictures of one colour for BlendRect, a few kept at once: a popup's dimmer and its panel's
    // shadow take turns every frame, and filling a screen-sized picture again costs about as much
    // as the blend.
    struct Tint {
        SDL_Texture* texture = nullptr;
        uint32_t colour = 0;
        uint64_t used = 0;
    };
    static constexpr int kTints = 4;
    Tint m_tints[kTints];
    uint64_t m_tintUses = 0;
    int m_tintWidth = 0, m_tintHeight = 0;
    std::vector<uint32_t> m_tintPixels;
};

}  // namespace App
