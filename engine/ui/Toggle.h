#pragma once
// An on/off switch. Its check mark graphic shows while on (through Graphic::rendererAlpha).
#include "engine/scene/EventT.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle final : public Selectable {
public:
    bool isOn() const { return m_isOn; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    EventT<bool>& onValueChanged() { return m_onValueChanged; }

    Graphic* graphic() const { return m_graphic.Get(); }
    void SetGraphic(Graphic* graphic);

    // A tap flips the value while active and interactable.
    void OnPointerClick(const Vec2& screenPoint) override;

    static void Reflect(TypeBuilder<Toggle>& t);

protected:
    void OnEnable() override;

private:
    void Set(bool on, bool notify);
    void UpdateGraphic();
    void FlipFromEvent() { OnPointerClick({}); }

    bool m_isOn = true;
    Ref<Graphic> m_graphic;
    EventT<bool> m_onValueChanged;
};

}  // namespace engine
