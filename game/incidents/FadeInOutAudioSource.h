#pragma once
// A looping sound that fades in when played and out when stopped (the siren, the fire, the water).
// Silent while the player has muted the game.
#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {
class AudioSource;
}

namespace Game {

class FadeInOutAudioSource : public engine::Component {
public:
    // Starts the source (when it is not playing) and fades it in to its volume at scene start.
    void Play();
    // Fades out (when playing and not already fading out), then stops the source.
    void Stop();
    bool isPlaying() const;
    bool isFadingOut() const { return m_fading && m_target <= 0; }
    engine::AudioSource* source() const;
    // 0 while the sound manager is muted, else 1.
    static float MuteFactor();

    static void Reflect(engine::TypeBuilder<FadeInOutAudioSource>& t);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::AudioSource> m_audioSource;
    float m_durationFadeIn = 0.5f;
    float m_durationFadeOut = 0.5f;
    float m_audioVolume = 1;

    float m_level = 0;  // 0..1 of the volume
    float m_target = 0;
    bool m_fading = false;
};

}  // namespace Game
