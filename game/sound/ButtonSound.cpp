/*
 * Plays a sound through SoundManager on each click of a button. Awake finds the button and adds
 * the listener; OnDestroy removes it.
 */
#include "game/sound/ButtonSound.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/Button.h"
#include "game/sound/SoundManager.h"

namespace Game {

void ButtonSound::Reflect(engine::TypeBuilder<ButtonSound>& t) {
    t.Field("m_button", &ButtonSound::m_button).Field("m_sound", &ButtonSound::m_sound);
}

void ButtonSound::Awake() {
    engine::Button* button = m_button.Get();
    // Falls back only when no button was set; one that is set but cannot be found leaves this
    // component silent.
    if (!button && !m_button.IsSet()) button = GetComponent<engine::Button>();
    if (!button) {
        engine::Log::Warning("ButtonSound on '" + gameObject().name() + "' has no button; it stays silent");
        return;
    }
    // Kept apart from m_button, which stays empty after the fallback.
    m_listened = button;
    m_listener = button->onClick().AddListener([handle = engine::Ref<ButtonSound>(this)] {
        if (const ButtonSound* self = handle.Get()) SoundManager::PlayIfAny(self->m_sound);
    });
}

void ButtonSound::OnDestroy() {
    if (engine::Button* button = m_listened.Get()) button->onClick().RemoveListener(m_listener);
}

}  // namespace Game
