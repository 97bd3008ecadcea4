/*
 * Paints the world as 2D triangles that carry no depth, so what hides what comes from the order of
 * drawing. Build sets the view and lighting first, because the rest reads them; then shapes, lines
 * and particles are projected into shared staging buffers as items, each opened by BeginItem and
 * closed by EndItem. Emit sorts the items and copies them into the list. m_world and m_projected
 * are scratch space refilled for each primitive or line, and m_currentDepth has to be set before
 * geometry is added, since the fog in Finish depends on it.
 */
#include "app/drawing/WorldMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/Camera.h"
#include "engine/world/Light.h"
#include "engine/world/LineRenderer.h"
#include "engine/world/MeshShape.h"
#include "engine/world/ParticleEmitter.h"
#include "engine/world/RenderSettings.h"

namespace App {

namespace {

using engine::Color;
using engine::PrimitiveKind;
using engine::Vec2;
using engine::Vec3;

// Faces as corner lists, in the corner order MeshPrimitive::Corners writes.
constexpr int kBoxFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
constexpr int kPrismQuads[3][4] = {{0, 1, 4, 3}, {0, 3, 5, 2}, {1, 2, 5, 4}};
constexpr int kPrismEnds[2][3] = {{0, 2, 1}, {3, 4, 5}};
constexpr int kPyramidBase[4] = {0, 1, 3, 2};
constexpr int kPyramidSides[4][3] = {{0, 2, 4}, {2, 3, 4}, {3, 1, 4}, {1, 0, 4}};
constexpr int kQuad[4] = {0, 1, 3, 2};

float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// No perspective: x and y are pixels with y down, z is the distance along the view. With a width
// of 800 and a half width of 10, local x 5 gives u = 0.75 and 600 px; a point at the upper edge
// gives v = 1 and y = 0.
Vec3 WorldMesh::View::Project(const Vec3& world) const {
    const Vec3 local = inverseRotation * (world - position);
    const float u = (local.x / half.x + 1.0f) * 0.5f;
    const float v = (local.y / half.y + 1.0f) * 0.5f;
    return {u * width, (1.0f - v) * height, local.z};
}

// Uses the first live light and no other. With no light, or a direction of zero or non-finite
// length, it returns before lit is set, and Shade then leaves colours as they are, without the
// ambient.
WorldMesh::Lighting WorldMesh::CurrentLighting() {
    Lighting lighting;
    lighting.ambient = engine::RenderSettings::ambientLight();
    const auto& lights = engine::Light::live();
    if (lights.empty()) return lighting;
    const engine::Light& light = *lights.front();
    const Vec3 direction = light.direction();
    const float length = glm::length(direction);
    if (!(length > 0) || !std::isfinite(length)) return lighting;
    lighting.towardsLight = -direction / length;
    const Color& c = light.color();
    const float i = light.intensity();
    lighting.light = {c.r * i, c.g * i, c.b * i, 1};
    lighting.lit = true;
    return lighting;
}

Color WorldMesh::Shade(const Color& base, const Vec3& normal, const Lighting& lighting) {
    if (!lighting.lit) return base;
    // With ambient 0.3 and light 0.8, a face square to the light sums to 1.1 and is capped at 1,
    // one at 60 degrees gets 0.3 + 0.4 = 0.7, and one turned away keeps 0.3.
    const float diffuse = std::max(0.0f, glm::dot(normal, lighting.towardsLight));
    return {base.r * std::min(1.0f, lighting.ambient.r + lighting.light.r * diffuse),
            base.g * std::min(1.0f, lighting.ambient.g + lighting.light.g * diffuse),
            base.b * std::min(1.0f, lighting.ambient.b + lighting.light.b * diffuse), base.a};
}

const DrawList& WorldMesh::Build(int width, int height) {
    m_counts = {};
    m_list.Clear();
    m_groundCommands = 0;
    m_groundVertices = 0;
    m_groundSpans.clear();
    const engine::Camera* camera = engine::Camera::main();
    m_clear = camera ? camera->backgroundColor() : engine::RenderSettings::backgroundColor();
    // The counts, list and ground data are already cleared, so this returns an empty list with the
    // clear colour still set.
    if (!camera || width <= 0 || height <= 0) return m_list;

    const engine::Transform& t = camera->transform();
    m_view.position = t.position();
    m_view.inverseRotation = glm::conjugate(t.rotation());
    m_view.forward = t.forward();
    m_view.width = static_cast<float>(width);
    m_view.height = static_cast<float>(height);
    const float size = camera->orthographicSize();
    // The orthographic size is half the view's height: 800 x 400 at size 5 shows 20 x 10 units, at
    // 40 pixels per unit.
    m_view.half = {size * m_view.width / m_view.height, size};
    m_view.nearPlane = camera->nearClipPlane();
    m_view.farPlane = camera->farClipPlane();
    m_view.pixelsPerUnit = m_view.height / (2.0f * size);
    m_lighting = CurrentLighting();

    m_stageVertices.clear();
    m_stageIndices.clear();
    m_items.clear();
    ++m_build;
    // Shapes gone (or off screen) a while are forgotten; one seen again counts as new.
    constexpr uint32_t kForgetAfter = 600;
    if (m_build % kForgetAfter == 0)
        std::erase_if(m_motion,
                      [&](const auto& entry) { return m_build - entry.second.seenAt > kForgetAfter; });
    // Within a layer, items with equal keys keep the order they were added, so shapes come before
    // lines and lines before particles.
    for (const engine::MeshShape* shape : engine::MeshShape::live()) AddShape(*shape);
    for (const engine::LineRenderer* line : engine::LineRenderer::live()) AddLine(*line);
    AddParticles();
    Emit();
    return m_list;
}

// Marks where the item starts in the staging buffers; all that is staged until EndItem belongs to
// it. There is one m_current, so items cannot nest.
void WorldMesh::BeginItem(float key, Layer layer) {
    m_current = {};
    m_current.key = key;
    m_current.layer = layer;
    m_current.order = static_cast<uint32_t>(m_items.size());
    m_current.firstVertex = static_cast<uint32_t>(m_stageVertices.size());
    m_current.firstIndex = static_cast<uint32_t>(m_stageIndices.size());
}

void WorldMesh::EndItem() {
    m_current.vertexCount = static_cast<uint32_t>(m_stageVertices.size()) - m_current.firstVertex;
    m_current.opaque = true;
    for (uint32_t v = 0; v < m_current.vertexCount; ++v)
        m_current.opaque = m_current.opaque && m_stageVertices[m_current.firstVertex + v].a == 255;
    m_current.indexCount = static_cast<uint32_t>(m_stageIndices.size()) - m_current.firstIndex;
    if (m_current.indexCount > 0) m_items.push_back(m_current);
}

DrawColor WorldMesh::Finish(Color color, float depth) const {
    if (engine::RenderSettings::fog()) {
        const float start = engine::RenderSettings::fogStartDistance();
        const float end = engine::RenderSettings::fogEndDistance();
        // Fog from 50 to 150 gives 0.5 at depth 100. An end not beyond the start gives no fog
        // rather than a division by zero.
        const float f = end > start ? Clamp01((depth - start) / (end - start)) : 0.0f;
        const Color& fog = engine::RenderSettings::fogColor();
        color = {color.r + (fog.r - color.r) * f, color.g + (fog.g - color.g) * f,
                 color.b + (fog.b - color.b) * f, color.a};
    }
    return ToDrawColor(color);
}

bool WorldMesh::OutOfView(const engine::Bounds& bounds) const {
    // The camera is orthographic, so the box's corners on screen hold everything inside it.
    // A little margin covers the other way the drawing takes a corner through the transform.
    const Vec3 extents = bounds.extents * 1.01f + Vec3(0.01f);
    Vec2 lo(1e30f), hi(-1e30f);
    float nearest = 1e30f, farthest = -1e30f;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner =
            bounds.center + Vec3(i & 1 ? extents.x : -extents.x, i & 2 ? extents.y : -extents.y,
                                 i & 4 ? extents.z : -extents.z);
        const Vec3 p = m_view.Project(corner);
        lo = glm::min(lo, Vec2(p));
        hi = glm::max(hi, Vec2(p));
        nearest = std::min(nearest, p.z);
        farthest = std::max(farthest, p.z);
    }
    // Errs towards keeping: the box goes when it lies wholly beyond one edge or plane.
    return hi.x < 0 || hi.y < 0 || lo.x > m_view.width || lo.y > m_view.height ||
           farthest < m_view.nearPlane - 1e-3f || nearest > m_view.farPlane;
}

void WorldMesh::AddShape(const engine::MeshShape& shape) {
    // Most of a big city is off screen: a shape whose kept bounds are is skipped whole.
    const engine::Bounds bounds = shape.worldBounds();
    // A NaN or infinity in any part makes the sum non-finite. Such bounds prove nothing, so the
    // shape goes on to AddPrimitive, which tests the corners itself.
    if (std::isfinite(bounds.center.x + bounds.center.y + bounds.center.z + bounds.extents.x +
                      bounds.extents.y + bounds.extents.z) &&
        OutOfView(bounds)) {
        ++m_counts.culledShapes;
        return;
    }
    const engine::Transform& t = shape.transform();
    const Vec3 position = t.position();
    const engine::Quat rotation = t.rotation();
    const Vec3 scale = t.lossyScale();
    bool flat = false;
    for (const engine::MeshPrimitive& primitive : shape.primitives())
        flat = flat || primitive.kind == PrimitiveKind::Quad || primitive.kind == PrimitiveKind::Disc;
    const bool moving = flat && Moving(shape);
    for (const engine::MeshPrimitive& primitive : shape.primitives())
        AddPrimitive(primitive, position, rotation, scale, moving);
}

// A shape counts as moving from the build where its version changed until kSettleFrames builds
// have passed without another change. This is asked for shapes that passed the view test, so a
// move made off screen is noticed when the shape comes back, unless Build has forgotten it by
// then.
bool WorldMesh::Moving(const engine::MeshShape& shape) {
    const uint32_t version = shape.transform().worldVersion();
    // A new entry is dated kSettleFrames back, which makes the difference below exactly
    // kSettleFrames, not less. An existing entry is left as it was.
    const auto [it, added] = m_motion.try_emplace(&shape, Motion{version, m_build - kSettleFrames, m_build});
    Motion& motion = it->second;
    // A shape seen for the first time counts as still: new ground goes into the layer at once.
    if (!added && motion.worldVersion != version) {
        motion.worldVersion = version;
        motion.changedAt = m_build;
    }
    motion.seenAt = m_build;
    return m_build - motion.changedAt < kSettleFrames;
}

void WorldMesh::AddPrimitive(const engine::MeshPrimitive& primitive, const Vec3& position,
                             const engine::Quat& rotation, const Vec3& scale, bool moving) {
    if (primitive.color.a <= 0) return;
    std::array<Vec3, engine::MeshPrimitive::kMaxCorners> corners;
    const int count = primitive.Corners(corners);
    m_world.resize(static_cast<size_t>(count));
    m_projected.resize(static_cast<size_t>(count));
    Vec3 centre(0);
    Vec2 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < count; ++i) {
        const Vec3 w = position + rotation * (scale * corners[static_cast<size_t>(i)]);
        if (!Finite(w)) return;
        m_world[static_cast<size_t>(i)] = w;
        const Vec3 p = m_view.Project(w);
        m_projected[static_cast<size_t>(i)] = p;
        centre += w;
        lo = glm::min(lo, Vec2(p));
        hi = glm::max(hi, Vec2(p));
    }
    if (count == 0) return;
    centre /= static_cast<float>(count);
    // Off screen, or behind the camera.
    if (hi.x < 0 || hi.y < 0 || lo.x > m_view.width || lo.y > m_view.height) return;
    // The mean corner's depth stands for the whole primitive in the near and far test, the fog
    // and, unless it is ground, the sorting. One that straddles a plane is therefore shown or
    // dropped whole.
    const float depth = m_view.Project(centre).z;
    if (depth < m_view.nearPlane - 1e-3f || depth > m_view.farPlane) return;

