/*
 * Flips the mute state of the current SoundManager and shows the icon that matches. No copy of the
 * state is kept here: Toggle changes it in the manager and ShowState reads it back.
 */
#include "game/sound/SoundToggle.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "game/sound/SoundManager.h"

namespace Game {

void SoundToggle::Reflect(engine::TypeBuilder<SoundToggle>& t) {
    t.Field("m_soundOnIcon", &SoundToggle::m_soundOnIcon)
        .Field("m_soundOffIcon", &SoundToggle::m_soundOffIcon)
        .Method("Toggle", &SoundToggle::Toggle);
}

void SoundToggle::Start() {
    ShowState();
}

void SoundToggle::Toggle() {
    SoundManager* manager = SoundManager::Current();
    if (!manager) {
        engine::Log::Warning("SoundToggle: no sound manager; nothing to mute");
        return;
    }
    // Must come before Play, which refuses sounds while muted.
    manager->SetMuted(!manager->isMuted());
    // Unmuting answers with the tap the player could not hear before.
    if (!manager->isMuted()) manager->Play(SoundManager::kTap);
    ShowState();
}

void SoundToggle::ShowState() const {
    const SoundManager* manager = SoundManager::Current();
    // Without a manager this is false, so the "on" icon shows.
    const bool muted = manager && manager->isMuted();
    // Either icon may be unset; the other is still switched.
    if (engine::GameObject* on = m_soundOnIcon.Get()) on->SetActive(!muted);
    if (engine::GameObject* off = m_soundOffIcon.Get()) off->SetActive(muted);
}

}  // namespace Game
