/*
 * Shows a getter's text or a fixed text, chosen anew by Refresh on each setter call and each
 * frame.
 */
#include "modules/debug_menu/ui/DefaultLabel.h"

#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace UDM::UI {

void DefaultLabel::Reflect(engine::TypeBuilder<DefaultLabel>& t) {
    t.Field("m_text", &DefaultLabel::m_text).Field("m_initialText", &DefaultLabel::m_initialText);
}

void DefaultLabel::SetText(std::string text) {
    m_initialText = std::move(text);
    Refresh();
}

void DefaultLabel::SetTextGetter(std::function<std::optional<std::string>()> getter) {
    m_textGetter = std::move(getter);
    Refresh();
}

std::string DefaultLabel::shownText() const {
    const engine::Text* text = m_text.Get();
    return text ? text->text() : m_initialText;
}

void DefaultLabel::Refresh() {
    engine::Text* text = m_text.Get();
    if (!text) return;
    std::optional<std::string> polled;
    if (m_textGetter) {
        try {
            polled = m_textGetter();
        } catch (...) {
            // A getter that throws counts as one with no answer, so the fixed text shows and the
            // getter is asked again next frame.
            polled.reset();
        }
    }
    const std::string& wanted = polled ? *polled : m_initialText;
    // Writing only on a difference spares the text component a needless update each frame.
    if (text->text() != wanted) text->SetText(wanted);
}

}  // namespace UDM::UI
