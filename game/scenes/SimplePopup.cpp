/*
 * Runs a popup's appearance and disappearance and reports when each has ended. Awake starts
 * listening for finished clips, Start sets up the event system and may call Show, and
 * OnClipFinished turns the end of a clip into onAppeared or onDisappeared. Without an animation,
 * Show and Hide raise these themselves before they return.
 */
#include "game/scenes/SimplePopup.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "game/scenes/PopupAnimation.h"

namespace Game {

void SimplePopup::Reflect(engine::TypeBuilder<SimplePopup>& t) {
    t.Field("m_animation", &SimplePopup::m_animation)
        .Field("m_appearanceClip", &SimplePopup::m_appearanceClip)
        .Field("m_disappearanceClip", &SimplePopup::m_disappearanceClip)
        .Field("m_eventSystem", &SimplePopup::m_eventSystem)
        .Field("m_autoPlayAnimation", &SimplePopup::m_autoPlayAnimation)
        .Method("Show", &SimplePopup::Show)
        .Method("Hide", &SimplePopup::Hide);
}

void SimplePopup::Awake() {
    if (PopupAnimation* animation = m_animation.Get())
        animation->onClipFinished.AddListener(
            [handle = engine::Ref<SimplePopup>(this)](const std::string& clip) {
                if (SimplePopup* popup = handle.Get()) popup->OnClipFinished(clip);
            });
    else
        engine::Log::Warning("SimplePopup on '" + gameObject().name() +
                             "' has no animation; it shows and hides at once");
}

bool SimplePopup::isPopup() const {
    return engine::Engine::Get().scenes().GetActiveScene() != gameObject().scene();
}

void SimplePopup::Start() {
    if (engine::EventSystem* events = m_eventSystem.Get()) events->SetEnabled(!isPopup());
    if (m_autoPlayAnimation) Show();
}

void SimplePopup::Show() {
    // Lets a popup that has been hidden be shown and hidden again.
    m_isHiding = false;
    if (PopupAnimation* animation = m_animation.Get())
        animation->PlayAppearance(m_appearanceClip);
    else
        onAppeared.Invoke();
}

void SimplePopup::Hide() {
    if (m_isHiding) return;
    // Set before the clip starts, because OnClipFinished reads it and a listener may call Hide
    // again.
    m_isHiding = true;
    if (PopupAnimation* animation = m_animation.Get())
        animation->PlayDisappearance(m_disappearanceClip);
    else
        onDisappeared.Invoke();
}

void SimplePopup::OnClipFinished(const std::string& clip) {
    // The flag drops late reports: an appearance clip that ends after Hide was called raises
    // nothing.
    if (clip == m_appearanceClip && !m_isHiding) onAppeared.Invoke();
    if (clip == m_disappearanceClip && m_isHiding) onDisappeared.Invoke();
}

}  // namespace Game
