#pragma once
// A play/stop effect authored on an object: particles and a sound of the sound manager. Used where
// something happens once or for a while (a coin collected, a crime stopped, a road cracking).
#include <string>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class ParticleEmitter;
}

namespace Game {

class FeedbackEffect : public engine::Component {
public:
    void Play();
    void Stop();
    bool isPlaying() const { return m_playing; }

    static void Reflect(engine::TypeBuilder<FeedbackEffect>& t);

private:
    engine::Ref<engine::ParticleEmitter> m_particles;
    // Particles at once when played (0: the emitter runs until stopped).
    int m_burst = 0;
    // A name the sound manager knows; empty for none.
    std::string m_sound;
    bool m_playing = false;
};

}  // namespace Game
