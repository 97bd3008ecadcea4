#include "app/drawing/InterfaceMesh.h"

#include <algorithm>
#include <cmath>

#include "app/drawing/SpriteSource.h"
#include "app/drawing/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/world/Camera.h"
#include "modules/procedural_polygons/ProceduralPolygon.h"

namespace App {

namespace {

using engine::Vec2;

constexpr float kPi = 3.14159265f;

// Where a ray from c (inside or on the unit square) at angle a leaves the square.
Vec2 ExitPoint(Vec2 c, float a) {
    const Vec2 d(std::cos(a), std::sin(a));
    float t = 1e30f;
    if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    return c + d * t;
}

}  // namespace

InterfaceMesh::InterfaceMesh(SpriteSource& sprites, TextLayout& text) : m_sprites(sprites), m_text(text) {}

const DrawList& InterfaceMesh::Build(int width, int height) {
    m_drawn = 0;
    m_list.Clear();
    engine::LayoutRebuilder::RebuildPending();
    m_order.clear();
    m_worldTexts.clear();
    for (engine::Graphic* g : engine::Graphic::allGraphics()) {
        if (!g->isActiveAndEnabled()) continue;
        const engine::RectTransform* rt = g->rectTransform();
        const engine::Canvas* root = rt ? rt->rootCanvas() : nullptr;
        if (!root) {
            // Texts floating in the world (messages over the city) follow their point on screen.
            if (auto* text = dynamic_cast<engine::Text*>(g)) m_worldTexts.push_back(text);
            continue;
        }
        if (!root->isActiveAndEnabled()) continue;
        m_order.push_back(g);
    }
    AddWorldTexts(height);
    // A stable sort without stable_sort's buffer, which it would allocate every frame: ties keep
    // the order of allGraphics.
    m_sorted.clear();
    for (size_t i = 0; i < m_order.size(); ++i) m_sorted.push_back({m_order[i], static_cast<uint32_t>(i)});
    std::sort(m_sorted.begin(), m_sorted.end(), [](const Ranked& a, const Ranked& b) {
        if (engine::EventSystem::IsDrawnAbove(*b.graphic, *a.graphic)) return true;
        if (engine::EventSystem::IsDrawnAbove(*a.graphic, *b.graphic)) return false;
        return a.index < b.index;
    });
    for (size_t i = 0; i < m_sorted.size(); ++i) m_order[i] = m_sorted[i].graphic;
    for (engine::Graphic* g : m_order) {
        const engine::Color color = g->effectiveColor();
        if (color.a <= 0) continue;
        engine::RectTransform& rt = *g->rectTransform();
        const engine::RectFrame frame = rt.ComputeFrame();
        if (!frame.onCanvas) continue;
        const float scale = rt.rootCanvas()->scaleFactor();

        if (auto* polygon = dynamic_cast<Brisk::ProceduralPolygons::ProceduralPolygon*>(g)) {
            // The polygon keeps its own size and pivot: follow the rect so the mesh fills it.
            const Vec2 size(frame.rect.width, frame.rect.height);
            if (polygon->rectSize() != size) polygon->SetRectSize(size);
            if (polygon->pivot() != rt.pivot()) polygon->SetPivot(rt.pivot());
            const auto& mesh = polygon->UpdateGeometry();
            if (mesh.vertexCount() == 0 || mesh.indices().empty()) continue;
            const DrawImage* sprite =
                polygon->texture().empty() ? nullptr : m_sprites.FindImage(polygon->texture());
            m_list.SetState(sprite ? sprite->texture : nullptr, true);
            const int base = static_cast<int>(m_list.vertices.size());
            for (const auto& v : mesh.vertices()) {
                const Vec2 p = frame.ToScreen(v.position);
                const DrawColor c = ToDrawColor({v.color.r / 255.0f * color.r, v.color.g / 255.0f * color.g,
                                                 v.color.b / 255.0f * color.b, v.color.a / 255.0f * color.a});
                m_list.vertices.push_back(
                    {p.x, static_cast<float>(height) - p.y, c.r, c.g, c.b, c.a, v.uv0.x, 1.0f - v.uv0.y});
            }
            for (const auto index : mesh.indices()) m_list.indices.push_back(base + static_cast<int>(index));
            m_list.Close();
        } else if (auto* text = dynamic_cast<engine::Text*>(g)) {
            m_text.Draw(*text, frame, scale, color, height, m_list);
        } else if (auto* image = dynamic_cast<engine::Image*>(g)) {
            AddImage(*image, frame, color, height);
        } else {
            continue;  // a graphic kind this player does not know how to draw
        }
        ++m_drawn;
    }
    (void)width;
    return m_list;
}

void InterfaceMesh::AddWorldTexts(int height) {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return;
    // World texts are authored in the reference resolution's units, like the HUD.
    const float scale = static_cast<float>(height) / 1920.0f;
    for (engine::Text* text : m_worldTexts) {
        const engine::Color color = text->effectiveColor();
        if (color.a <= 0) continue;
        const engine::Vec3 screen = camera->WorldToScreenPoint(text->transform().position());
        if (screen.z < 0) continue;  // behind the camera
        const engine::RectTransform* rt = text->rectTransform();
        const Vec2 size = rt && rt->sizeDelta().x > 0 ? rt->sizeDelta() : Vec2(400, 100);
        engine::RectFrame frame;
        frame.origin = Vec2(screen.x, screen.y);
        frame.axisX = Vec2(scale, 0);
        frame.axisY = Vec2(0, scale);
        frame.rect = {-size.x / 2, -size.y / 2, size.x, size.y};
        frame.onCanvas = true;
        m_text.Draw(*text, frame, scale, color, height, m_list);
        ++m_drawn;
    }
}

void InterfaceMesh::FillPolygon(const engine::Image& image, std::vector<Vec2>& out) {
    const float amount = image.fillAmount();
    const int origin = image.fillOrigin();
    const bool clockwise = image.fillClockwise();
    out.clear();
    if (image.type() != engine::Image::Type::Filled || amount >= 1.0f) {
        out.insert(out.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        return;
    }
    if (amount <= 0) return;
    using Method = engine::Image::FillMethod;
    switch (image.fillMethod()) {
        case Method::Horizontal: {
            const float a = origin == 1 ? 1 - amount : 0, b = origin == 1 ? 1 : amount;
            out.insert(out.end(), {{a, 0}, {a, 1}, {b, 1}, {b, 0}});
            return;
        }
        case Method::Vertical: {
            const float a = origin == 1 ? 1 - amount : 0, b = origin == 1 ? 1 : amount;
            out.insert(out.end(), {{0, a}, {0, b}, {1, b}, {1, a}});
            return;
        }
        default:
            break;
    }
    // Radial fills sweep from a start direction about a centre: the square's middle (360), an
    // edge's middle (180) or a corner (90). Angles are counter-clockwise from +u.
    Vec2 centre(0.5f);
    float start = 0, range = 2 * kPi;
    const int o = ((origin % 4) + 4) % 4;
    if (image.fillMethod() == Method::Radial360) {
        static constexpr float kStarts[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
        start = kStarts[o];
    } else if (image.fillMethod() == Method::Radial180) {
        static constexpr Vec2 kCentres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static constexpr float kStarts[4] = {kPi, kPi / 2, 0, -kPi / 2};
        centre = kCentres[o];
        start = kStarts[o];
        range = kPi;
    } else {
        static constexpr Vec2 kCentres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static constexpr float kStarts[4] = {kPi / 2, 0, -kPi / 2, kPi};
        centre = kCentres[o];
        start = kStarts[o];
        range = kPi / 2;
    }
    // Counter-clockwise fills start from the other end of the range.
    if (!clockwise) start -= range;
    const float sweep = range * amount;
    const float from = clockwise ? start - sweep : start;
    const float to = clockwise ? start : start + sweep;
    out.push_back(centre);
    out.push_back(ExitPoint(centre, from));
    // The boundary bends only at the square's corners, so those are the only points in between.
    const Vec2 corners[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
    float angles[4];
    int n = 0;
    for (const Vec2& c : corners) {
        const Vec2 d = c - centre;
        if (glm::length(d) < 1e-6f) continue;
        float a = std::atan2(d.y, d.x);
        while (a < from) a += 2 * kPi;
        while (a - 2 * kPi >= from) a -= 2 * kPi;
        if (a > from && a < to) angles[n++] = a;
    }
    // At most four: an insertion sort (std::sort on this array trips GCC's bounds warning at -O3).
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && angles[j] < angles[j - 1]; --j) std::swap(angles[j], angles[j - 1]);
    for (int i = 0; i < n; ++i) out.push_back(ExitPoint(centre, angles[i]));
    out.push_back(ExitPoint(centre, to));
}

void InterfaceMesh::AddImage(const engine::Image& image, const engine::RectFrame& frame,
                             const engine::Color& color, int height) {
    const DrawImage* sprite = image.sprite().empty() ? nullptr : m_sprites.FindImage(image.sprite());
    // A picture that is missing shows nothing rather than a block of its tint.
    if (!image.sprite().empty() && !sprite) return;
    FillPolygon(image, m_fan);
    if (m_fan.size() < 3) return;
    // The part of the rect the picture covers: all of it, or centred at the sprite's aspect.
    engine::Rect area = frame.rect;
    if (sprite && image.preserveAspect() && sprite->height > 0 && area.height > 0) {
        const float spriteAspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
        const float rectAspect = area.width / area.height;
        if (rectAspect > spriteAspect) {
            const float w = area.height * spriteAspect;
            area.x += (area.width - w) * 0.5f;
            area.width = w;
        } else {
            const float h = area.width / spriteAspect;
            area.y += (area.height - h) * 0.5f;
            area.height = h;
        }
    }
    const DrawColor c = ToDrawColor(color);
    m_list.SetState(sprite ? sprite->texture : nullptr, true);
    const int base = static_cast<int>(m_list.vertices.size());
    for (const Vec2& uv : m_fan) {
        const Vec2 p = frame.ToScreen({area.x + uv.x * area.width, area.y + uv.y * area.height});
        m_list.vertices.push_back(
            {p.x, static_cast<float>(height) - p.y, c.r, c.g, c.b, c.a, uv.x, 1.0f - uv.y});
    }
    for (int i = 1; i + 1 < static_cast<int>(m_fan.size()); ++i)
        for (int k : {base, base + i, base + i + 1}) m_list.indices.push_back(k);
    m_list.Close();
}

}  // namespace App
