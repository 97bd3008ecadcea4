#pragma once
// Lets the phone's back key (Escape on desktop) press an interface button or run a handler.
#include "engine/core/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace Game {

class BackButton : public engine::Component {
public:
    static constexpr float kSwallowSeconds = 1.0f;

    engine::Button* attachToUiButton() const { return m_attachToUiButton.Get(); }
    engine::Event& onClickedEvent() { return m_onClickedEvent; }
    void AttachToUiButton(engine::Button* button) { m_attachToUiButton = button; }

    // True when this button took the press (or swallowed a repeat) and nobody else may have it.
    bool OnBackButtonPressed();

    static void Reflect(engine::TypeBuilder<BackButton>& t) {
        t.Field("m_attachToUiButton", &BackButton::m_attachToUiButton)
            .Field("m_onClickedEvent", &BackButton::m_onClickedEvent);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::Button> m_attachToUiButton;
    engine::Event m_onClickedEvent;
    float m_buttonPressedListTime = 0;
};

}  // namespace Game
