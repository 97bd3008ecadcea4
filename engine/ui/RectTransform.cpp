/*
 * Turns anchors, pivot, sizeDelta and anchoredPosition into local rects and screen positions.
 * Setters validate, store and then call Changed, which marks the affected layout groups unless a
 * layout pass is making the write. No geometry is stored: ComputeFrame recurses through the parent
 * rects on each call, and rect(), the corners and the hit tests build on it. A write therefore
 * shows in the very next query, and the cost of a query grows with depth.
 */
#include "engine/ui/RectTransform.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

namespace {

bool Finite(const Vec2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Setters return before storing when this fails. A stored NaN would reach the frame of every rect
// below this one, since frames are built from the parent's.
bool Accept(const RectTransform& rt, const char* what, const Vec2& v) {
    if (Finite(v)) return true;
    Log::Error(fmt::format("[Interface] '{}': {} ({}, {}) is not finite; kept the old value",
                           rt.gameObject().name(), what, v.x, v.y));
    return false;
}

Canvas* EnabledCanvas(const GameObject& go) {
    Canvas* c = go.GetComponent<Canvas>();
    return c && c->enabled() ? c : nullptr;
}

}  // namespace

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("m_anchorMin", &RectTransform::m_anchorMin)
        .Field("m_anchorMax", &RectTransform::m_anchorMax)
        .Field("m_pivot", &RectTransform::m_pivot)
        .Field("m_sizeDelta", &RectTransform::m_sizeDelta)
        .Field("m_anchoredPosition", &RectTransform::m_anchoredPosition);
}

RectTransform& RectTransform::Require(GameObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) return *rt;
    return *object.AddComponent<RectTransform>();
}

void RectTransform::SetAnchorMin(const Vec2& v) {
    if (!Accept(*this, "anchorMin", v)) return;
    m_anchorMin = v;
    Changed();
}
void RectTransform::SetAnchorMax(const Vec2& v) {
    if (!Accept(*this, "anchorMax", v)) return;
    m_anchorMax = v;
    Changed();
}
void RectTransform::SetPivot(const Vec2& v) {
    if (!Accept(*this, "pivot", v)) return;
    m_pivot = v;
    Changed();
}
void RectTransform::SetSizeDelta(const Vec2& v) {
    if (!Accept(*this, "sizeDelta", v)) return;
    m_sizeDelta = v;
    Changed();
}
void RectTransform::SetAnchoredPosition(const Vec2& v) {
    if (!Accept(*this, "anchoredPosition", v)) return;
    m_anchoredPosition = v;
    Changed();
}

// Moves the lower left corner and leaves the upper right one in place. With pivot 0.5, sizeDelta
// 100 and position 0, changing offsetMin from -50 to -30 gives sizeDelta 80 and position 10, so
// offsetMax is still 50.
void RectTransform::SetOffsetMin(const Vec2& v) {
    if (!Accept(*this, "offsetMin", v)) return;
    const Vec2 offset = v - offsetMin();
    m_sizeDelta -= offset;
    m_anchoredPosition += offset * (Vec2(1) - m_pivot);
    Changed();
}

