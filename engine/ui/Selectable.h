#pragma once
// Base of the interactive widgets: the interactable flag, the graphic that shows the state, and
// the colour tint of each state, applied to that graphic as Graphic::tint().
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
    Color disabledColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f};
    float colorMultiplier = 1;

    static void Reflect(TypeBuilder<ColorBlock>& t) {
        t.Field("normalColor", &ColorBlock::normalColor)
            .Field("pressedColor", &ColorBlock::pressedColor)
            .Field("disabledColor", &ColorBlock::disabledColor)
            .Field("colorMultiplier", &ColorBlock::colorMultiplier);
    }
};

class Selectable : public Component {
public:
    enum class Transition { None, ColorTint };
    enum class State { Normal, Pressed, Disabled };

    // The widget's own flag.
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool value);
    // The own flag and every CanvasGroup above allowing interaction.
    bool IsInteractable() const;

    Graphic* targetGraphic() const { return m_targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    Transition transition() const { return m_transition; }
    void SetTransition(Transition t);
    const ColorBlock& colors() const { return m_colors; }
    void SetColors(const ColorBlock& colors);

    State currentState() const;
    bool isPressed() const { return m_pressed; }

    // Pointer handlers, called by the EventSystem (screen pixels).
    virtual void OnPointerDown(const Vec2& screenPoint);
    virtual void OnPointerDrag(const Vec2& /*screenPoint*/) {}
    virtual void OnPointerUp(const Vec2& screenPoint);
    virtual void OnPointerClick(const Vec2& screenPoint) = 0;

    // Sets the target graphic's tint from the current state.
    void ApplyTransition();

    static void Reflect(TypeBuilder<Selectable>& t) {
        t.Field("m_interactable", &Selectable::m_interactable)
            .Field("m_targetGraphic", &Selectable::m_targetGraphic)
            .Field("m_transition", &Selectable::m_transition)
            .Field("m_colors", &Selectable::m_colors);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    // Keeps the tint right when a CanvasGroup above changes.
    void LateUpdate() override { ApplyTransition(); }

    bool m_interactable = true;
    Ref<Graphic> m_targetGraphic;
    Transition m_transition = Transition::ColorTint;
    ColorBlock m_colors;
    bool m_pressed = false;
};

template <>
struct EnumNames<Selectable::Transition> {
    static constexpr EnumName kNames[] = {{"None", 0}, {"ColorTint", 1}};
};

}  // namespace engine
