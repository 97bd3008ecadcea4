/*
 * Starts and stops an optional particle emitter and sound, with m_burst choosing between one
 * emission and a continuous run.
 */
#include "game/incidents/FeedbackEffect.h"

#include "engine/world/ParticleEmitter.h"
#include "game/sound/SoundManager.h"

namespace Game {

void FeedbackEffect::Reflect(engine::TypeBuilder<FeedbackEffect>& t) {
    t.Field("m_particles", &FeedbackEffect::m_particles)
        .Field("m_burst", &FeedbackEffect::m_burst)
        .Field("m_sound", &FeedbackEffect::m_sound)
        .Method("Play", &FeedbackEffect::Play)
        .Method("Stop", &FeedbackEffect::Stop);
}

void FeedbackEffect::Play() {
    // Stays true after a burst has faded, until Stop is called.
    m_playing = true;
    if (engine::ParticleEmitter* particles = m_particles.Get()) {
        if (m_burst > 0)
            particles->Emit(m_burst);
        else
            particles->Play();
    }
    if (!m_sound.empty()) SoundManager::PlayIfAny(m_sound);
}

void FeedbackEffect::Stop() {
    m_playing = false;
    // A burst dies out by itself, and the sound is left to end by itself too.
    if (engine::ParticleEmitter* particles = m_particles.Get(); particles && m_burst <= 0) particles->Stop();
}

}  // namespace Game
