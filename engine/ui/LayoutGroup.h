#pragma once
// Lays its active children out in a row or a column (Unity's HorizontalOrVerticalLayoutGroup).
// It drives each child's anchors (to its top-left corner), anchoredPosition and, where it
// controls child size, sizeDelta; writes to those by other code are overridden by the next pass.
// A pass runs when LayoutRebuilder asks, and in LateUpdate when marked dirty or when the set or
// order of children changed.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class RectTransform;

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    static void Reflect(TypeBuilder<RectOffset>& t) {
        t.Field("left", &RectOffset::left)
            .Field("right", &RectOffset::right)
            .Field("top", &RectOffset::top)
            .Field("bottom", &RectOffset::bottom);
    }
};

class LayoutGroup : public Component {
public:
    // Every enabled layout group, in enable order.
    static const std::vector<LayoutGroup*>& allLayoutGroups();

    bool isVertical() const { return m_isVertical; }
    const RectOffset& padding() const { return m_padding; }
    void SetPadding(const RectOffset& padding);
    float spacing() const { return m_spacing; }
    void SetSpacing(float spacing);
    TextAnchor childAlignment() const { return m_childAlignment; }
    void SetChildAlignment(TextAnchor alignment);
    bool childControlWidth() const { return m_childControlWidth; }
    bool childControlHeight() const { return m_childControlHeight; }
    bool childForceExpandWidth() const { return m_childForceExpandWidth; }
    bool childForceExpandHeight() const { return m_childForceExpandHeight; }
    void SetChildControl(bool width, bool height);
    void SetChildForceExpand(bool width, bool height);

    bool isDirty() const { return m_dirty; }
    void SetDirty() { m_dirty = true; }
    // Lays out the direct children now (LayoutRebuilder handles nesting).
    void ApplyLayout();

    // What this group asks of its own parent along an axis (0 = width, 1 = height).
    float TotalMin(int axis) const;
    float TotalPreferred(int axis) const;
    float TotalFlexible(int axis) const;

    static void Reflect(TypeBuilder<LayoutGroup>& t);

protected:
    explicit LayoutGroup(bool vertical) : m_isVertical(vertical) {}
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Sizes {
        float min = 0, preferred = 0, flexible = 0;
    };
    void Totals(int axis, Sizes& out) const;
    Sizes ChildSizes(const RectTransform& child, int axis) const;
    bool ControlsSize(int axis) const { return axis == 0 ? m_childControlWidth : m_childControlHeight; }
    bool ForcesExpand(int axis) const {
        return axis == 0 ? m_childForceExpandWidth : m_childForceExpandHeight;
    }
    float StartOffset(int axis, float requiredWithoutPadding, float available) const;
    void LayOutAlong(int axis, bool isMainAxis, const Vec2& size);
    uint64_t ChildSignature() const;

    bool m_isVertical;
    RectOffset m_padding;
    float m_spacing = 0;
    TextAnchor m_childAlignment = TextAnchor::UpperLeft;
    bool m_childControlWidth = true;
    bool m_childControlHeight = true;
    bool m_childForceExpandWidth = true;
    bool m_childForceExpandHeight = true;
    bool m_dirty = true;
    uint64_t m_signature = 0;
};

}  // namespace engine
