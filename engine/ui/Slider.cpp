/*
 * Holds a number within a range and shows it by moving the anchors of a fill and a handle. Changes
 * from code, from the pointer and from new range settings meet in Set, which clamps, stores,
 * updates the rects and then tells listeners. A pointer position gets there through
 * SetValueFromScreenPoint and SetNormalizedValue. Enabling clamps the stored value without an
 * event, and disabling releases the driven rects.
 */
#include "engine/ui/Slider.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"

namespace engine {

void Slider::Reflect(TypeBuilder<Slider>& t) {
    t.Base<Selectable>()
        .Field("m_minValue", &Slider::m_minValue)
        .Field("m_maxValue", &Slider::m_maxValue)
        .Field("m_wholeNumbers", &Slider::m_wholeNumbers)
        .Field("m_direction", &Slider::m_direction)
        .Field("m_value", &Slider::m_value)
        .Field("m_fillRect", &Slider::m_fillRect)
        .Field("m_handleRect", &Slider::m_handleRect);
}

float Slider::Lower() const {
    return std::min(m_minValue, m_maxValue);
}
float Slider::Higher() const {
    return std::max(m_minValue, m_maxValue);
}

float Slider::Clamped(float v) const {
    // std::clamp needs ordered bounds, which Lower and Higher give even when the ends are set in
    // reverse. std::round takes halves away from zero, so 2.5 in 0..10 becomes 3 with whole
    // numbers on.
    float c = std::clamp(v, Lower(), Higher());
    if (m_wholeNumbers) c = std::round(c);
    return c;
}

float Slider::value() const {
    // Clamped again on reading, because reflected data can write m_value without passing through
    // Set.
    return std::isfinite(m_value) ? Clamped(m_value) : Lower();
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    if (!std::isfinite(v)) {
        Log::Error(fmt::format("[Interface] Slider '{}': value {} is not finite; kept {}",
                               gameObject().name(), v, value()));
        return;
    }
    const float next = Clamped(v);
    if (next == m_value) {
        // An unchanged value can still need new anchors: when the range grows from 0..10 to 0..20,
        // a value of 5 moves from 0.5 to 0.25.
        UpdateVisuals();
        return;
    }
    m_value = next;
    UpdateVisuals();
    // Comes last, so a listener sees the new value and may call SetValue itself without being
    // overwritten here.
    if (notify) m_onValueChanged.Invoke(next);
}

void Slider::SetMinValue(float v) {
    if (!std::isfinite(v)) {
        Log::Error(fmt::format("[Interface] Slider '{}': minimum {} is not finite", gameObject().name(), v));
        return;
    }
    m_minValue = v;
    // Ends set one at a time each clamp the value. Going from 0..1 to 10..20 with value 0, the new
    // minimum makes the range 1..10 and the value 1, then the new maximum makes the value 10;
    // listeners hear both.
    Set(m_value, true);
}

void Slider::SetMaxValue(float v) {
    if (!std::isfinite(v)) {
        Log::Error(fmt::format("[Interface] Slider '{}': maximum {} is not finite", gameObject().name(), v));
        return;
    }
    m_maxValue = v;
    Set(m_value, true);
}

void Slider::SetWholeNumbers(bool whole) {
    m_wholeNumbers = whole;
    Set(m_value, true);
}

void Slider::SetDirection(Direction d) {
    m_direction = d;
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    const float span = Higher() - Lower();
    // Equal ends would divide by zero; the negated test also catches a NaN span.
    if (!(span > 0)) return 0;
    return (value() - Lower()) / span;
}

void Slider::SetNormalizedValue(float t) {
    if (!std::isfinite(t)) {
        Log::Error(fmt::format("[Interface] Slider '{}': position {} is not finite", gameObject().name(), t));
        return;
    }
    t = std::clamp(t, 0.0f, 1.0f);
    // Measured from the smaller end: 0.25 in 10..20 gives 12.5, or 13 with whole numbers on.
    Set(Lower() + (Higher() - Lower()) * t, true);
}

void Slider::SetFillRect(RectTransform* rect) {
    if (RectTransform* old = m_fillRect.Get(); old && old != rect) old->ClearDriven(this);
    m_fillRect = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    if (RectTransform* old = m_handleRect.Get(); old && old != rect) old->ClearDriven(this);
    m_handleRect = rect;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float n = normalizedValue();
    const DrivenProperties anchors = DrivenProperties::AnchorMinX | DrivenProperties::AnchorMinY |
                                     DrivenProperties::AnchorMaxX | DrivenProperties::AnchorMaxY;
    if (RectTransform* fill = m_fillRect.Get()) {
        // The fill stretches fully across the other axis. At n = 0.25 it spans 0..0.25 along its
        // own axis, or 0.75..1 when reversed, so it grows from the far end.
        Vec2 lo(0), hi(1);
        if (Reversed())
            lo[axis] = 1 - n;
        else
            hi[axis] = n;
        fill->SetDriven(this, anchors);
        fill->SetAnchorMin(lo);
        fill->SetAnchorMax(hi);
    }
    if (RectTransform* handle = m_handleRect.Get()) {
        Vec2 lo(0), hi(1);
        // Both anchors meet at one point, so the handle follows the value without stretching along
        // the axis.
        lo[axis] = hi[axis] = Reversed() ? 1 - n : n;
        handle->SetDriven(this, anchors);
        handle->SetAnchorMin(lo);
        handle->SetAnchorMax(hi);
    }
}

void Slider::SetValueFromScreenPoint(const Vec2& screenPoint) {
    const RectTransform* own = GetComponent<RectTransform>();
    Vec2 local;
    if (!own || !own->ScreenPointToLocalPoint(screenPoint, local)) return;
    const Rect r = own->rect();
    const int axis = Axis();
    const float size = axis == 0 ? r.width : r.height;
    if (!(size > 0)) return;
    // With the rect starting at -100 and 200 wide, a local 50 gives 150 / 200 = 0.75, or 0.25 when
    // reversed. Points beyond the rect are clamped by SetNormalizedValue.
    float t = (local[axis] - (axis == 0 ? r.x : r.y)) / size;
    if (Reversed()) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const Vec2& screenPoint) {
    // The base goes first because it sets m_pressed when it accepts the press; the value then
    // jumps to the point without waiting for a drag.
    Selectable::OnPointerDown(screenPoint);
    if (m_pressed) SetValueFromScreenPoint(screenPoint);
}

void Slider::OnPointerDrag(const Vec2& screenPoint) {
    // Asked again on each drag, as a CanvasGroup may block the slider mid-press; dragging resumes
    // if the group allows it before release.
    if (m_pressed && IsInteractable()) SetValueFromScreenPoint(screenPoint);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Data may hold a value outside the range; it is brought in quietly.
    if (!std::isfinite(m_value)) {
        Log::Error(fmt::format("[Interface] Slider '{}': value is not finite; using the minimum",
                               gameObject().name()));
        m_value = Lower();
    }
    if (!std::isfinite(m_minValue) || !std::isfinite(m_maxValue)) {
        Log::Error(
            fmt::format("[Interface] Slider '{}': range is not finite; using 0..1", gameObject().name()));
        m_minValue = 0;
        m_maxValue = 1;
    }
    m_value = Clamped(m_value);
    UpdateVisuals();
}

void Slider::OnDisable() {
    Selectable::OnDisable();
    // OnEnable takes both rects back through UpdateVisuals.
    if (RectTransform* fill = m_fillRect.Get()) fill->ClearDriven(this);
    if (RectTransform* handle = m_handleRect.Get()) handle->ClearDriven(this);
}

}  // namespace engine
