/*
 * Turns a widget's interactable and pressed flags into a tint on its target graphic. Setters and
 * pointer handlers change a field first and then call ApplyTransition, which works the state out
 * afresh instead of storing it. LateUpdate repeats that call, so a change in a CanvasGroup above
 * shows without any notification.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

void Selectable::SetInteractable(bool value) {
    m_interactable = value;
    // A press held now must not come back when the flag is turned on again before release.
    if (!value) m_pressed = false;
    ApplyTransition();
}

bool Selectable::IsInteractable() const {
    return m_interactable && CanvasGroup::GroupsAllowInteraction(gameObject());
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // The old graphic goes back to its own colour.
    if (Graphic* old = m_targetGraphic.Get(); old && old != graphic) old->SetTint({});
    m_targetGraphic = graphic;
    ApplyTransition();
}

void Selectable::SetTransition(Transition t) {
    m_transition = t;
    ApplyTransition();
}

void Selectable::SetColors(const ColorBlock& colors) {
    m_colors = colors;
    ApplyTransition();
}

Selectable::State Selectable::currentState() const {
    // Disabled wins over a held press, since a CanvasGroup can block the widget while m_pressed
    // stays true.
    if (!IsInteractable()) return State::Disabled;
    return m_pressed ? State::Pressed : State::Normal;
}

void Selectable::ApplyTransition() {
    Graphic* graphic = m_targetGraphic.Get();
    if (!graphic) return;
    if (m_transition != Transition::ColorTint || !isActiveAndEnabled()) {
        graphic->SetTint({});
        return;
    }
    Color c = m_colors.normalColor;
    switch (currentState()) {
        case State::Normal:
            break;
        case State::Pressed:
            c = m_colors.pressedColor;
            break;
        case State::Disabled:
            c = m_colors.disabledColor;
            break;
    }
    const float k = m_colors.colorMultiplier;
    // The multiplier scales alpha too: at 0.5 a pressed channel of 200/255 becomes about 0.39 and
    // its alpha 0.5.
    graphic->SetTint({c.r * k, c.g * k, c.b * k, c.a * k});
}

void Selectable::OnPointerDown(const Vec2& /*screenPoint*/) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    m_pressed = true;
    ApplyTransition();
}

void Selectable::OnPointerUp(const Vec2& /*screenPoint*/) {
    // Cleared without the checks of OnPointerDown, so a widget blocked during the press does not
    // stay pressed.
    m_pressed = false;
    ApplyTransition();
}

void Selectable::OnEnable() {
    ApplyTransition();
}

void Selectable::OnDisable() {
    m_pressed = false;
    if (Graphic* graphic = m_targetGraphic.Get()) graphic->SetTint({});
}

}  // namespace engine
