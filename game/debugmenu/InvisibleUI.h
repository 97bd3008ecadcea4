#pragma once
// A marker for interface elements that hide together when the interface is switched invisible
// (a debug switch): every marked element gets a transparency group alpha of 0, and back to 1.
// The elements still take taps; they are only not drawn.
#include "engine/core/Component.h"

namespace engine {
class CanvasGroup;
template <class T>
class TypeBuilder;
}  // namespace engine

namespace Game {

class InvisibleUI final : public engine::Component {
public:
    static bool IsInvisible() { return m_isInvisible; }
    static void ToggleInvisible() { SetInvisible(!m_isInvisible); }
    static void SetInvisible(bool invisible);

    // The element's transparency group, found or added on first use.
    engine::CanvasGroup& canvasGroup();

    static void Reflect(engine::TypeBuilder<InvisibleUI>& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply();

    engine::Ref<engine::CanvasGroup> m_canvasGroup;
    static inline bool m_isInvisible = false;
};

}  // namespace Game
