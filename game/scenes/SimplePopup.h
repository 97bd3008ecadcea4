#pragma once
// The shell of a popup scene: plays its appearance on the first frame, hides once, and tells when
// either animation has ended. Its own event system runs only when the scene stands alone; opened
// on top of another scene, that scene's event system serves both.
#include <string>

#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"
#include "game/city/Notification.h"

namespace engine {
class EventSystem;
}

namespace Game {

class PopupAnimation;

class SimplePopup : public engine::Component {
public:
    void Show();
    // Plays the disappearance once; later calls are ignored while it hides.
    void Hide();

    // The popup's scene is not the active scene: it was opened on top of another one.
    bool isPopup() const;
    bool isHiding() const { return m_isHiding; }

    Notification<> onAppeared;
    Notification<> onDisappeared;

    static void Reflect(engine::TypeBuilder<SimplePopup>& t);

protected:
    void Awake() override;
    void Start() override;

private:
    void OnClipFinished(const std::string& clip);

    engine::Ref<PopupAnimation> m_animation;
    std::string m_appearanceClip = "Appear";
    std::string m_disappearanceClip = "Disappear";
    engine::Ref<engine::EventSystem> m_eventSystem;
    bool m_autoPlayAnimation = true;
    bool m_isHiding = false;
};

}  // namespace Game