    const bool flat = primitive.kind == PrimitiveKind::Quad || primitive.kind == PrimitiveKind::Disc;
    bool ground = false;
    if (flat && count >= 3) {
        const Vec3 n = glm::cross(m_world[1] - m_world[0], m_world[2] - m_world[0]);
        const float len = glm::length(n);
        // Ground is flat, within about 2.6 degrees of level, facing up or down, and no higher than
        // kGroundHeight.
        ground = len > 0 && std::abs(n.y) / len > 0.999f && centre.y <= kGroundHeight;
    }
    // Ground sorts by height so that a higher slab covers a lower one even when its centre is
    // further away. Moving ground has its own layer, which keeps changing geometry out of the
    // ground layer that Emit measures.
    BeginItem(ground ? centre.y : depth, ground ? (moving ? kMovingGround : kGround) : kStanding);
    m_currentDepth = depth;
    const Color& c = primitive.color;
    switch (primitive.kind) {
        case PrimitiveKind::Box:
            // The faces of one solid need no sorting: it is convex and AddPolygon drops those
            // facing away, so the rest do not overlap on screen.
            for (const auto& f : kBoxFaces) AddPolygon(f, 4, centre, true, c);
            break;
        case PrimitiveKind::Prism:
            for (const auto& f : kPrismQuads) AddPolygon(f, 4, centre, true, c);
            for (const auto& f : kPrismEnds) AddPolygon(f, 3, centre, true, c);
            break;
        case PrimitiveKind::Pyramid:
            AddPolygon(kPyramidBase, 4, centre, true, c);
            for (const auto& f : kPyramidSides) AddPolygon(f, 3, centre, true, c);
            break;
        case PrimitiveKind::Quad:
            AddPolygon(kQuad, 4, centre, false, c);
            break;
        case PrimitiveKind::Cylinder:
        case PrimitiveKind::Disc: {
            const int n = primitive.kind == PrimitiveKind::Disc ? count : count / 2;
            std::array<int, engine::MeshPrimitive::kMaxSides> ring{};
            for (int i = 0; i < n; ++i) ring[static_cast<size_t>(i)] = i;
            AddPolygon(ring.data(), n, centre, primitive.kind == PrimitiveKind::Cylinder, c);
            if (primitive.kind == PrimitiveKind::Cylinder) {
                for (int i = 0; i < n; ++i) ring[static_cast<size_t>(i)] = n + i;
                AddPolygon(ring.data(), n, centre, true, c);
                for (int i = 0; i < n; ++i) {
                    const int j = (i + 1) % n;
                    const int side[4] = {i, j, n + j, n + i};
                    AddPolygon(side, 4, centre, true, c);
                }
            }
            break;
        }
    }
    EndItem();
    ++m_counts.primitives;
}

