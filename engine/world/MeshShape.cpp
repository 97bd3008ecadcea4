/*
 * Builds shapes out of simple primitives and works out the boxes that enclose them. Primitives go
 * through Sanitise when loaded, replaced or added, so the bounds code can count on finite input.
 * Corners() turns a primitive into points in the shape's local space, localBounds() and
 * worldBounds() enclose those points, and HierarchyBounds() joins the world boxes of enabled
 * shapes below a transform. World bounds are cached against a shape version and a transform
 * version, and the methods here that change geometry finish with ShapeChanged().
 */
#include "engine/world/MeshShape.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/LiveList.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
namespace {

LiveList<MeshShape>& Shapes() {
    static LiveList<MeshShape> list;
    return list;
}

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Fixes what would make corners meaningless or overflow the corner buffer.
void Sanitise(MeshPrimitive& p, const std::string& owner, size_t index) {
    // Checked for every kind, though Corners uses the count only for cylinders and discs. A
    // cylinder writes two corners per side, so this limit also bounds the buffer use.
    if (p.sides < MeshPrimitive::kMinSides || p.sides > MeshPrimitive::kMaxSides) {
        const int fixed = std::clamp(p.sides, MeshPrimitive::kMinSides, MeshPrimitive::kMaxSides);
        Log::Warning(fmt::format("[MeshShape] '{}': primitive {} has {} sides; using {}", owner, index,
                                 p.sides, fixed));
        p.sides = fixed;
    }
    // Compared as a number because loaded data may match no enumerator. The range test relies on
    // Box being the lowest kind and Disc the highest.
    const int kind = static_cast<int>(p.kind);
    if (kind < static_cast<int>(PrimitiveKind::Box) || kind > static_cast<int>(PrimitiveKind::Disc)) {
        Log::Error(
            fmt::format("[MeshShape] '{}': primitive {} has unknown kind {}; using box", owner, index, kind));
        p.kind = PrimitiveKind::Box;
    }
    // One bad component resets centre, size and rotation together; kind, colour and sides are
    // kept.
    if (!Finite(p.center) || !Finite(p.size) || !Finite(p.rotation)) {
        Log::Error(fmt::format(
            "[MeshShape] '{}': primitive {} has non-finite numbers; using a unit box at the origin", owner,
            index));
        p.center = Vec3(0);
        p.size = Vec3(1);
        p.rotation = Vec3(0);
    }
}

// Writes a regular n-gon of radius 0.5 in the x-z plane at height y.
int Ring(std::array<Vec3, MeshPrimitive::kMaxCorners>& out, int at, int sides, float y) {
    for (int i = 0; i < sides; ++i) {
        // Starts at +z and turns towards +x: four sides give (0, 0.5), (0.5, 0), (0, -0.5), (-0.5,
        // 0) in x and z.
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
        out[static_cast<size_t>(at + i)] = Vec3(0.5f * std::sin(a), y, 0.5f * std::cos(a));
    }
    // The next free slot, so that rings can be chained.
    return at + sides;
}

}  // namespace

void MeshPrimitive::Reflect(TypeBuilder<MeshPrimitive>& t) {
    t.Field("kind", &MeshPrimitive::kind)
        .Field("center", &MeshPrimitive::center)
        .Field("size", &MeshPrimitive::size)
        .Field("rotation", &MeshPrimitive::rotation)
        .Field("color", &MeshPrimitive::color)
        .Field("sides", &MeshPrimitive::sides);
}

// Lays out the kind's corners in a unit box around the origin, then places them. Only the first
// entries of out, up to the returned count, are written.
int MeshPrimitive::Corners(std::array<Vec3, kMaxCorners>& out) const {
    // Clamped again because a primitive can be used without having passed through Sanitise.
    const int n = std::clamp(sides, kMinSides, kMaxSides);
    int count = 0;
    switch (kind) {
        case PrimitiveKind::Prism:
            // A triangle at each x end, with its tip at the top, makes a ridge along x.
            for (float x : {-0.5f, 0.5f}) {
                out[static_cast<size_t>(count++)] = {x, -0.5f, -0.5f};
                out[static_cast<size_t>(count++)] = {x, -0.5f, 0.5f};
                out[static_cast<size_t>(count++)] = {x, 0.5f, 0.0f};
            }
            break;
        case PrimitiveKind::Cylinder:
            // The inner call fills the bottom ring and returns n, where the outer call starts the
            // top one; 8 sides give 16 corners.
            count = Ring(out, Ring(out, 0, n, -0.5f), n, 0.5f);
            break;
        case PrimitiveKind::Pyramid:
            for (float x : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) out[static_cast<size_t>(count++)] = {x, -0.5f, z};
            out[static_cast<size_t>(count++)] = {0.0f, 0.5f, 0.0f};
            break;
        // Quads and discs are flat at y = 0, so size.y has no effect on them.
        case PrimitiveKind::Quad:
            for (float x : {-0.5f, 0.5f})
                for (float z : {-0.5f, 0.5f}) out[static_cast<size_t>(count++)] = {x, 0.0f, z};
            break;
        case PrimitiveKind::Disc:
            count = Ring(out, 0, n, 0.0f);
            break;
        case PrimitiveKind::Box:
        default:
            for (float x : {-0.5f, 0.5f})
                for (float y : {-0.5f, 0.5f})
                    for (float z : {-0.5f, 0.5f}) out[static_cast<size_t>(count++)] = {x, y, z};
            break;
    }
    const Quat q = QuatFromEulerDegrees(rotation);
    for (int i = 0; i < count; ++i) {
        Vec3& c = out[static_cast<size_t>(i)];
        // Scale comes first so that it acts along the primitive's own axes. Without rotation,
        // corner (0.5, 0.5, 0.5) with size (2, 4, 2) and centre (0, 2, 0) lands on (1, 4, 1).
        c = center + q * (c * size);
    }
    return count;
}

