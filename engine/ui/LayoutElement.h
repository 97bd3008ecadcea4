/*
 * Holds the sizes and the opt-out flag that a LayoutGroup reads from a child. On an axis whose
 * child size the group controls, ChildSizes asks for min, preferred and flexible by axis number,
 * and each negative answer falls back to the child's own nested group, or to zero.
 */
#pragma once
// Sizes a child of a layout group asks for. A negative value means "not set".
#include "engine/core/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

class LayoutElement final : public Component {
public:
    bool ignoreLayout() const { return m_ignoreLayout; }
    void SetIgnoreLayout(bool ignore);
    float minWidth() const { return m_minWidth; }
    float minHeight() const { return m_minHeight; }
    float preferredWidth() const { return m_preferredWidth; }
    float preferredHeight() const { return m_preferredHeight; }
    float flexibleWidth() const { return m_flexibleWidth; }
    float flexibleHeight() const { return m_flexibleHeight; }
    void SetMinWidth(float v);
    void SetMinHeight(float v);
    void SetPreferredWidth(float v);
    void SetPreferredHeight(float v);
    void SetFlexibleWidth(float v);
    void SetFlexibleHeight(float v);

    // Per axis (0 = width, 1 = height).
    float min(int axis) const { return axis == 0 ? m_minWidth : m_minHeight; }
    float preferred(int axis) const { return axis == 0 ? m_preferredWidth : m_preferredHeight; }
    float flexible(int axis) const { return axis == 0 ? m_flexibleWidth : m_flexibleHeight; }

    static void Reflect(TypeBuilder<LayoutElement>& t);

protected:
    // A disabled element counts as absent to the group, so toggling it can change the layout
    // although no value was written.
    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }

private:
    void Changed();

    bool m_ignoreLayout = false;
    // Zero is a real setting that overrides a nested group's size, so "not set" needs a negative
    // number.
    float m_minWidth = -1;
    float m_minHeight = -1;
    float m_preferredWidth = -1;
    float m_preferredHeight = -1;
    float m_flexibleWidth = -1;
    float m_flexibleHeight = -1;
};

}  // namespace engine
