/*
 * Keeps a shared list of enabled graphics, which hit testing and drawing walk, and works out each
 * one's final colour on request. Nothing is cached, so changes to the tint or a group's alpha show
 * at the next query.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/LiveList.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

LiveList<Graphic>& Graphics() {
    static LiveList<Graphic> list;
    return list;
}

}  // namespace

const std::vector<Graphic*>& Graphic::allGraphics() {
    return Graphics().items();
}

void Graphic::SetRendererAlpha(float alpha) {
    m_rendererAlpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
}

Color Graphic::effectiveColor() const {
    Color c{m_color.r * m_tint.r, m_color.g * m_tint.g, m_color.b * m_tint.b, m_color.a * m_tint.a};
    // Alphas multiply: a colour alpha of 0.5, an opaque tint, a renderer alpha of 0.5 and a group
    // alpha of 0.5 give 0.125.
    c.a *= m_rendererAlpha * CanvasGroup::EffectiveAlpha(gameObject());
    return c;
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    const RectTransform* rt = rectTransform();
    return rt ? rt->canvas() : nullptr;
}

void Graphic::Awake() {
    RectTransform::Require(gameObject());
}
void Graphic::OnEnable() {
    Graphics().Add(this);
}
void Graphic::OnDisable() {
    Graphics().Remove(this);
}

}  // namespace engine
