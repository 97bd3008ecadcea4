/*
 * Keeps an on/off value, shows it through the alpha of a graphic and reports changes. Clicks, the
 * reflected "Flip" method and the setters all end in Set.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"

namespace engine {

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
    t.Base<Selectable>()
        .Field("m_isOn", &Toggle::m_isOn)
        .Field("m_graphic", &Toggle::m_graphic)
        .Method("Flip", &Toggle::FlipFromEvent);
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    const bool changed = on != m_isOn;
    m_isOn = on;
    // The graphic is refreshed even for an unchanged value, and before the event, so listeners
    // find the toggle already up to date.
    UpdateGraphic();
    if (changed && notify) m_onValueChanged.Invoke(on);
}

void Toggle::SetGraphic(Graphic* graphic) {
    m_graphic = graphic;
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = m_graphic.Get()) g->SetRendererAlpha(m_isOn ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(const Vec2& /*screenPoint*/) {
    // Checked here because "Flip" calls this handler directly, without a pointer press.
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!m_isOn);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    UpdateGraphic();
}

}  // namespace engine
