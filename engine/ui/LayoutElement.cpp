/*
 * Stores the size wishes of one object for layout, with -1 standing for "not set". Each setter
 * cleans its value, stores it and then calls Changed, which queues the object's RectTransform for
 * a rebuild, so new sizes show after the next layout pass.
 */
#include "engine/ui/LayoutElement.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Negative or non-finite means "not set".
float Clean(float v) {
    // Zero counts as set: 0 stays 0, while -5, NaN and infinity all become -1.
    return std::isfinite(v) && v >= 0 ? v : -1;
}

}  // namespace

void LayoutElement::Reflect(TypeBuilder<LayoutElement>& t) {
    t.Field("m_ignoreLayout", &LayoutElement::m_ignoreLayout)
        .Field("m_minWidth", &LayoutElement::m_minWidth)
        .Field("m_minHeight", &LayoutElement::m_minHeight)
        .Field("m_preferredWidth", &LayoutElement::m_preferredWidth)
        .Field("m_preferredHeight", &LayoutElement::m_preferredHeight)
        .Field("m_flexibleWidth", &LayoutElement::m_flexibleWidth)
        .Field("m_flexibleHeight", &LayoutElement::m_flexibleHeight);
}

void LayoutElement::SetIgnoreLayout(bool ignore) {
    m_ignoreLayout = ignore;
    Changed();
}
void LayoutElement::SetMinWidth(float v) {
    m_minWidth = Clean(v);
    Changed();
}
void LayoutElement::SetMinHeight(float v) {
    m_minHeight = Clean(v);
    Changed();
}
void LayoutElement::SetPreferredWidth(float v) {
    m_preferredWidth = Clean(v);
    Changed();
}
void LayoutElement::SetPreferredHeight(float v) {
    m_preferredHeight = Clean(v);
    Changed();
}
void LayoutElement::SetFlexibleWidth(float v) {
    m_flexibleWidth = Clean(v);
    Changed();
}
void LayoutElement::SetFlexibleHeight(float v) {
    m_flexibleHeight = Clean(v);
    Changed();
}

// Called after the field is stored. It marks without comparing old and new values, and does
// nothing on an object that has no RectTransform.
void LayoutElement::Changed() {
    if (auto* rt = GetComponent<RectTransform>()) LayoutRebuilder::MarkForRebuild(*rt);
}

}  // namespace engine
