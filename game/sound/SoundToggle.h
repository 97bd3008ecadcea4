#pragma once
// The player's sound switch: its button's tap (bound to Toggle in the scene) mutes or unmutes the
// game, kept across runs, and one of its two icons shows which it is.
#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace Game {

class SoundToggle : public engine::Component {
public:
    void Toggle();

    static void Reflect(engine::TypeBuilder<SoundToggle>& t);

protected:
    void Start() override;

private:
    void ShowState() const;

    engine::Ref<engine::GameObject> m_soundOnIcon;
    engine::Ref<engine::GameObject> m_soundOffIcon;
};

}  // namespace Game