// The mirror case: the lower left corner stays. From the same start, changing offsetMax from 50 to
// 70 gives sizeDelta 120 and position 10, so offsetMin is still -50.
void RectTransform::SetOffsetMax(const Vec2& v) {
    if (!Accept(*this, "offsetMax", v)) return;
    const Vec2 offset = v - offsetMax();
    m_sizeDelta += offset;
    m_anchoredPosition += offset * m_pivot;
    Changed();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis < 0 || axis > 1 || !std::isfinite(size)) {
        Log::Error(fmt::format("[Interface] '{}': SetSizeWithCurrentAnchors({}, {}) refused",
                               gameObject().name(), axis, size));
        return;
    }
    const RectTransform* parent = parentRect();
    const Rect pr = parent ? parent->rect() : Rect{};
    const float parentSize = axis == 0 ? pr.width : pr.height;
    // The anchors already contribute their share of the parent, so sizeDelta holds the rest: size
    // 250 in a parent of 400 with anchors 0.25 and 0.75 stores 50. The result fits the parent's
    // present size; with spread anchors the rect still stretches when the parent does.
    m_sizeDelta[axis] = size - parentSize * (m_anchorMax[axis] - m_anchorMin[axis]);
    Changed();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    if (!std::isfinite(inset) || !std::isfinite(size)) {
        Log::Error(fmt::format("[Interface] '{}': inset {} / size {} is not finite", gameObject().name(),
                               inset, size));
        return;
    }
    const int axis = edge == Edge::Top || edge == Edge::Bottom ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    // With both anchors on one edge the parent's size drops out, and sizeDelta is the size itself.
    // The other axis is left alone.
    m_anchorMin[axis] = anchor;
    m_anchorMax[axis] = anchor;
    m_sizeDelta[axis] = size;
    // The position refers to the pivot, so the pivot's share of the size is added to the inset.
    // For inset 10, size 100 and pivot 0.5 this gives 60 from the left and -60 from the right.
    m_anchoredPosition[axis] = end ? -inset - size * (1 - m_pivot[axis]) : inset + size * m_pivot[axis];
    Changed();
}

