#pragma once
// Sounds a tap on an interface button (the button on this object unless one is set), the back
// key's presses included.
#include <string>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class Button;
}

namespace Game {

class ButtonSound : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<ButtonSound>& t);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Button> m_button;
    std::string m_sound = "Tap";

    engine::Ref<engine::Button> m_listened;
    int m_listener = 0;
};

}  // namespace Game
