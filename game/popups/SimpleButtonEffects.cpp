/*
 * Turns a button state and the finger's press into colours, visible pieces and a content offset.
 * SetState is called from outside and sets the tints and whether the button is interactable;
 * LateUpdate watches the button and calls ApplyPressed when the press changes. The two meet in the
 * button's interactable flag, which SetState writes and LateUpdate reads. Awake prepares the
 * button reference and the rest position that both rely on.
 */
#include "game/popups/SimpleButtonEffects.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Game {

void SimpleButtonEffects::Reflect(engine::TypeBuilder<SimpleButtonEffects>& t) {
    t.Field("m_button", &SimpleButtonEffects::m_button)
        .Field("m_images", &SimpleButtonEffects::m_images)
        .Field("m_texts", &SimpleButtonEffects::m_texts)
        .Field("m_colorActive", &SimpleButtonEffects::m_colorActive)
        .Field("m_colorNotEnough", &SimpleButtonEffects::m_colorNotEnough)
        .Field("m_colorInactive", &SimpleButtonEffects::m_colorInactive)
        .Field("m_colorTextActive", &SimpleButtonEffects::m_colorTextActive)
        .Field("m_colorTextNotEnough", &SimpleButtonEffects::m_colorTextNotEnough)
        .Field("m_colorTextInactive", &SimpleButtonEffects::m_colorTextInactive)
        .Field("m_stateIdle", &SimpleButtonEffects::m_stateIdle)
        .Field("m_statePressed", &SimpleButtonEffects::m_statePressed)
        .Field("m_buttonContent", &SimpleButtonEffects::m_buttonContent)
        .Field("m_movementPart", &SimpleButtonEffects::m_movementPart);
}

engine::Button* SimpleButtonEffects::button() const {
    return m_button.Get();
}

void SimpleButtonEffects::Awake() {
    // Resolved first, because SetState and ApplyPressed below both use the button.
    if (!m_button.IsSet()) m_button = GetComponent<engine::Button>();
    // Taken before ApplyPressed first moves the content. Each later offset is added to this
    // position, so repeated presses do not accumulate.
    if (engine::RectTransform* content = m_buttonContent.Get())
        m_contentRestPosition = content->anchoredPosition();
    // Applies the stored state instead of forcing Active, so a state set before waking is kept.
    SetState(m_state);
    ApplyPressed(false);
}

void SimpleButtonEffects::SetState(State state) {
    m_state = state;
    const engine::Color& imageColor = state == State::Active      ? m_colorActive
                                      : state == State::NotEnough ? m_colorNotEnough
                                                                  : m_colorInactive;
    const engine::Color& textColor = state == State::Active      ? m_colorTextActive
                                     : state == State::NotEnough ? m_colorTextNotEnough
                                                                 : m_colorTextInactive;
    for (const auto& image : m_images)
        if (engine::Graphic* graphic = image.Get()) graphic->SetColor(imageColor);
    for (const auto& text : m_texts)
        if (engine::Text* label = text.Get()) label->SetColor(textColor);
    // A tap on a button that cannot act now does nothing at all, press animation included.
    if (engine::Button* button = m_button.Get()) button->SetInteractable(state == State::Active);
}

void SimpleButtonEffects::LateUpdate() {
    const engine::Button* button = m_button.Get();
    // Interactability counts too: a button that stops being Active under the finger returns to its
    // idle look.
    const bool pressed = button && button->isPressed() && button->IsInteractable();
    // The pieces and the content are touched only when the press changes, not each frame.
    if (pressed != m_shownPressed) ApplyPressed(pressed);
}

void SimpleButtonEffects::ApplyPressed(bool pressed) {
    m_shownPressed = pressed;
    if (engine::GameObject* idle = m_stateIdle.Get()) idle->SetActive(!pressed);
    if (engine::GameObject* down = m_statePressed.Get()) down->SetActive(pressed);
    engine::RectTransform* content = m_buttonContent.Get();
    if (!content) return;
    float height = 0.0f;
    if (const engine::Button* button = m_button.Get())
        if (const engine::RectTransform* rect = button->gameObject().GetComponent<engine::RectTransform>())
            height = rect->rect().height;
    // The shift is a share of the button's height, so it scales with the button: at height 120 and
    // the default 0.1 the content moves 12 down. Without a button or its rect the height is 0 and
    // nothing moves.
    const engine::Vec2 offset(0.0f, pressed ? -m_movementPart * height : 0.0f);
    content->SetAnchoredPosition(m_contentRestPosition + offset);
}

}  // namespace Game
