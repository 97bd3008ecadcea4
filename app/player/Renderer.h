#pragma once
// The window and its renderer, or, offscreen, a software renderer drawing into an RGBA32 surface.
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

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

    // Submits a list of the shared drawing code: one SDL_RenderGeometry per command.
    static void Submit(SDL_Renderer* renderer, const DrawList& list);

    void Present();
    // Writes what was drawn since the last Present as a PNG; false with a log line on failure.
    bool SavePng(const std::string& path) const;
    // The pixel at x, y (top-left origin) as 0xRRGGBBAA; offscreen only (0 otherwise).
    uint32_t PixelAt(int x, int y) const;

private:
    Renderer() = default;
    bool MakeSurfaceRenderer(int width, int height);

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Surface* m_surface = nullptr;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace App
