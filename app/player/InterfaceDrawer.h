#pragma once
// Draws the interface over the world: every enabled graphic under an enabled root canvas, bottom
// to top as the event system orders them, with its effective colour (tints and group alpha).
// Procedural polygons draw their own meshes; images are rectangles of colour or sprites, filled
// in part when asked; texts go through the TextRenderer.
#include <SDL_render.h>

#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Graphic;
class Text;
class Image;
struct RectFrame;
}  // namespace engine

namespace App {

class SpriteSheet;
class TextRenderer;

class InterfaceDrawer {
public:
    InterfaceDrawer(SpriteSheet& sprites, TextRenderer& text);

    void Draw(SDL_Renderer* renderer, int width, int height);
    // Graphics drawn by the last Draw.
    int lastDrawnCount() const { return m_drawn; }

private:
    void DrawImage(SDL_Renderer* renderer, const engine::Image& image, const engine::RectFrame& frame,
                   const engine::Color& color, int height);
    // Appends the part of the unit square that a fill shows, as a fan of (u, v) points.
    void FillPolygon(const engine::Image& image, std::vector<engine::Vec2>& out) const;
    void DrawWorldTexts(int height);

    SpriteSheet& m_sprites;
    TextRenderer& m_text;
    std::vector<engine::Graphic*> m_order;
    std::vector<engine::Text*> m_worldTexts;  // texts outside any canvas, drawn over the world
    std::vector<engine::Vec2> m_fan;
    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;
    int m_drawn = 0;
};

}  // namespace App
