#pragma once
// The interface's rectangle, a component beside the object's Transform: an object "is a rect"
// when it has one. Unity semantics, in canvas units with the origin at the bottom left:
//   size     = parentSize * (anchorMax - anchorMin) + sizeDelta
//   pivot at = parentRectMin + parentSize * lerp(anchorMin, anchorMax, pivot) + anchoredPosition
// The Transform's local scale and its rotation about z apply around the pivot; its local position
// is not used (move interface elements through anchoredPosition). Geometry is computed on demand
// from the chain of parent rects up to the root Canvas, which maps canvas units to screen pixels.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/platform/Application.h"

namespace engine {

template <class T>
class TypeBuilder;
class Canvas;

// Properties a layout component sets; code that writes one is overridden on the next layout pass.
enum class DrivenProperties : uint32_t {
    None = 0,
    AnchoredPositionX = 1 << 0,
    AnchoredPositionY = 1 << 1,
    AnchorMinX = 1 << 2,
    AnchorMinY = 1 << 3,
    AnchorMaxX = 1 << 4,
    AnchorMaxY = 1 << 5,
    SizeDeltaX = 1 << 6,
    SizeDeltaY = 1 << 7,
    PivotX = 1 << 8,
    PivotY = 1 << 9,
    Rotation = 1 << 10,
    All = (1 << 11) - 1,
};
constexpr DrivenProperties operator|(DrivenProperties a, DrivenProperties b) {
    return static_cast<DrivenProperties>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasAny(DrivenProperties set, DrivenProperties test) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(test)) != 0;
}

// A rect's placement in screen pixels: local (pivot-relative) point p maps to origin + axisX*p.x + axisY*p.y.
struct RectFrame {
    Vec2 origin{0};
    Vec2 axisX{1, 0};
    Vec2 axisY{0, 1};
    Rect rect;              // local rect, pivot at (0, 0)
    bool onCanvas = false;  // false when no enabled Canvas is at or above the rect
    Vec2 ToScreen(const Vec2& local) const { return origin + axisX * local.x + axisY * local.y; }
};

class RectTransform final : public Component {
public:
    enum class Edge { Left, Right, Bottom, Top };

    const Vec2& anchorMin() const { return m_anchorMin; }
    const Vec2& anchorMax() const { return m_anchorMax; }
    const Vec2& pivot() const { return m_pivot; }
    const Vec2& sizeDelta() const { return m_sizeDelta; }
    const Vec2& anchoredPosition() const { return m_anchoredPosition; }
    // Non-finite values are refused with a log line.
    void SetAnchorMin(const Vec2& v);
    void SetAnchorMax(const Vec2& v);
    void SetPivot(const Vec2& v);
    void SetSizeDelta(const Vec2& v);
    void SetAnchoredPosition(const Vec2& v);

    // Corner offsets from the anchors (Unity's offsetMin/offsetMax).
    Vec2 offsetMin() const { return m_anchoredPosition - m_sizeDelta * m_pivot; }
    Vec2 offsetMax() const { return m_anchoredPosition + m_sizeDelta * (Vec2(1) - m_pivot); }
    void SetOffsetMin(const Vec2& v);
    void SetOffsetMax(const Vec2& v);
    // Sets the size along an axis (0 = x, 1 = y) whatever the anchors are.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Anchors to one parent edge, inset from it, with the given size along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Local rect in canvas units, relative to the pivot.
    Rect rect() const;
    // Pivot position in the parent rect's local space (canvas units).
    Vec2 localPivotPosition() const;
    // Placement in screen pixels; also computes rect().
    RectFrame ComputeFrame() const;
    // Screen-pixel corners: bottom-left, top-left, top-right, bottom-right (Unity's order).
    void GetWorldCorners(Vec2 (&corners)[4]) const;
    // Axis-aligned screen bounds of the corners.
    Rect screenRect() const;
    // Inside the rect (left and bottom edges inclusive, right and top exclusive); false off-canvas.
    bool ContainsScreenPoint(const Vec2& screenPoint) const;
    // Screen pixels to this rect's local (pivot-relative) units; false when off-canvas or degenerate.
    bool ScreenPointToLocalPoint(const Vec2& screenPoint, Vec2& local) const;

    // The RectTransform of the parent object, or null.
    RectTransform* parentRect() const;
    // The nearest enabled Canvas at or above, and the outermost one.
    Canvas* canvas() const;
    Canvas* rootCanvas() const;

    // Driven properties (set by layout groups and similar drivers).
    DrivenProperties driven() const { return m_driven; }
    const Object* driver() const { return m_driver.Get(); }
    void SetDriven(const Object* driver, DrivenProperties properties);
    void ClearDriven(const Object* driver);

    // The object's RectTransform, added when missing (interface components need one).
    static RectTransform& Require(GameObject& object);

    static void Reflect(TypeBuilder<RectTransform>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Changed();  // asks the layout around this rect to run again

    Vec2 m_anchorMin{0.5f};
    Vec2 m_anchorMax{0.5f};
    Vec2 m_pivot{0.5f};
    Vec2 m_sizeDelta{100};
    Vec2 m_anchoredPosition{0};
    DrivenProperties m_driven = DrivenProperties::None;
    Ref<Object> m_driver;
};

}  // namespace engine
