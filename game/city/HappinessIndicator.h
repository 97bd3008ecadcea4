#pragma once
// The happiness percentage on the screen: a text and an icon picked by thresholds.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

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
    // What the widget shows, also without its text and image.
    const std::string& valueText() const { return m_shownText; }
    const std::string& iconSprite() const { return m_shownSprite; }

    static void Reflect(engine::TypeBuilder<HappinessIndicator>& t);

private:
    engine::Ref<engine::Image> m_icon;
    engine::Ref<engine::Text> m_valueText;
    std::vector<IconInfo> m_icons;
    int m_value = -1;
    std::string m_shownText;
    std::string m_shownSprite;
};

}  // namespace Game