RectFrame RectTransform::ComputeFrame() const {
    RectFrame frame;
    const RectTransform* parent = parentRect();
    RectFrame parentFrame;
    // The parent's frame comes first because size, position and axes all build on it. Without a
    // parent rect the default frame stands in, with unit axes and onCanvas false.
    if (parent) parentFrame = parent->ComputeFrame();

    // Only the outermost enabled canvas takes this branch; one nested under a rect that is already
    // on a canvas is placed like an ordinary rect.
    if (!parentFrame.onCanvas && EnabledCanvas(gameObject())) {
        // A root canvas spans the screen whatever its own fields say.
        const Canvas& canvas = *EnabledCanvas(gameObject());
        const float scale = canvas.scaleFactor();
        const Vec2 size = canvas.canvasSize();
        frame.rect = {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
        // The origin is in pixels while the rect is in canvas units, and the scaled axes join the
        // two. On a 1920 pixel screen with scale 2, canvas width 960 and pivot 0.5, the left edge
        // is 960 - 480 * 2 = 0.
        frame.origin = m_pivot * Canvas::screenSize();
        frame.axisX = {scale, 0};
        frame.axisY = {0, scale};
        frame.onCanvas = true;
        return frame;
    }

    const Rect& pr = parentFrame.rect;
    const Vec2 parentSize(pr.width, pr.height);
    const Vec2 size = parentSize * (m_anchorMax - m_anchorMin) + m_sizeDelta;
    frame.rect = {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
    const Vec2 anchorMix = m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot;
    const Vec2 localPivot = Vec2(pr.x, pr.y) + parentSize * anchorMix + m_anchoredPosition;

    // The transform's scale and rotation act around the pivot; a 3D tilt projects flat.
    const Transform& t = transform();
    // Only x and y of the rotated axes are used below, so a turn of 60 degrees about y halves the
    // width on screen.
    const Vec3 ax = t.localRotation() * Vec3(t.localScale().x, 0, 0);
    const Vec3 ay = t.localRotation() * Vec3(0, t.localScale().y, 0);
    // Expressed through the parent's axes, so scale and rotation of all rects above carry down.
    frame.axisX = parentFrame.axisX * ax.x + parentFrame.axisY * ax.y;
    frame.axisY = parentFrame.axisX * ay.x + parentFrame.axisY * ay.y;
    frame.origin = parentFrame.ToScreen(localPivot);
    // Off a canvas the rect is still computed and usable for layout; only ToLocal refuses such a
    // frame.
    frame.onCanvas = parentFrame.onCanvas;
    return frame;
}

Rect RectTransform::rect() const {
    return ComputeFrame().rect;
}

// Repeats the pivot formula of ComputeFrame, so a change to one has to be made in both.
Vec2 RectTransform::localPivotPosition() const {
    const RectTransform* parent = parentRect();
    const Rect pr = parent ? parent->rect() : Rect{};
    const Vec2 parentSize(pr.width, pr.height);
    return Vec2(pr.x, pr.y) + parentSize * (m_anchorMin + (m_anchorMax - m_anchorMin) * m_pivot) +
           m_anchoredPosition;
}

void RectTransform::GetWorldCorners(Vec2 (&corners)[4]) const {
    const RectFrame f = ComputeFrame();
    const Rect& r = f.rect;
    corners[0] = f.ToScreen({r.x, r.y});
    corners[1] = f.ToScreen({r.x, r.y + r.height});
    corners[2] = f.ToScreen({r.x + r.width, r.y + r.height});
    corners[3] = f.ToScreen({r.x + r.width, r.y});
}

// For a rotated rect these bounds exceed the rect itself: a square of 100 turned by 45 degrees
// gives about 141 each way.
Rect RectTransform::screenRect() const {
    Vec2 c[4];
    GetWorldCorners(c);
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

namespace {

bool ToLocal(const RectFrame& f, const Vec2& screen, Vec2& local) {
    // The determinant of the two axes, zero when the rect is scaled to nothing or seen edge-on.
    const float det = f.axisX.x * f.axisY.y - f.axisY.x * f.axisX.y;
    // Written as a negated comparison so that a NaN determinant is refused too. On failure local
    // is left untouched.
    if (!f.onCanvas || !(std::fabs(det) > 1e-12f)) return false;
    const Vec2 d = screen - f.origin;
    // Inverts ToScreen. With axes (2, 0) and (0, 2) and a distance of (10, 6) the determinant is 4
    // and the result (5, 3).
    local = {(d.x * f.axisY.y - d.y * f.axisY.x) / det, (f.axisX.x * d.y - f.axisX.y * d.x) / det};
    return true;
}

}  // namespace

bool RectTransform::ScreenPointToLocalPoint(const Vec2& screenPoint, Vec2& local) const {
    return ToLocal(ComputeFrame(), screenPoint, local);
}

bool RectTransform::ContainsScreenPoint(const Vec2& screenPoint) const {
    const RectFrame f = ComputeFrame();
    Vec2 p;
    if (!ToLocal(f, screenPoint, p)) return false;
    const Rect& r = f.rect;
    // Testing in local space keeps this exact for rotated rects, and the half-open edges give a
    // point on the border of two adjoining rects to just one of them.
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

// Looks at the direct parent alone, so an object without a rect ends the chain for ComputeFrame,
// whereas canvas() and rootCanvas() walk on past it.
RectTransform* RectTransform::parentRect() const {
    const Transform* parent = transform().parent();
    return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = EnabledCanvas(t->gameObject())) return c;
    return nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = EnabledCanvas(t->gameObject())) found = c;
    return found;
}

// One driver at a time: a second call replaces both the driver and the mask rather than adding to
// them.
void RectTransform::SetDriven(const Object* driverObject, DrivenProperties properties) {
    m_driver = driverObject;
    m_driven = properties;
}

void RectTransform::ClearDriven(const Object* driverObject) {
    // A group being disabled must not erase the claim of another driver that has taken over since.
    if (m_driver.Get() != driverObject) return;
    m_driver.Reset();
    m_driven = DrivenProperties::None;
}

void RectTransform::Changed() {
    // Writes made by a layout pass would otherwise mark the groups that the pass has just cleared,
    // and layout would run again every frame.
    if (!LayoutRebuilder::inPass()) LayoutRebuilder::MarkForRebuild(*this);
}

void RectTransform::OnEnable() {
    Changed();
}
void RectTransform::OnDisable() {
    Changed();
}

}  // namespace engine
