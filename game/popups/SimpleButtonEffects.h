#pragma once
// A button's look by state: tints of its images and texts, idle and pressed pieces, and the content
// moved down while the finger is on it. Only an Active button takes presses.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/EnumNames.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class Button;
class Graphic;
class RectTransform;
class Text;
}  // namespace engine

namespace Game {

class SimpleButtonEffects : public engine::Component {
public:
    enum class State { Active = 0, NotEnough = 1, Inactive = 2 };

    void SetState(State state);
    State state() const { return m_state; }
    engine::Button* button() const;

    static void Reflect(engine::TypeBuilder<SimpleButtonEffects>& t);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void ApplyPressed(bool pressed);

    // The button this look belongs to; the one on this object when not set.
    engine::Ref<engine::Button> m_button;
    std::vector<engine::Ref<engine::Graphic>> m_images;
    std::vector<engine::Ref<engine::Text>> m_texts;
    engine::Color m_colorActive{1, 1, 1, 1};
    engine::Color m_colorNotEnough{0.95f, 0.55f, 0.5f, 1};
    engine::Color m_colorInactive{0.6f, 0.6f, 0.6f, 1};
    engine::Color m_colorTextActive{1, 1, 1, 1};
    engine::Color m_colorTextNotEnough{1, 0.85f, 0.85f, 1};
    engine::Color m_colorTextInactive{0.85f, 0.85f, 0.85f, 1};
    engine::Ref<engine::GameObject> m_stateIdle;
    engine::Ref<engine::GameObject> m_statePressed;
    engine::Ref<engine::RectTransform> m_buttonContent;
    float m_movementPart = 0.1f;

    State m_state = State::Active;
    engine::Vec2 m_contentRestPosition{0.0f};
    bool m_shownPressed = false;
};

}  // namespace Game

template <>
struct engine::EnumNames<Game::SimpleButtonEffects::State> {
    static constexpr EnumName kNames[] = {{"Active", 0}, {"NotEnough", 1}, {"Inactive", 2}};
};
