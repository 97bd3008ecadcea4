#pragma once
// The feedback clips of a city visual, played on one target transform at a time. A clip's "scale"
// curve drives the target's uniform local scale; its "SwapModel" event calls the visual's
// model-switching method at the frame the model must change.
#include <functional>
#include <string_view>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Object.h"

namespace engine {
class ParticleEmitter;
class Transform;
}  // namespace engine

namespace Game {

class VisualAnimation {
public:
    static constexpr const char* kSwapModelEvent = "SwapModel";
    static constexpr const char* kScaleCurve = "scale";
    // The clips every visual knows.
    static constexpr const char* kCreated = "Created";
    static constexpr const char* kUpgraded = "Upgraded";
    static constexpr const char* kDestroyed = "Destroyed";
    static constexpr const char* kAppearedLocked = "AppearedLocked";
    static constexpr const char* kAppearedUnlocked = "AppearedUnlocked";
    static constexpr const char* kLockedToUnlocked = "LockedToUnlocked";
    static constexpr const char* kAppeared = "Appeared";
    // Pops in, stays a moment and shrinks away (money changes).
    static constexpr const char* kMoneyChanged = "MoneyChanged";

    VisualAnimation();

    void SetSwapModel(std::function<void()> swapModel) { m_swapModel = std::move(swapModel); }
    // Called when a clip reaches its end (not when it is stopped).
    void SetFinished(std::function<void(std::string_view)> finished) { m_finished = std::move(finished); }
    // Stops the running clip and plays this one on target. An unknown clip is logged and the model is
    // switched at once, so a visual never keeps a stale model.
    bool Play(std::string_view clipName, engine::Transform* target);
    // Stops where it is and gives the target its full size back.
    void Stop();
    void Update(float deltaTime);
    bool isPlaying() const { return m_player.isPlaying(); }
    bool IsPlaying(std::string_view clipName) const { return m_player.IsPlaying(clipName); }

    // A one-shot burst of an effect; a missing effect does nothing.
    static void PlayEffect(engine::ParticleEmitter* effect);
    static void StopEffect(engine::ParticleEmitter* effect);

private:
    void SetTargetScale(float scale) const;

    engine::AnimationPlayer m_player;
    engine::Ref<engine::Transform> m_target;
    std::function<void()> m_swapModel;
    std::function<void(std::string_view)> m_finished;
};

}  // namespace Game
