#pragma once
// A pressable interface element: invokes its click event when pressed while interactable.
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Graphic.h"
#include "engine/TypeRegistry.h"

namespace engine {

class Button : public Component {
public:
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool value) { m_interactable = value; }
    Graphic* targetGraphic() const { return m_targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic) { m_targetGraphic = graphic; }
    Event& onClick() { return m_onClick; }

    // What a tap on the button does: nothing unless it is active, enabled and interactable.
    bool Press();

    static void Reflect(TypeBuilder<Button>& t) {
        t.Field("m_interactable", &Button::m_interactable)
            .Field("m_targetGraphic", &Button::m_targetGraphic)
            .Field("m_onClick", &Button::m_onClick)
            .Method("Press", &Button::PressFromEvent);
    }

private:
    void PressFromEvent() { Press(); }

    bool m_interactable = true;
    Ref<Graphic> m_targetGraphic;
    Event m_onClick;
};

}  // namespace engine
