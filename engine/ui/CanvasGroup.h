#pragma once
// Fades and gates a subtree: alpha multiplies down the hierarchy, interactable and blocksRaycasts
// are and-ed. A group with ignoreParentGroups stops the walk. Only active, enabled groups count.
#include "engine/core/Component.h"

namespace engine {

template <class T>
class TypeBuilder;
class GameObject;

class CanvasGroup final : public Component {
public:
    float alpha() const { return m_alpha; }
    // Clamped to 0..1; non-finite values are refused with a log line.
    void SetAlpha(float alpha);
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool v) { m_interactable = v; }
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool v) { m_blocksRaycasts = v; }
    bool ignoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool v) { m_ignoreParentGroups = v; }

    // Product of the group alphas at and above the object.
    static float EffectiveAlpha(const GameObject& object);
    static float EffectiveAlpha(const Component& component) { return EffectiveAlpha(component.gameObject()); }
    static bool GroupsAllowInteraction(const GameObject& object);
    static bool GroupsBlockRaycasts(const GameObject& object);

    static void Reflect(TypeBuilder<CanvasGroup>& t);

private:
    float m_alpha = 1;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace engine
