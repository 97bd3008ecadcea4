#pragma once
// The crackle of the city's fires: one looping sound, as loud as the strongest fire burning.
#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class AudioSource;
}

namespace Game {

class BurningEffectAudio : public engine::Component {
public:
    // The strongest intensity among the flames burning now (0 when none).
    static float StrongestIntensity();

    static void Reflect(engine::TypeBuilder<BurningEffectAudio>& t);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::AudioSource> m_fireSound;
    float m_audioVolume = 1;
};

}  // namespace Game
