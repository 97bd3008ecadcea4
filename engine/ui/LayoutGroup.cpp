/*
 * Sizes and places the children of a row or column. Requests flow up: Totals sums what ChildSizes
 * reports, and a nested group answers its parent through its own Totals. Space flows down:
 * ApplyLayout reads the group's current rect and LayOutAlong divides it, so a parent has to be
 * laid out before the groups inside it. LateUpdate compares a hash of the children with the one
 * stored by the last pass and rebuilds when it differs or the group is dirty.
 */
#include "engine/ui/LayoutGroup.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/LiveList.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Built on first use, so it does not depend on the order in which static objects of different
// files are initialised.
LiveList<LayoutGroup>& Groups() {
    static LiveList<LayoutGroup> list;
    return list;
}

// The children a group lays out: active, with a rect, not opted out.
RectTransform* LaidOutChild(const Transform* child) {
    const GameObject& go = child->gameObject();
    if (!go.activeInHierarchy()) return nullptr;
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt) return nullptr;
    // The opt-out counts only while the element is enabled; disabling the element brings the child
    // back into the layout.
    if (const auto* el = go.GetComponent<LayoutElement>(); el && el->enabled() && el->ignoreLayout())
        return nullptr;
    return rt;
}

// Unity's Mathf.Clamp: the lower bound wins when the bounds cross.
float ClampLowFirst(float v, float lo, float hi) {
    // Bounds do cross in LayOutAlong: a flexible child with min 120 in 100 available units has lo
    // 120 and hi 100 and gets 120. std::clamp is undefined for such bounds.
    return v < lo ? lo : (v > hi ? hi : v);
}

}  // namespace

const std::vector<LayoutGroup*>& LayoutGroup::allLayoutGroups() {
    return Groups().items();
}

void LayoutGroup::Reflect(TypeBuilder<LayoutGroup>& t) {
    t.Field("m_padding", &LayoutGroup::m_padding)
        .Field("m_spacing", &LayoutGroup::m_spacing)
        .Field("m_childAlignment", &LayoutGroup::m_childAlignment)
        .Field("m_childControlWidth", &LayoutGroup::m_childControlWidth)
        .Field("m_childControlHeight", &LayoutGroup::m_childControlHeight)
        .Field("m_childForceExpandWidth", &LayoutGroup::m_childForceExpandWidth)
        .Field("m_childForceExpandHeight", &LayoutGroup::m_childForceExpandHeight);
}

// Like the other setters, this moves nothing by itself; the flag is acted on by the next
// RebuildPending, which LateUpdate calls while the group is dirty.
void LayoutGroup::SetPadding(const RectOffset& padding) {
    m_padding = padding;
    m_dirty = true;
}

void LayoutGroup::SetSpacing(float spacing) {
    // A non-finite spacing would spread through Totals into the running position of the children,
    // so the old value stays.
    if (!std::isfinite(spacing)) {
        Log::Error(fmt::format("[Interface] Layout group '{}': spacing {} is not finite", gameObject().name(),
                               spacing));
        return;
    }
    m_spacing = spacing;
    m_dirty = true;
}

void LayoutGroup::SetChildAlignment(TextAnchor alignment) {
    m_childAlignment = alignment;
    m_dirty = true;
}

void LayoutGroup::SetChildControl(bool width, bool height) {
    m_childControlWidth = width;
    m_childControlHeight = height;
    m_dirty = true;
}

void LayoutGroup::SetChildForceExpand(bool width, bool height) {
    m_childForceExpandWidth = width;
    m_childForceExpandHeight = height;
    m_dirty = true;
}

