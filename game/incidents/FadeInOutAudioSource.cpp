/*
 * Starts and stops an audio source with a fade. Play starts the source if needed, and Play and
 * Stop set a target level of 1 or 0; Update moves m_level there, writes the volume and stops the
 * source at silence.
 */
#include "game/incidents/FadeInOutAudioSource.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/world/AudioSource.h"
#include "game/sound/SoundManager.h"

namespace Game {

void FadeInOutAudioSource::Reflect(engine::TypeBuilder<FadeInOutAudioSource>& t) {
    t.Field("m_audioSource", &FadeInOutAudioSource::m_audioSource)
        .Field("m_durationFadeIn", &FadeInOutAudioSource::m_durationFadeIn)
        .Field("m_durationFadeOut", &FadeInOutAudioSource::m_durationFadeOut);
}

float FadeInOutAudioSource::MuteFactor() {
    const SoundManager* sounds = SoundManager::Current();
    return sounds && sounds->isMuted() ? 0.0f : 1.0f;
}

void FadeInOutAudioSource::Awake() {
    if (!m_audioSource) m_audioSource = GetComponent<engine::AudioSource>();
    if (engine::AudioSource* source = m_audioSource.Get()) {
        // The volume set on the source is kept as the full level before it is silenced for the
        // first fade.
        m_audioVolume = source->volume();
        source->SetVolume(0);
    }
}

bool FadeInOutAudioSource::isPlaying() const {
    const engine::AudioSource* source = m_audioSource.Get();
    return source && source->isPlaying();
}

void FadeInOutAudioSource::Play() {
    engine::AudioSource* source = m_audioSource.Get();
    if (!source || !source->isActiveAndEnabled()) return;
    // A source still fading out keeps its level, so the fade turns back up from there.
    if (!source->isPlaying()) {
        m_level = 0;
        source->SetVolume(0);
        source->Play();
    }
    if (m_target < 1) {
        m_target = 1;
        m_fading = true;
    }
}

void FadeInOutAudioSource::Stop() {
    if (!isPlaying() || isFadingOut()) return;
    m_target = 0;
    m_fading = true;
}

void FadeInOutAudioSource::Update() {
    engine::AudioSource* source = m_audioSource.Get();
    if (!source || !source->isPlaying()) {
        m_fading = false;
        return;
    }
    if (m_fading) {
        const float duration = m_target > m_level ? m_durationFadeIn : m_durationFadeOut;
        // With a duration of 2 s, a 0.1 s frame moves the level by 0.05; a zero duration finishes
        // in one step.
        const float step = duration > 0 ? engine::Engine::Get().deltaTime() / duration : 1.0f;
        m_level =
            m_target > m_level ? std::min(m_target, m_level + step) : std::max(m_target, m_level - step);
        // Exact comparison works because min and max return the target itself once it is reached.
        if (m_level == m_target) {
            m_fading = false;
            if (m_target <= 0) source->Stop();
        }
    }
    // Written on each update while playing, so muting takes effect without disturbing the fade.
    source->SetVolume(m_level * m_audioVolume * MuteFactor());
}

engine::AudioSource* FadeInOutAudioSource::source() const {
    return m_audioSource.Get();
}

}  // namespace Game
