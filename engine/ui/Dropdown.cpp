/*
 * Keeps a chosen index into a list of texts and copies the chosen text to an optional caption.
 * Index changes made by callers go through Set, which clamps, stores, refreshes the caption and
 * then notifies. The open list is just a flag: opening, choosing and tapping need an active,
 * interactable dropdown, while Hide works at any time.
 */
#include "engine/ui/Dropdown.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"

namespace engine {

void Dropdown::Reflect(TypeBuilder<Dropdown>& t) {
    t.Base<Selectable>()
        .Field("m_options", &Dropdown::m_options)
        .Field("m_value", &Dropdown::m_value)
        .Field("m_captionText", &Dropdown::m_captionText)
        .Method("Show", &Dropdown::Show)
        .Method("Hide", &Dropdown::Hide);
}

int Dropdown::Clamp(int index, bool log) const {
    // The size is cast before subtracting so an empty list gives -1, not a huge unsigned number;
    // max then makes it 0. With three options, index 5 becomes 2.
    const int last = std::max(0, static_cast<int>(m_options.size()) - 1);
    const int clamped = std::clamp(index, 0, last);
    if (log && clamped != index)
        Log::Warning(fmt::format("[Interface] Dropdown '{}': option {} does not exist ({} options); using {}",
                                 gameObject().name(), index, m_options.size(), clamped));
    return clamped;
}

int Dropdown::value() const {
    return Clamp(m_value, false);
}

void Dropdown::SetValue(int index) {
    Set(index, true);
}
void Dropdown::SetValueWithoutNotify(int index) {
    Set(index, false);
}

void Dropdown::Set(int index, bool notify) {
    const int next = Clamp(index, true);
    const bool changed = next != m_value;
    m_value = next;
    // Refreshed before the event, so listeners already see the new value and caption.
    RefreshShownValue();
    if (changed && notify) m_onValueChanged.Invoke(next);
}

void Dropdown::SetOptions(std::vector<std::string> options) {
    m_options = std::move(options);
    m_value = Clamp(m_value, false);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
    m_options.insert(m_options.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    SetOptions({});
}

std::string Dropdown::captionString() const {
    // value() is 0 for an empty list, which would index past the end.
    if (m_options.empty()) return {};
    return m_options[static_cast<size_t>(value())];
}

void Dropdown::SetCaptionText(Text* text) {
    m_captionText = text;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    if (Text* caption = m_captionText.Get()) caption->SetText(captionString());
}

void Dropdown::Show() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    m_expanded = true;
}

void Dropdown::Hide() {
    m_expanded = false;
}

void Dropdown::Select(int index) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    // Listeners run before Hide, so they still see the list as expanded.
    SetValue(index);
    Hide();
}

void Dropdown::OnPointerClick(const Vec2& /*screenPoint*/) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    if (m_expanded)
        Hide();
    else
        Show();
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    // An index loaded from data may not fit the options; it is corrected here without firing
    // onValueChanged.
    m_value = Clamp(m_value, true);
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    m_expanded = false;
}

}  // namespace engine
