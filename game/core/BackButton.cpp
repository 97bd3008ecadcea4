/*
 * Joins the listener's list while enabled and answers its presses by running either the attached
 * interface button's click event or the component's own event.
 */
#include "game/core/BackButton.h"

#include "engine/core/Engine.h"
#include "game/core/BackButtonListener.h"
#include "game/core/Services.h"

namespace Game {

void BackButton::OnEnable() {
    BackButtonListener* listener = nullptr;
    if (Services::TryGet(listener)) listener->Add(this);
}

void BackButton::OnDisable() {
    BackButtonListener* listener = nullptr;
    if (Services::TryGet(listener)) listener->Remove(this);
}

bool BackButton::OnBackButtonPressed() {
    if (!isActiveAndEnabled()) return false;
    const float now = engine::Time::realtimeSinceStartup();
    // A repeat within a second counts as taken without running the handler, so a double press
    // neither acts twice nor falls through to the next button.
    if (now - m_buttonPressedListTime < kSwallowSeconds) return true;
    engine::Event* handler = &m_onClickedEvent;
    if (engine::Button* button = m_attachToUiButton.Get()) {
        engine::Graphic* graphic = button->targetGraphic();
        if (!button->enabled() || !button->interactable() || !graphic || !graphic->raycastTarget())
            return false;
        handler = &button->onClick();
    }
    handler->Invoke();
    m_buttonPressedListTime = now;
    return true;
}

}  // namespace Game
