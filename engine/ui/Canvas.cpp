/*
 * Tracks the enabled canvases and works out each one's scale and root. Awake replaces a bad scale
 * factor from data and marks the rect as driven by the canvas; enabling and disabling then add it
 * to and remove it from one shared list. Scale and root are computed on each call, so nothing
 * cached goes stale when a scaler or parent changes.
 */
#include "engine/ui/Canvas.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/LiveList.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace engine {

template <>
struct EnumNames<Canvas::RenderMode> {
    static constexpr EnumName kNames[] = {{"ScreenSpaceOverlay", 0}};
};

namespace {

LiveList<Canvas>& Canvases() {
    static LiveList<Canvas> list;
    return list;
}

long& NextSerial() {
    static long serial = 0;
    return serial;
}

}  // namespace

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("m_renderMode", &Canvas::m_renderMode)
        .Field("m_sortingOrder", &Canvas::m_sortingOrder)
        .Field("m_scaleFactor", &Canvas::m_scaleFactor);
}

const std::vector<Canvas*>& Canvas::allCanvases() {
    return Canvases().items();
}

float Canvas::scaleFactor() const {
    if (const auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        return scaler->ComputeScaleFactor(screenSize());
    // Reflect stores the factor unchecked, so it can be bad until Awake; falling back to 1 keeps
    // canvasSize from dividing by zero.
    return m_scaleFactor > 0 && std::isfinite(m_scaleFactor) ? m_scaleFactor : 1.0f;
}

void Canvas::SetScaleFactor(float factor) {
    // Negating the comparison also catches NaN, which a test for factor <= 0 would let through.
    if (!(factor > 0) || !std::isfinite(factor)) {
        Log::Error(fmt::format("[Interface] Canvas '{}': scale factor {} is not positive; kept {}",
                               gameObject().name(), factor, m_scaleFactor));
        return;
    }
    m_scaleFactor = factor;
}

Vec2 Canvas::screenSize() {
    return {static_cast<float>(std::max(1, Screen::width())),
            static_cast<float>(std::max(1, Screen::height()))};
}

bool Canvas::isRootCanvas() const {
    return rootCanvas() == this;
}

Canvas* Canvas::rootCanvas() const {
    // The walk goes on to the top, so the outermost enabled canvas wins: for A over B over C, C
    // gets A, or B if A is disabled. The canvas itself is the answer when none above is enabled.
    Canvas* found = const_cast<Canvas*>(this);
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) found = c;
    return found;
}

RectTransform& Canvas::rectTransform() const {
    return RectTransform::Require(gameObject());
}

void Canvas::Awake() {
    if (!(m_scaleFactor > 0) || !std::isfinite(m_scaleFactor)) {
        Log::Error(fmt::format("[Interface] Canvas '{}': scale factor {} is not positive; using 1",
                               gameObject().name(), m_scaleFactor));
        m_scaleFactor = 1;
    }
    rectTransform().SetDriven(this, DrivenProperties::All);
}

void Canvas::OnEnable() {
    // Serials start at 1, and enabling again takes a new one, which moves the canvas above others
    // of equal sortingOrder.
    m_enableSerial = ++NextSerial();
    Canvases().Add(this);
}

void Canvas::OnDisable() {
    Canvases().Remove(this);
}

}  // namespace engine