void WorldMesh::AddPolygon(const int* corners, int count, const Vec3& solidCentre, bool solid,
                           const Color& color) {
    // Newell's normal copes with any winding and with slightly non-planar faces.
    Vec3 normal(0);
    Vec3 faceCentre(0);
    for (int i = 0; i < count; ++i) {
        const Vec3& a = m_world[static_cast<size_t>(corners[i])];
        const Vec3& b = m_world[static_cast<size_t>(corners[(i + 1) % count])];
        // Summed over the edges this gives a vector along the normal, twice as long as the face's
        // area, so its length also reveals a squashed face.
        normal += Vec3((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
        faceCentre += a;
    }
    const float length = glm::length(normal);
    if (!(length > 1e-12f)) return;  // a face squashed to nothing
    normal /= length;
    faceCentre /= static_cast<float>(count);
    if (solid) {
        // Outward means away from the solid's centre, whatever the winding. The view direction is
        // the same across an orthographic view, so one dot product decides; a face seen edge on is
        // dropped too.
        if (glm::dot(normal, faceCentre - solidCentre) < 0) normal = -normal;
        if (glm::dot(normal, m_view.forward) >= 0) return;  // faces away from the camera
    } else if (glm::dot(normal, m_view.forward) > 0) {
        normal = -normal;  // flat shapes are lit on the side the camera sees
    }
    const DrawColor c = Finish(Shade(color, normal, m_lighting), m_currentDepth);
    const int base = static_cast<int>(m_stageVertices.size());
    for (int i = 0; i < count; ++i) {
        const Vec3& p = m_projected[static_cast<size_t>(corners[i])];
        m_stageVertices.push_back({p.x, p.y, c.r, c.g, c.b, c.a, 0, 0});
    }
    for (int i = 1; i + 1 < count; ++i) {
        m_stageIndices.push_back(base);
        m_stageIndices.push_back(base + i);
        m_stageIndices.push_back(base + i + 1);
    }
}

// Works in pixels. From (0, 0) to (10, 0) with half widths of 2 the side vector is (0, 1) and the
// corners are (0, 2), (10, 2), (10, -2) and (0, -2).
void WorldMesh::AddSegment(Vec2 a, Vec2 b, float halfWidthA, float halfWidthB, const Color& ca,
                           const Color& cb) {
    const Vec2 d = b - a;
    const float len = glm::length(d);
    if (!(len > 1e-4f)) return;
    const Vec2 side = Vec2(-d.y, d.x) / len;
    const DrawColor sa = Finish(ca, m_currentDepth);
    const DrawColor sb = Finish(cb, m_currentDepth);
    const int base = static_cast<int>(m_stageVertices.size());
    const Vec2 p[4] = {a + side * halfWidthA, b + side * halfWidthB, b - side * halfWidthB,
                       a - side * halfWidthA};
    m_stageVertices.push_back({p[0].x, p[0].y, sa.r, sa.g, sa.b, sa.a, 0, 0});
    m_stageVertices.push_back({p[1].x, p[1].y, sb.r, sb.g, sb.b, sb.a, 0, 0});
    m_stageVertices.push_back({p[2].x, p[2].y, sb.r, sb.g, sb.b, sb.a, 0, 0});
    m_stageVertices.push_back({p[3].x, p[3].y, sa.r, sa.g, sa.b, sa.a, 0, 0});
    for (int i : {0, 1, 2, 0, 2, 3}) m_stageIndices.push_back(base + i);
    ++m_counts.lineSegments;
}

void WorldMesh::AddDisc(Vec2 centre, float radius, const Color& color, int sides) {
    const DrawColor c = Finish(color, m_currentDepth);
    const int base = static_cast<int>(m_stageVertices.size());
    m_stageVertices.push_back({centre.x, centre.y, c.r, c.g, c.b, c.a, 0, 0});
    for (int i = 0; i < sides; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
        m_stageVertices.push_back(
            {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), c.r, c.g, c.b, c.a, 0, 0});
    }
    for (int i = 0; i < sides; ++i) {
        m_stageIndices.push_back(base);
        m_stageIndices.push_back(base + 1 + i);
        m_stageIndices.push_back(base + 1 + (i + 1) % sides);
    }
}

void WorldMesh::AddLine(const engine::LineRenderer& line) {
    const int n = line.positionCount();
    if (n < 2) return;
    // A loop has one segment more, from the last point back to the first, hence the modulo on the
    // end point below.
    const int segments = line.loop() ? n : n - 1;
    m_world.resize(static_cast<size_t>(n));
    m_projected.resize(static_cast<size_t>(n));
    float minY = 1e30f, maxY = -1e30f;
    for (int i = 0; i < n; ++i) {
        const Vec3 w = line.WorldPosition(i);
        if (!Finite(w)) return;
        m_world[static_cast<size_t>(i)] = w;
        m_projected[static_cast<size_t>(i)] = m_view.Project(w);
        minY = std::min(minY, w.y);
        maxY = std::max(maxY, w.y);
    }
    // A line lying on the ground is painted with the ground, under everything standing on it.
    const bool ground = maxY - minY < 0.01f && maxY <= kGroundHeight;

    // Lengths along the line, for dashes and for width and colour along it.
    m_lengths.resize(static_cast<size_t>(segments) + 1);
    // Running world distances: points 3 and then 4 apart give 0, 3, 7. Each segment's start and
    // end distances are neighbours here.
    m_lengths[0] = 0;
    for (int i = 0; i < segments; ++i)
        m_lengths[static_cast<size_t>(i) + 1] =
            m_lengths[static_cast<size_t>(i)] +
            glm::length(m_world[static_cast<size_t>((i + 1) % n)] - m_world[static_cast<size_t>(i)]);
    const float total = m_lengths.back();
    if (!(total > 0)) return;
    const int dashes = line.dashCount();
    // One dash and one gap of equal length: a total of 12 with 3 dashes gives 4, drawn at 0-2, 4-6
    // and 8-10.
    const float period = dashes > 0 ? total / static_cast<float>(dashes) : 0.0f;

    // A ground line is one item with one fog depth, taken at its first point; elsewhere each
    // segment is its own item, so a line can pass behind one thing and in front of another.
    if (ground) {
        BeginItem(maxY, kGround);
        m_currentDepth = m_view.Project(m_world[0]).z;
    }
    for (int i = 0; i < segments; ++i) {
        const int j = (i + 1) % n;
        const float l0 = m_lengths[static_cast<size_t>(i)];
        const float l1 = m_lengths[static_cast<size_t>(i) + 1];
        if (!(l1 > l0)) continue;
        const Vec3& pa = m_projected[static_cast<size_t>(i)];
        const Vec3& pb = m_projected[static_cast<size_t>(j)];
        if (!ground) {
            BeginItem((pa.z + pb.z) * 0.5f, kStanding);
            m_currentDepth = (pa.z + pb.z) * 0.5f;
        }
        // Pieces of the segment that are drawn: all of it, or where it meets the dashes.
        float from = l0;
        // At float precision a step can round to nothing; the cap keeps the walk finite.
        for (int pieces = 0; from < l1 && pieces <= 2 * dashes + 4; ++pieces) {
            float to = l1;
            if (period > 0) {
                // Phase is measured from the line's start, so the pattern carries on round
                // corners. With a period of 4, a segment from 0 to 5 draws 0-2, skips to 4 and
                // draws 4-5; the next one starts at phase 1 and finishes that dash at 6.
                const float phase = std::fmod(from, period);
                if (phase >= period * 0.5f) {
                    const float next = from + (period - phase);  // in a gap: skip to the next dash
                    if (!(next > from)) break;
                    from = next;
                    continue;
                }
                to = std::min(l1, from + period * 0.5f - phase);
                if (!(to > from)) break;
            }
            // s is the place within the segment, for the position; t below is the place along the
            // whole line, for width and colour. Mixing in screen space is exact since the
            // projection has no perspective.
            const float s0 = (from - l0) / (l1 - l0), s1 = (to - l0) / (l1 - l0);
            const Vec2 a = Vec2(pa) + (Vec2(pb) - Vec2(pa)) * s0;
            const Vec2 b = Vec2(pa) + (Vec2(pb) - Vec2(pa)) * s1;
            const float t0 = from / total, t1 = to / total;
            AddSegment(a, b, 0.5f * line.WidthAt(t0) * m_view.pixelsPerUnit,
                       0.5f * line.WidthAt(t1) * m_view.pixelsPerUnit, line.ColorAt(t0), line.ColorAt(t1));
            from = to;
            if (period <= 0) break;
        }
        // Round joints close the wedge gaps between thick segments.
        const float joint = 0.5f * line.WidthAt(l1 / total) * m_view.pixelsPerUnit;
        // Joints are left out for dashed lines, for a radius under 2 px and at the last point of
        // an open line.
        if (period <= 0 && joint >= 2.0f && (line.loop() || i + 1 < segments))
            AddDisc(Vec2(pb), joint, line.ColorAt(l1 / total), 10);
        if (!ground) EndItem();
    }
    if (ground) EndItem();
}

void WorldMesh::AddParticles() {
    for (const engine::ParticleEmitter* emitter : engine::ParticleEmitter::live()) {
        for (const engine::Particle& particle : emitter->particles()) {
            if (particle.color.a <= 0 || !Finite(particle.position)) continue;
            const Vec3 p = m_view.Project(particle.position);
            const float radius = std::max(1.0f, 0.5f * particle.size * m_view.pixelsPerUnit);
            if (p.x + radius < 0 || p.y + radius < 0 || p.x - radius > m_view.width ||
                p.y - radius > m_view.height)
                continue;
            BeginItem(p.z, kStanding);
            m_currentDepth = p.z;
            AddDisc(Vec2(p), radius, particle.color, radius > 4 ? 10 : 6);
            EndItem();
            ++m_counts.particles;
        }
    }
}

void WorldMesh::Emit() {
    // Ground goes from low to high, standing items from far to near, each painted over the ones
    // before. std::sort is not stable, so order settles ties and equal keys do not flicker between
    // builds.
    std::sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.key != b.key) return a.layer != kStanding ? a.key < b.key : a.key > b.key;
        return a.order < b.order;
    });
    // Runs of opaque items go without blending, which a software rasteriser fills much faster;
    // the painting order stays the sorted one. The ground layer ends between two commands.
    m_groundCommands = 0;
    m_groundVertices = 0;
    m_groundSpans.clear();
    bool inGround = true;
    for (const Item& item : m_items) {
        // At the first item past the ground the open command is closed, so the counts cover the
        // ground alone, and a new one is started even if the blending is the same.
        if (inGround && item.layer != kGround) {
            inGround = false;
            m_list.Close();
            m_groundCommands = m_list.commands.size();
            m_groundVertices = m_list.vertices.size();
            m_list.StartCommand(nullptr, !item.opaque);
        }
        m_list.SetState(nullptr, !item.opaque);
        // Taken before the vertices are copied: an item staged at 100 and landing at 40 has a
        // shift of -60, so index 103 becomes 43.
        const int shift = static_cast<int>(m_list.vertices.size()) - static_cast<int>(item.firstVertex);
        if (inGround)
            m_groundSpans.push_back({static_cast<uint32_t>(m_list.vertices.size()), item.vertexCount,
                                     static_cast<uint32_t>(m_list.indices.size()), item.indexCount});
        m_list.vertices.insert(m_list.vertices.end(), m_stageVertices.begin() + item.firstVertex,
                               m_stageVertices.begin() + item.firstVertex + item.vertexCount);
        for (uint32_t k = 0; k < item.indexCount; ++k)
            m_list.indices.push_back(m_stageIndices[item.firstIndex + k] + shift);
    }
    m_list.Close();
    // With nothing past the ground the loop never recorded its end, so the whole list is the
    // ground layer.
    if (inGround) {
        m_groundCommands = m_list.commands.size();
        m_groundVertices = m_list.vertices.size();
    }
    m_counts.triangles = static_cast<int>(m_list.triangleCount());
}

}  // namespace App
