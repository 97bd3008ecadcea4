/*
 * Plays short scale clips on one target transform and calls the owner back when the model must be
 * swapped or a clip ends. The clips are built once and shared; each instance registers them with
 * its own player, whose handlers route the scale curve to the target and the swap event to the
 * owner's callback. The owner must call Update each frame for a clip to advance. Starting,
 * stopping and finishing a clip all put the target back to full scale.
 */
#include "game/feedback/VisualAnimation.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/world/ParticleEmitter.h"

namespace Game {

namespace {

constexpr int kEffectBurst = 20;

// A negative swapAt means the clip never swaps the model; 0 is a valid time and swaps at the
// start.
std::shared_ptr<const engine::AnimationClip> MakeClip(const char* name, float length,
                                                      std::vector<engine::Keyframe> scale, float swapAt) {
    auto clip = std::make_shared<engine::AnimationClip>(name, length);
    clip->SetCurve(VisualAnimation::kScaleCurve, std::move(scale));
    if (swapAt >= 0) clip->AddEvent(swapAt, VisualAnimation::kSwapModelEvent);
    return clip;
}

// Shared, read-only clips: made once for every visual.
const std::vector<std::shared_ptr<const engine::AnimationClip>>& StandardClips() {
    static const std::vector<std::shared_ptr<const engine::AnimationClip>> clips = {
        // The new model pops out of the ground.
        MakeClip(VisualAnimation::kCreated, 0.5f, {{0, 0}, {0.3f, 1.15f}, {0.5f, 1}}, 0),
        // Squashed, swapped at the smallest point, then bounced back.
        MakeClip(VisualAnimation::kUpgraded, 0.6f, {{0, 1}, {0.2f, 0.6f}, {0.4f, 1.15f}, {0.6f, 1}}, 0.2f),
        // Shrinks away; the model goes at the end.
        MakeClip(VisualAnimation::kDestroyed, 0.4f, {{0, 1}, {0.4f, 0}}, 0.4f),
        MakeClip(VisualAnimation::kAppearedLocked, 0.5f, {{0, 0}, {0.35f, 1.1f}, {0.5f, 1}}, -1),
        MakeClip(VisualAnimation::kAppearedUnlocked, 0.5f, {{0, 0}, {0.35f, 1.1f}, {0.5f, 1}}, -1),
        MakeClip(VisualAnimation::kLockedToUnlocked, 0.5f, {{0, 1}, {0.25f, 1.25f}, {0.5f, 1}}, -1),
        MakeClip(VisualAnimation::kAppeared, 0.4f, {{0, 0}, {0.3f, 1.1f}, {0.4f, 1}}, -1),
        MakeClip(VisualAnimation::kMoneyChanged, 1.2f,
                 {{0, 0}, {0.15f, 1.1f}, {0.3f, 1}, {1.0f, 1}, {1.2f, 0}}, -1),
    };
    return clips;
}

}  // namespace

// The handlers capture this, so the object must stay at the same address while its player is in
// use.
VisualAnimation::VisualAnimation() {
    m_player.ReserveClips(StandardClips().size());
    for (const auto& clip : StandardClips()) m_player.AddClip(clip);
    m_player.SetEventHandler([this](std::string_view name) {
        // The callback is looked up when the event fires, so it may be set or replaced after
        // construction.
        if (name == kSwapModelEvent && m_swapModel) m_swapModel();
    });
    m_player.SetCurveHandler([this](std::string_view property, float value) {
        if (property == kScaleCurve) SetTargetScale(value);
    });
    // Clips that end small (destroyed) leave an empty container at full size for the next model.
    m_player.SetFinishedHandler([this](std::string_view clipName) {
        // Reset before the callback, because m_finished may start another clip, whose first scale
        // would otherwise be overwritten with 1.
        SetTargetScale(1);
        if (m_finished) m_finished(clipName);
    });
}

bool VisualAnimation::Play(std::string_view clipName, engine::Transform* target) {
    m_player.Stop();
    // Done while m_target is still the old one. A clip cut off at scale 0.6 would otherwise leave
    // that transform small once the target changes.
    SetTargetScale(1);
    m_target = target;
    if (m_player.Play(clipName)) return true;
    if (m_swapModel) m_swapModel();
    return false;
}

void VisualAnimation::Stop() {
    m_player.Stop();
    SetTargetScale(1);
}

void VisualAnimation::Update(float deltaTime) {
    if (m_player.isPlaying()) m_player.Update(deltaTime);
}

void VisualAnimation::SetTargetScale(float scale) const {
    // The target may have been destroyed in mid-clip; the scale is then dropped.
    if (engine::Transform* target = m_target.Get()) target->SetLocalScale(engine::Vec3(scale));
}

void VisualAnimation::PlayEffect(engine::ParticleEmitter* effect) {
    if (!effect) return;
    // The effect's object may be inactive, so it is switched on before the burst.
    effect->gameObject().SetActive(true);
    effect->Emit(kEffectBurst);
}

void VisualAnimation::StopEffect(engine::ParticleEmitter* effect) {
    if (effect) effect->Stop();
}

}  // namespace Game
