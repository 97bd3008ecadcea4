/*
 * Shows a happiness value as percent text and a matching icon, and remembers both so that they can
 * be read without the widgets.
 */
#include "game/city/HappinessIndicator.h"

#include <algorithm>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Game {

void HappinessIndicator::IconInfo::Reflect(engine::TypeBuilder<IconInfo>& t) {
    t.Field("sprite", &IconInfo::sprite).Field("value", &IconInfo::value);
}

void HappinessIndicator::Reflect(engine::TypeBuilder<HappinessIndicator>& t) {
    t.Field("m_icon", &HappinessIndicator::m_icon)
        .Field("m_valueText", &HappinessIndicator::m_valueText)
        .Field("m_icons", &HappinessIndicator::m_icons);
}

void HappinessIndicator::SetValue(int value) {
    value = std::clamp(value, 0, 100);
    // m_value starts at -1, outside the clipped range, so the first call gets through even for 0.
    if (value == m_value) return;
    m_value = value;
    m_shownText = std::to_string(value) + "%";
    if (engine::Text* text = m_valueText.Get()) text->SetText(m_shownText);
    if (m_icons.empty()) return;
    // With thresholds 0, 50 and 80, value 65 picks the second icon. The first one also serves
    // values below its own threshold.
    size_t index = 0;
    while (index + 1 < m_icons.size() && value >= m_icons[index + 1].value) ++index;
    m_shownSprite = m_icons[index].sprite;
    if (engine::Image* icon = m_icon.Get()) icon->SetSprite(m_shownSprite);
}

}  // namespace Game
