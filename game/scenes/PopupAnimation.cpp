/*
 * Turns each named clip record into a scale curve and an alpha curve at wake-up, then lets an
 * animation player drive them. Play selects a clip and shows its first values, Update advances the
 * player, and the player's finished handler leads to Finish, which sets the end values, hides the
 * target if asked and notifies. An unknown clip and Complete reach the same Finish directly after
 * stopping the player. The clip name and the hide flag carry the request from Play to Finish, so
 * both are set before anything can end.
 */
#include "game/scenes/PopupAnimation.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/ui/CanvasGroup.h"

namespace Game {
namespace {

constexpr const char* kScale = "scale";
constexpr const char* kAlpha = "alpha";

}  // namespace

void PopupAnimationClip::Reflect(engine::TypeBuilder<PopupAnimationClip>& t) {
    t.Field("m_name", &PopupAnimationClip::m_name)
        .Field("m_length", &PopupAnimationClip::m_length)
        .Field("m_scaleFrom", &PopupAnimationClip::m_scaleFrom)
        .Field("m_scaleTo", &PopupAnimationClip::m_scaleTo)
        .Field("m_alphaFrom", &PopupAnimationClip::m_alphaFrom)
        .Field("m_alphaTo", &PopupAnimationClip::m_alphaTo);
}

void PopupAnimation::Reflect(engine::TypeBuilder<PopupAnimation>& t) {
    t.Field("m_clips", &PopupAnimation::m_clips)
        .Field("m_target", &PopupAnimation::m_target)
        .Field("m_scaleTarget", &PopupAnimation::m_scaleTarget)
        .Field("m_canvasGroup", &PopupAnimation::m_canvasGroup);
}

void PopupAnimation::Awake() {
    // Play also calls this, so it can run twice; the flag keeps the clips from being added again.
    if (m_clipsBuilt) return;
    m_clipsBuilt = true;
    for (const PopupAnimationClip& data : m_clips) {
        if (data.m_name.empty()) {
            engine::Log::Warning("PopupAnimation on '" + gameObject().name() +
                                 "': a clip without a name is ignored");
            continue;
        }
        auto clip = std::make_shared<engine::AnimationClip>(data.m_name, data.m_length);
        // The last keys use the length the clip reports, so the ramps end exactly where the clip
        // does.
        const float end = clip->length();
        clip->SetCurve(kScale, {{0.0f, data.m_scaleFrom}, {end, data.m_scaleTo}});
        clip->SetCurve(kAlpha, {{0.0f, data.m_alphaFrom}, {end, data.m_alphaTo}});
        m_player.AddClip(std::move(clip));
    }
    m_player.SetCurveHandler([this](std::string_view property, float value) {
        if (property == kScale) ApplyScale(value);
        if (property == kAlpha) ApplyAlpha(value);
    });
    m_player.SetFinishedHandler([this](std::string_view) { Finish(); });
}

engine::GameObject* PopupAnimation::Target() const {
    if (engine::GameObject* target = m_target.Get()) return target;
    return &gameObject();
}

bool PopupAnimation::isShown() const {
    return Target()->activeSelf();
}

void PopupAnimation::PlayAppearance(const std::string& clipName) {
    Target()->SetActive(true);
    Play(clipName, false);
}

void PopupAnimation::PlayDisappearance(const std::string& clipName) {
    Play(clipName, true);
}

void PopupAnimation::Play(const std::string& clipName, bool hideAtEnd) {
    Awake();  // a component added by code may be played before it woke
    m_currentClip = clipName;
    // Overwritten on each play, so an appearance that interrupts a disappearance also cancels its
    // pending hide.
    m_hideAtEnd = hideAtEnd;
    const engine::AnimationClip* clip = m_player.GetClip(clipName);
    if (!clip) {
        engine::Log::Warning("PopupAnimation on '" + gameObject().name() + "' has no clip '" + clipName +
                             "'; showing its end at once");
        m_player.Stop();
        Finish();
        return;
    }
    m_player.Play(clipName);
    // The first frame of the clip shows at once, not one frame late.
    for (const engine::AnimationCurve& curve : clip->curves()) {
        if (curve.property == kScale) ApplyScale(curve.Evaluate(0.0f));
        if (curve.property == kAlpha) ApplyAlpha(curve.Evaluate(0.0f));
    }
}

void PopupAnimation::Complete() {
    // When nothing is playing the end was already handled, so a repeated call does not notify
    // again.
    if (!m_player.isPlaying()) return;
    m_player.Stop();
    Finish();
}

void PopupAnimation::Update() {
    m_player.Update(engine::Time::unscaledDeltaTime());
}

void PopupAnimation::Finish() {
    // The end values come from the record, not from the last evaluated frame. With no matching
    // record, scale and alpha stay as they are, but the hide and the notification still happen.
    if (const PopupAnimationClip* data = [this]() -> const PopupAnimationClip* {
            for (const PopupAnimationClip& c : m_clips)
                if (c.m_name == m_currentClip) return &c;
            return nullptr;
        }()) {
        ApplyScale(data->m_scaleTo);
        ApplyAlpha(data->m_alphaTo);
    }
    if (m_hideAtEnd) Target()->SetActive(false);
    // A listener may start another clip, which changes m_currentClip; the copy keeps the reported
    // name steady. Hiding comes before notifying, so a listener that shows the panel again is not
    // undone.
    const std::string finished = m_currentClip;
    onClipFinished.Invoke(finished);
}

void PopupAnimation::ApplyScale(float value) {
    // A NaN or infinite scale is dropped and the transform keeps its previous one.
    if (!std::isfinite(value)) return;
    engine::Transform* scaled = m_scaleTarget.Get();
    (scaled ? *scaled : Target()->transform()).SetLocalScale(engine::Vec3(value));
}

void PopupAnimation::ApplyAlpha(float value) {
    if (engine::CanvasGroup* group = m_canvasGroup.Get()) group->SetAlpha(value);
}

}  // namespace Game
