#pragma once
// Sounds once each time its object becomes active: a popup opening, a panel appearing.
#include <string>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class SoundOnEnable : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<SoundOnEnable>& t) {
        t.Field("m_sound", &SoundOnEnable::m_sound);
    }

protected:
    void OnEnable() override;

private:
    std::string m_sound = "Popup";
};

}  // namespace Game
