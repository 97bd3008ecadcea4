#pragma once
// Shows and hides a popup's panel with short named clips: a scale and an alpha ramp over the clip's
// length, on unscaled time so a paused game still animates its popups. Appearing activates the
// panel first; disappearing deactivates it when the clip ends. An unknown clip is logged and its
// end state applied at once, so a popup with broken data still opens and closes.
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/scene/TypeRegistry.h"
#include "game/city/Notification.h"

namespace engine {
class CanvasGroup;
}

namespace Game {

struct PopupAnimationClip {
    std::string m_name;
    float m_length = 0.25f;
    float m_scaleFrom = 1.0f;
    float m_scaleTo = 1.0f;
    float m_alphaFrom = 1.0f;
    float m_alphaTo = 1.0f;

    static void Reflect(engine::TypeBuilder<PopupAnimationClip>& t);
};

class PopupAnimation : public engine::Component {
public:
    // Activates the panel and plays the clip.
    void PlayAppearance(const std::string& clipName);
    // Plays the clip; the panel is deactivated when it ends.
    void PlayDisappearance(const std::string& clipName);
    // Jumps to the end of the current clip (its end state and notification), as if it had run.
    void Complete();

    bool isPlaying() const { return m_player.isPlaying(); }
    // The clip playing or last played; empty before the first.
    const std::string& currentClip() const { return m_currentClip; }
    bool isShown() const;

    // (clip name) when a clip ends, or at once for an unknown clip.
    Notification<const std::string&> onClipFinished;

    static void Reflect(engine::TypeBuilder<PopupAnimation>& t);

protected:
    void Awake() override;
    void Update() override;

private:
    void Play(const std::string& clipName, bool hideAtEnd);
    void Finish();
    void ApplyScale(float value);
    void ApplyAlpha(float value);
    engine::GameObject* Target() const;

    std::vector<PopupAnimationClip> m_clips;
    // The panel shown and hidden; this object when not set.
    engine::Ref<engine::GameObject> m_target;
    // Takes the scale ramp (the panel, not the backdrop behind it); the target when not set.
    engine::Ref<engine::Transform> m_scaleTarget;
    // Optional: takes the alpha ramp.
    engine::Ref<engine::CanvasGroup> m_canvasGroup;

    engine::AnimationPlayer m_player;
    std::string m_currentClip;
    bool m_hideAtEnd = false;
    bool m_clipsBuilt = false;
};

}  // namespace Game
