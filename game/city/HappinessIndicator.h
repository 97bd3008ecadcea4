#pragma once
// The happiness percentage on the screen: a text and an icon picked by thresholds.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class HappinessIndicator : public engine::Component {
public:
    struct IconInfo {
        std::string sprite;
        int value = 0;  // the lowest happiness that shows this icon; ascending
        static void Reflect(engine::TypeBuilder<IconInfo>& t);
    };

    // Clipped to 0..100; the same value changes nothing.
    void SetValue(int value);
    int value() const { return m_value; }
    // What the widget shows (the text and image widgets bind to these).
    const std::string& valueText() const { return m_valueText; }
    const std::string& iconSprite() const { return m_iconSprite; }

    static void Reflect(engine::TypeBuilder<HappinessIndicator>& t);

private:
    std::vector<IconInfo> m_icons;
    int m_value = -1;
    std::string m_valueText;
    std::string m_iconSprite;
};

}  // namespace Game
