#pragma once
// The interface over the world, as triangles for any front-end: every enabled graphic under an
// enabled root canvas, bottom to top as the event system orders them, with its effective colour
// (tints and group alpha). Procedural polygons give their own meshes; images are rectangles of
// colour or sprites, filled in part when asked; texts go through the shared text layout. Texts
// outside any canvas float in the world at their point on screen.
#include <cstdint>
#include <vector>

#include "app/drawing/DrawList.h"
#include "engine/core/Math.h"

namespace engine {
class Graphic;
class Text;
class Image;
struct RectFrame;
}  // namespace engine

namespace App {

class SpriteSource;
class TextLayout;

class InterfaceMesh {
public:
    InterfaceMesh(SpriteSource& sprites, TextLayout& text);

    // Lists what a width x height screen shows now; valid until the next Build.
    const DrawList& Build(int width, int height);
    const DrawList& list() const { return m_list; }
    // Graphics listed by the last Build.
    int lastDrawnCount() const { return m_drawn; }

    // Appends the part of the unit square that an image's fill shows, as a fan of (u, v) points.
    static void FillPolygon(const engine::Image& image, std::vector<engine::Vec2>& out);

private:
    void AddImage(const engine::Image& image, const engine::RectFrame& frame, const engine::Color& color,
                  int height);
    void AddWorldTexts(int height);

    SpriteSource& m_sprites;
    TextLayout& m_text;
    struct Ranked {
        engine::Graphic* graphic;
        uint32_t index;
    };
    std::vector<engine::Graphic*> m_order;
    std::vector<Ranked> m_sorted;
    std::vector<engine::Text*> m_worldTexts;  // texts outside any canvas, drawn over the world
    std::vector<engine::Vec2> m_fan;
    DrawList m_list;
    int m_drawn = 0;
};

}  // namespace App
