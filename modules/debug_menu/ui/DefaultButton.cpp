/*
 * Connects an engine button to a stored action and keeps its text equal to the wanted title. Taps
 * arrive through the listener added in Awake and run Click, which calls the action and then, if
 * requested, the close callback. The title comes from the getter when it yields one and from the
 * fixed string otherwise, and Update polls only while a getter is set.
 */
#include "modules/debug_menu/ui/DefaultButton.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace UDM::UI {

void DefaultButton::Reflect(engine::TypeBuilder<DefaultButton>& t) {
    t.Field("m_titleText", &DefaultButton::m_titleText)
        .Field("m_button", &DefaultButton::m_button)
        .Field("m_title", &DefaultButton::m_title)
        .Method("Click", &DefaultButton::Click);
}

void DefaultButton::Awake() {
    if (!m_button) m_button = GetComponent<engine::Button>();
    // The listener captures this, so OnDestroy has to remove it; an id of 0 means none was added.
    if (engine::Button* b = m_button.Get()) m_listener = b->onClick().AddListener([this] { Click(); });
    ShowTitle();
}

void DefaultButton::OnDestroy() {
    if (engine::Button* b = m_button.Get(); b && m_listener) b->onClick().RemoveListener(m_listener);
    m_listener = 0;
}

engine::Button* DefaultButton::button() const {
    return m_button.Get();
}

IButton& DefaultButton::SetTitle(std::string title) {
    // While a getter is set this string is only the fallback, shown when the getter returns
    // nothing or throws.
    m_title = std::move(title);
    ShowTitle();
    return *this;
}

IButton& DefaultButton::SetTitle(std::function<std::optional<std::string>()> titleGetter) {
    // Passing an empty function ends the polling and brings the fixed title back.
    m_titleGetter = std::move(titleGetter);
    ShowTitle();
    return *this;
}

IButton& DefaultButton::OnClick(std::function<void()> action) {
    m_onClick = std::move(action);
    return *this;
}

IButton& DefaultButton::HideMenuOnClick() {
    m_closeDebugMenu = true;
    return *this;
}

std::string DefaultButton::shownTitle() const {
    const engine::Text* text = m_titleText.Get();
    return text ? text->text() : m_title;
}

void DefaultButton::ShowTitle() {
    engine::Text* text = m_titleText.Get();
    if (!text) return;
    std::optional<std::string> polled;
    if (m_titleGetter) {
        try {
            polled = m_titleGetter();
        } catch (...) {
            // A failing getter shows the fixed title rather than stopping the menu.
            polled.reset();
        }
    }
    const std::string& wanted = polled ? *polled : m_title;
    // Compared first because this runs every frame with a getter, and the text is then set only on
    // a real change.
    if (text->text() != wanted) text->SetText(wanted);
}

void DefaultButton::Update() {
    if (m_titleGetter) ShowTitle();
}

void DefaultButton::Click() {
    if (m_onClick) {
        try {
            m_onClick();
        } catch (...) {
            engine::Log::Exception(fmt::format("[DebugMenu] Button '{}' failed: {}", m_title,
                                               engine::DescribeException(std::current_exception())));
        }
    }
    // Outside the try block, so the menu closes even when the action threw.
    if (m_closeDebugMenu && m_onCloseDebugMenu) m_onCloseDebugMenu();
}

}  // namespace UDM::UI
