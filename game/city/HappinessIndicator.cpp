#include "game/city/HappinessIndicator.h"

#include <algorithm>

namespace Game {

void HappinessIndicator::IconInfo::Reflect(engine::TypeBuilder<IconInfo>& t) {
    t.Field("sprite", &IconInfo::sprite).Field("value", &IconInfo::value);
}

void HappinessIndicator::Reflect(engine::TypeBuilder<HappinessIndicator>& t) {
    t.Field("m_icons", &HappinessIndicator::m_icons);
}

void HappinessIndicator::SetValue(int value) {
    value = std::clamp(value, 0, 100);
    if (value == m_value) return;
    m_value = value;
    m_valueText = std::to_string(value) + "%";
    if (m_icons.empty()) return;
    size_t index = 0;
    while (index + 1 < m_icons.size() && value >= m_icons[index + 1].value) ++index;
    m_iconSprite = m_icons[index].sprite;
}

}  // namespace Game
