/*
 * Keeps an engine toggle and a stored bool in step, with an optional getter as the source of
 * truth. Start and Update push values into the toggle silently, while changes reported by the
 * toggle go through OnToggleChanged to the action. That split keeps a polled value from firing the
 * action.
 */
#include "modules/debug_menu/ui/DefaultCheckBox.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace UDM::UI {

void DefaultCheckBox::Reflect(engine::TypeBuilder<DefaultCheckBox>& t) {
    t.Field("m_title", &DefaultCheckBox::m_title).Field("m_toggle", &DefaultCheckBox::m_toggle);
}

void DefaultCheckBox::Awake() {
    if (!m_toggle) m_toggle = GetComponent<engine::Toggle>();
    if (engine::Toggle* t = m_toggle.Get())
        m_listener = t->onValueChanged().AddListener([this](bool on) { OnToggleChanged(on); });
    // A title set before Awake is applied here; an empty one leaves the text the template came
    // with.
    if (engine::Text* text = m_title.Get(); text && !m_titleString.empty()) text->SetText(m_titleString);
}

void DefaultCheckBox::OnDestroy() {
    if (engine::Toggle* t = m_toggle.Get(); t && m_listener) t->onValueChanged().RemoveListener(m_listener);
    m_listener = 0;
}

engine::Toggle* DefaultCheckBox::toggle() const {
    return m_toggle.Get();
}

void DefaultCheckBox::SetTitle(std::string title) {
    m_titleString = std::move(title);
    if (engine::Text* text = m_title.Get()) text->SetText(m_titleString);
}

std::string DefaultCheckBox::title() const {
    return m_titleString;
}

ICheckBox& DefaultCheckBox::OnValueChanged(std::function<void(bool)> action) {
    m_onChanged = std::move(action);
    return *this;
}

// Gives the fallback when there is no getter or it throws, so callers passing m_value keep the
// last known state.
bool DefaultCheckBox::ReadGetter(bool fallback) const {
    if (!m_valueGetter) return fallback;
    try {
        return m_valueGetter();
    } catch (...) {
        return fallback;
    }
}

void DefaultCheckBox::Start() {
    m_value = ReadGetter(m_value);
    if (engine::Toggle* t = m_toggle.Get()) t->SetIsOnWithoutNotify(m_value);
}

void DefaultCheckBox::Update() {
    if (!m_valueGetter) return;
    const bool live = ReadGetter(m_value);
    engine::Toggle* t = m_toggle.Get();
    // Both the stored value and the toggle must match. If the user switches on but the getter
    // still says false, m_value is true and live is false, so the toggle is set back off here.
    if (live == m_value && (!t || t->isOn() == live)) return;
    m_value = live;
    if (t) t->SetIsOnWithoutNotify(live);
}

void DefaultCheckBox::OnToggleChanged(bool on) {
    // Stored before the action runs, so value() already gives the new state inside it, and it
    // stays stored if the action throws.
    m_value = on;
    if (!m_onChanged) return;
    try {
        m_onChanged(on);
    } catch (...) {
        engine::Log::Exception(fmt::format("[DebugMenu] '{}' failed: {}", m_titleString,
                                           engine::DescribeException(std::current_exception())));
    }
}

void DefaultCheckBox::OnDisable() {
    if (onDisable) onDisable();
}

}  // namespace UDM::UI