LayoutGroup::Sizes LayoutGroup::ChildSizes(const RectTransform& child, int axis) const {
    Sizes s;
    // Without control the child keeps its size, so sizeDelta serves as both min and preferred and
    // the child's LayoutElement sizes are not read. Once Place has put both anchors on one edge,
    // sizeDelta is the actual size.
    if (!ControlsSize(axis)) {
        s.min = child.sizeDelta()[axis];
        s.preferred = s.min;
    } else {
        // A set LayoutElement value wins over what a nested group asks for.
        const auto* el = child.GetComponent<LayoutElement>();
        if (el && !el->enabled()) el = nullptr;
        const auto* group = child.GetComponent<LayoutGroup>();
        if (group && !group->isActiveAndEnabled()) group = nullptr;
        // Each of the three values falls back separately: an element that sets only min still
        // takes preferred and flexible from the nested group.
        s.min = el && el->min(axis) >= 0 ? el->min(axis) : (group ? group->TotalMin(axis) : 0);
        s.preferred =
            el && el->preferred(axis) >= 0 ? el->preferred(axis) : (group ? group->TotalPreferred(axis) : 0);
        s.flexible =
            el && el->flexible(axis) >= 0 ? el->flexible(axis) : (group ? group->TotalFlexible(axis) : 0);
        // LayOutAlong grows children from min towards preferred, so preferred may not be smaller:
        // min 80 with preferred 50 becomes 80 and 80.
        s.preferred = std::max(s.min, s.preferred);
    }
    // Forced expansion raises the weight to at least 1: 0 and 0.5 become 1, while 3 stays 3.
    if (ForcesExpand(axis)) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

void LayoutGroup::Totals(int axis, Sizes& out) const {
    const float padding = static_cast<float>(axis == 0 ? m_padding.horizontal() : m_padding.vertical());
    // True for height in a column and for width in a row; there the children add up, while across
    // it the largest one decides.
    const bool mainAxis = (axis == 1) == m_isVertical;
    out = {padding, padding, 0};
    int count = 0;
    for (const Transform* t : transform().children()) {
        const RectTransform* child = LaidOutChild(t);
        if (!child) continue;
        const Sizes s = ChildSizes(*child, axis);
        ++count;
        if (mainAxis) {
            out.min += s.min + m_spacing;
            out.preferred += s.preferred + m_spacing;
            out.flexible += s.flexible;
        } else {
            out.min = std::max(out.min, s.min + padding);
            out.preferred = std::max(out.preferred, s.preferred + padding);
            out.flexible = std::max(out.flexible, s.flexible);
        }
    }
    // The loop adds spacing after every child, so one is taken back. With padding 20, spacing 10
    // and mins 50 and 30 the sum is 20 + 60 + 40 - 10 = 110; on the cross axis it would be 70. An
    // empty group asks for its padding alone.
    if (mainAxis && count > 0) {
        out.min -= m_spacing;
        out.preferred -= m_spacing;
    }
    out.preferred = std::max(out.min, out.preferred);
}

// Nothing is cached: each of the three totals walks the children again, and ChildSizes may call
// all three on a nested group, so the work can triple with each level of nesting.
float LayoutGroup::TotalMin(int axis) const {
    Sizes s;
    Totals(axis, s);
    return s.min;
}
float LayoutGroup::TotalPreferred(int axis) const {
    Sizes s;
    Totals(axis, s);
    return s.preferred;
}
float LayoutGroup::TotalFlexible(int axis) const {
    Sizes s;
    Totals(axis, s);
    return s.flexible;
}

// The required size comes without padding because padding is added here. With 10 on both sides, 60
// required, 200 available and a fraction of 0.5, the surplus is 120 and the start 10 + 60 = 70. A
// negative surplus moves the start the other way, so overflow is shared by the same fraction.
float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding, float available) const {
    const float padding = static_cast<float>(axis == 0 ? m_padding.horizontal() : m_padding.vertical());
    const float surplus = available - (requiredWithoutPadding + padding);
    const float alignment =
        axis == 0 ? HorizontalFraction(m_childAlignment) : FromTopFraction(m_childAlignment);
    return static_cast<float>(axis == 0 ? m_padding.left : m_padding.top) + surplus * alignment;
}

namespace {

constexpr DrivenProperties kAnchors = DrivenProperties::AnchorMinX | DrivenProperties::AnchorMinY |
                                      DrivenProperties::AnchorMaxX | DrivenProperties::AnchorMaxY;

// Height is measured from the top edge, so a growing position runs down the parent although rect
// space has its origin at the bottom.
void Place(RectTransform& child, int axis, float pos, float size) {
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
                                        size);
}

}  // namespace

