#pragma once
// A tap target in the world: a circle on the horizontal plane through the object's position.
// Registers itself in the object tracker, where InputController finds it.
#include "engine/core/Component.h"
#include "engine/scene/Event.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace Game {

class InputButtonMarker final : public engine::Component {
public:
    float clickRadius() const { return m_clickRadius; }
    float clickCooldown() const { return m_clickCooldown; }
    engine::Event& onClickEvent() { return m_onClickEvent; }

    void OnClicked();

    static void Reflect(engine::TypeBuilder<InputButtonMarker>& t);

protected:
    void Awake() override;

private:
    float m_clickRadius = 0.5f;  // world units
    engine::Event m_onClickEvent;
    float m_clickCooldown = 0.5f;  // seconds in which further taps are ignored
};

}  // namespace Game
