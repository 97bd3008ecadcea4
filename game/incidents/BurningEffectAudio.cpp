/*
 * Sets the volume of one fire sound from the strongest of all tracked fires, and starts or stops
 * the sound as that volume leaves or reaches zero.
 */
#include "game/incidents/BurningEffectAudio.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/world/AudioSource.h"
#include "game/core/ObjectTracker.h"
#include "game/incidents/BurningEffect.h"
#include "game/incidents/FadeInOutAudioSource.h"

namespace Game {

void BurningEffectAudio::Reflect(engine::TypeBuilder<BurningEffectAudio>& t) {
    t.Field("m_fireSound", &BurningEffectAudio::m_fireSound);
}

void BurningEffectAudio::Awake() {
    if (!m_fireSound) m_fireSound = GetComponent<engine::AudioSource>();
    if (engine::AudioSource* source = m_fireSound.Get()) {
        // The volume set on the source becomes the loudest level; the source itself is then
        // silenced until Update has measured the fires.
        m_audioVolume = source->volume();
        source->SetVolume(0);
    }
}

float BurningEffectAudio::StrongestIntensity() {
    float strongest = 0;
    for (const BurningEffect* effect : ObjectTracker::Get<BurningEffect>())
        strongest = std::max(strongest, effect->intensity());
    return strongest;
}

void BurningEffectAudio::Update() {
    engine::AudioSource* source = m_fireSound.Get();
    if (!source) return;
    const float i = std::clamp(StrongestIntensity(), 0.0f, 1.0f);
    const float inverse = 1 - i;
    // The cubic curve makes small fires clearly audible: intensity 0.2 gives about 0.49 of the
    // full volume, 0.5 gives 0.875 and 1 gives all of it.
    const float volume = std::min(1 - inverse * inverse * inverse, 1.0f) * m_audioVolume;
    // The mute factor reaches only the source. The tests below use the volume without it, so
    // muting does not stop the loop.
    source->SetVolume(volume * FadeInOutAudioSource::MuteFactor());
    // Silence is no sound at all rather than a loop at volume 0.
    if (volume > 0 && !source->isPlaying())
        source->Play();
    else if (volume <= 0 && source->isPlaying())
        source->Stop();
}

}  // namespace Game