void LayoutGroup::LayOutAlong(int axis, bool isMainAxis, const Vec2& size) {
    const float available = size[axis];
    const float alignment =
        axis == 0 ? HorizontalFraction(m_childAlignment) : FromTopFraction(m_childAlignment);
    const bool control = ControlsSize(axis);
    // SetDriven replaces the whole mask, so each axis pass names the properties of both axes;
    // otherwise the height pass would erase what the width pass recorded.
    const DrivenProperties driven =
        kAnchors | DrivenProperties::AnchoredPositionX | DrivenProperties::AnchoredPositionY |
        (m_childControlWidth ? DrivenProperties::SizeDeltaX : DrivenProperties::None) |
        (m_childControlHeight ? DrivenProperties::SizeDeltaY : DrivenProperties::None);

    if (!isMainAxis) {
        const float padding = static_cast<float>(axis == 0 ? m_padding.horizontal() : m_padding.vertical());
        const float inner = available - padding;
        for (Transform* t : transform().children()) {
            RectTransform* child = LaidOutChild(t);
            if (!child) continue;
            const Sizes s = ChildSizes(*child, axis);
            // Each child is fitted alone. With 200 available, padding 20, min 50 and preferred
            // 100, a child gets 100, or the full inner 180 when it is flexible.
            const float required = ClampLowFirst(inner, s.min, s.flexible > 0 ? available : s.preferred);
            const float start = StartOffset(axis, required, available);
            child->SetDriven(this, driven);
            if (control)
                Place(*child, axis, start, required);
            else
                Place(*child, axis, start + (required - child->sizeDelta()[axis]) * alignment,
                      child->sizeDelta()[axis]);
        }
        return;
    }

    Sizes totals;
    Totals(axis, totals);
    float pos = static_cast<float>(axis == 0 ? m_padding.left : m_padding.top);
    float flexibleShare = 0;
    // Surplus goes either to flexible children or to alignment. A surplus of 60 over a total
    // weight of 3 gives 20 per unit, so a child of weight 2 grows by 40; with no weight at all the
    // whole block shifts instead.
    const float surplus = available - totals.preferred;
    if (surplus > 0) {
        const float padding = static_cast<float>(axis == 0 ? m_padding.horizontal() : m_padding.vertical());
        if (totals.flexible == 0)
            pos = StartOffset(axis, totals.preferred - padding, available);
        else if (totals.flexible > 0)
            flexibleShare = surplus / totals.flexible;
    }
    float minToPreferred = 0;
    // Equal totals would divide by zero. With min 100, preferred 200 and 150 available the factor
    // is 0.5, so a child of min 40 and preferred 100 gets 70. Below the total min it stays 0 and
    // the children overflow at their min sizes.
    if (totals.min != totals.preferred)
        minToPreferred = std::clamp((available - totals.min) / (totals.preferred - totals.min), 0.0f, 1.0f);

    for (Transform* t : transform().children()) {
        RectTransform* child = LaidOutChild(t);
        if (!child) continue;
        const Sizes s = ChildSizes(*child, axis);
        const float childSize = s.min + (s.preferred - s.min) * minToPreferred + s.flexible * flexibleShare;
        child->SetDriven(this, driven);
        if (control)
            Place(*child, axis, pos, childSize);
        else
            Place(*child, axis, pos + (childSize - child->sizeDelta()[axis]) * alignment,
                  child->sizeDelta()[axis]);
        // Advances by the computed slot, even where an uncontrolled child keeps a different size
        // inside it.
        pos += childSize + m_spacing;
    }
}

void LayoutGroup::ApplyLayout() {
    // Placing a child calls RectTransform::Changed, which outside a pass would mark this group
    // dirty again right after the flag is cleared.
    const LayoutRebuilder::PassScope pass;
    // Stored before the rect check, so a group without a rect does not stay dirty and retry every
    // frame.
    m_signature = ChildSignature();
    m_dirty = false;
    const auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->rect();
    const Vec2 size(r.width, r.height);
    LayOutAlong(0, !m_isVertical, size);
    LayOutAlong(1, m_isVertical, size);
}

uint64_t LayoutGroup::ChildSignature() const {
    // FNV-1a over the laid-out children in order: any add, removal, reorder or activation shows.
    uint64_t h = 1469598103934665603ull;
    for (const Transform* t : transform().children()) {
        // A skipped child still takes a step with id 0, so its position in the list counts; the
        // multiplication after each XOR makes the result depend on order.
        const uint64_t id = LaidOutChild(t) ? static_cast<uint64_t>(t->gameObject().GetInstanceID()) : 0;
        h = (h ^ id) * 1099511628211ull;
    }
    return h;
}

void LayoutGroup::OnEnable() {
    Groups().Add(this);
    m_dirty = true;
    // The parent group now has this group's totals to count, so the groups above are marked too.
    if (auto* rt = GetComponent<RectTransform>()) LayoutRebuilder::MarkForRebuild(*rt);
}

void LayoutGroup::OnDisable() {
    Groups().Remove(this);
    // Releases only the children this group drives; they keep the positions and sizes of the last
    // pass.
    for (Transform* t : transform().children())
        if (auto* rt = t->gameObject().GetComponent<RectTransform>()) rt->ClearDriven(this);
    if (auto* rt = GetComponent<RectTransform>()) LayoutRebuilder::MarkForRebuild(*rt);
}

void LayoutGroup::LateUpdate() {
    // Catches changes to the child list that did not pass through a setter here.
    if (ChildSignature() != m_signature) {
        m_dirty = true;
        if (auto* rt = GetComponent<RectTransform>()) LayoutRebuilder::MarkForRebuild(*rt);
    }
    // Handles every dirty group, starting from its outermost dirty ancestor, so groups updated
    // later in the frame usually find their flag already cleared.
    if (m_dirty) LayoutRebuilder::RebuildPending();
}

}  // namespace engine