void MeshShape::Reflect(TypeBuilder<MeshShape>& t) {
    t.Field("m_primitives", &MeshShape::m_primitives);
}

const std::vector<MeshShape*>& MeshShape::live() {
    return Shapes().items();
}

void MeshShape::Awake() {
    for (size_t i = 0; i < m_primitives.size(); ++i) Sanitise(m_primitives[i], gameObject().name(), i);
    ShapeChanged();
}

void MeshShape::OnEnable() {
    Shapes().Add(this);
}
void MeshShape::OnDisable() {
    Shapes().Remove(this);
}

void MeshShape::SetPrimitives(std::vector<MeshPrimitive> primitives) {
    m_primitives = std::move(primitives);
    for (size_t i = 0; i < m_primitives.size(); ++i) Sanitise(m_primitives[i], gameObject().name(), i);
    ShapeChanged();
}

void MeshShape::AddPrimitive(const MeshPrimitive& primitive) {
    m_primitives.push_back(primitive);
    // Runs on the stored copy, so the caller's primitive is untouched and the logged index is its
    // real place.
    Sanitise(m_primitives.back(), gameObject().name(), m_primitives.size() - 1);
    ShapeChanged();
}

bool MeshShape::SetPrimitiveColor(int index, const Color& color) {
    if (index < 0 || index >= primitiveCount()) {
        Log::Error(fmt::format("[MeshShape] '{}': no primitive {} (it has {})", gameObject().name(), index,
                               primitiveCount()));
        return false;
    }
    // Colour does not affect the bounds, so ShapeChanged() is not called.
    m_primitives[static_cast<size_t>(index)].color = color;
    return true;
}

Bounds MeshShape::localBounds() const {
    Bounds b;
    bool first = true;
    std::array<Vec3, MeshPrimitive::kMaxCorners> corners;
    for (const MeshPrimitive& p : m_primitives) {
        const int n = p.Corners(corners);
        for (int i = 0; i < n; ++i) {
            // The box starts at the first corner; growing the default box instead would also take
            // in that box's own position.
            if (first) b = {corners[static_cast<size_t>(i)], Vec3(0)};
            b.Encapsulate(corners[static_cast<size_t>(i)]);
            first = false;
        }
    }
    return b;
}

// Although const, this writes the cache, so threads must not call it on the same shape at once.
Bounds MeshShape::worldBounds() const {
    const Transform& t = transform();
    // Both versions must match: a change in either the primitives or the transform makes the box
    // stale.
    if (m_boundsShapeVersion == m_shapeVersion && m_boundsWorldVersion == t.worldVersion())
        return m_worldBounds;
    m_boundsShapeVersion = m_shapeVersion;
    m_boundsWorldVersion = t.worldVersion();
    // A shape without primitives yields an empty box at its transform's position.
    Bounds b{t.position(), Vec3(0)};
    bool first = true;
    std::array<Vec3, MeshPrimitive::kMaxCorners> corners;
    for (const MeshPrimitive& p : m_primitives) {
        const int n = p.Corners(corners);
        for (int i = 0; i < n; ++i) {
            // Transforming each corner, not the local box, keeps the result tight when the object
            // is rotated.
            const Vec3 world = t.TransformPoint(corners[static_cast<size_t>(i)]);
            if (first) b = {world, Vec3(0)};
            b.Encapsulate(world);
            first = false;
        }
    }
    m_worldBounds = b;
    return b;
}

// The middle of the box's top face, which need not touch the shape itself.
Vec3 MeshShape::TopPoint() const {
    const Bounds b = worldBounds();
    return {b.center.x, b.Max().y, b.center.z};
}

Bounds MeshShape::HierarchyBounds(const Transform& t) {
    // The box starts at t's own position and so always contains it: shapes spanning y 2 to 4 above
    // a transform at y 0 give 0 to 4. With no shapes it stays a point.
    Bounds b{t.position(), Vec3(0)};
    struct Walk {
        static void Visit(const Transform& node, Bounds& box) {
            const GameObject& go = node.gameObject();
            // Ends the walk for this node and its whole branch.
            if (!go.activeInHierarchy()) return;
            // No early exit, so several shapes on one object all count.
            for (const auto& c : go.components())
                if (auto* shape = dynamic_cast<const MeshShape*>(c.get());
                    shape && shape->isActiveAndEnabled())
                    box.Encapsulate(shape->worldBounds());
            for (const Transform* child : node.children()) Visit(*child, box);
        }
    };
    Walk::Visit(t, b);
    return b;
}

Vec3 MeshShape::TopPointOfHierarchy(const Transform& t) {
    const Bounds b = HierarchyBounds(t);
    return {b.center.x, b.Max().y, b.center.z};
}

}  // namespace engine
