#pragma once
// A pressable interface element: invokes its click event when pressed while interactable.
#include "engine/scene/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
public:
    Event& onClick() { return m_onClick; }

    // What a tap on the button does: nothing unless it is active, enabled and interactable
    // (CanvasGroups above included).
    bool Press();

    void OnPointerClick(const Vec2& /*screenPoint*/) override { Press(); }

    static void Reflect(TypeBuilder<Button>& t) {
        t.Base<Selectable>().Field("m_onClick", &Button::m_onClick).Method("Press", &Button::PressFromEvent);
    }

private:
    void PressFromEvent() { Press(); }

    Event m_onClick;
};

}  // namespace engine
