#pragma once
// A low-poly model made of simple primitives, as data: the front-end draws it flat-shaded.
//
// Every primitive is a unit shape (it fits the cube [-0.5, 0.5]^3) scaled by `size`, turned by
// `rotation` (euler degrees) and moved to `center`, all in the object's local space:
//   box       the cube
//   prism     a gable roof: rectangular base at y = -0.5, ridge along x at y = +0.5
//   cylinder  an n-sided prism standing on y = -0.5, radius 0.5 (size.x, size.z give the ellipse)
//   pyramid   square base at y = -0.5, apex at (0, 0.5, 0)
//   quad      a flat rectangle in the x-z plane at y = 0, facing up (size.y is unused)
//   disc      a flat n-sided polygon in the x-z plane at y = 0, facing up (size.y is unused)
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/EnumNames.h"

namespace engine {

template <class T>
class TypeBuilder;

enum class PrimitiveKind { Box = 0, Prism = 1, Cylinder = 2, Pyramid = 3, Quad = 4, Disc = 5 };

struct MeshPrimitive {
    static constexpr int kMinSides = 3;
    static constexpr int kMaxSides = 64;
    // Enough for a cylinder of kMaxSides: a ring at the bottom and one at the top.
    static constexpr int kMaxCorners = 2 * kMaxSides;

    PrimitiveKind kind = PrimitiveKind::Box;
    Vec3 center{0};
    Vec3 size{1};
    Vec3 rotation{0};  // euler degrees
    Color color{};
    int sides = 8;  // cylinder and disc

    // The corners in the owner's local space; returns how many were written.
    int Corners(std::array<Vec3, kMaxCorners>& out) const;

    static void Reflect(TypeBuilder<MeshPrimitive>& t);
};

class MeshShape final : public Component {
public:
    // Every enabled shape, in enable order.
    static const std::vector<MeshShape*>& live();

    const std::vector<MeshPrimitive>& primitives() const { return m_primitives; }
    int primitiveCount() const { return static_cast<int>(m_primitives.size()); }
    // Bad values (sides out of range, non-finite numbers) are fixed with a log line.
    void SetPrimitives(std::vector<MeshPrimitive> primitives);
    void AddPrimitive(const MeshPrimitive& primitive);
    // False (with a log line) when the index is out of range.
    bool SetPrimitiveColor(int index, const Color& color);

    // Bounds of all primitives in the object's local space; zero size at the origin when empty.
    Bounds localBounds() const;
    // Tight box around every primitive corner taken through the transform; zero size at the
    // object's position when empty. Kept until the shape or its world pose changes.
    Bounds worldBounds() const;
    // Moves on whenever the primitives change (not their colours).
    uint32_t shapeVersion() const { return m_shapeVersion; }
    // Centre of the world bounds, at their top.
    Vec3 TopPoint() const;

    // The box that starts at t's position with zero size and grows around the world bounds of every
    // live shape on t and its active children; and its centre at the top.
    static Bounds HierarchyBounds(const Transform& t);
    static Vec3 TopPointOfHierarchy(const Transform& t);

    static void Reflect(TypeBuilder<MeshShape>& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShapeChanged() { ++m_shapeVersion; }

    std::vector<MeshPrimitive> m_primitives;
    uint32_t m_shapeVersion = 1;
    mutable Bounds m_worldBounds;
    mutable uint32_t m_boundsShapeVersion = 0;  // 0: not computed yet
    mutable uint32_t m_boundsWorldVersion = 0;
};

template <>
struct EnumNames<PrimitiveKind> {
    static constexpr EnumName kNames[] = {{"box", 0},     {"prism", 1}, {"cylinder", 2},
                                          {"pyramid", 3}, {"quad", 4},  {"disc", 5}};
};

}  // namespace engine
