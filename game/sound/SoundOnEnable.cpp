/*
 * Asks the current SoundManager for m_sound on each enable, silently skipped without one.
 */
#include "game/sound/SoundOnEnable.h"

#include "game/sound/SoundManager.h"

namespace Game {

void SoundOnEnable::OnEnable() {
    SoundManager::PlayIfAny(m_sound);
}

}  // namespace Game
