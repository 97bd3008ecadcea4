#pragma once
// A handle to a tween or a sequence owned by a TweenManager. Handles are small values that name a pool
// slot and its generation: once the tween completes or is killed every call on the handle does nothing
// and every query answers "not active", even if the slot has been reused since.
#include <cstdint>
#include <functional>

#include "engine/animation/Ease.h"
#include "engine/core/Object.h"

namespace engine {

class TweenManager;

enum class LoopType {
    Restart,  // every pass runs from the start value to the end value
    Yoyo,     // odd passes run backwards
};

class Tween {
public:
    Tween() = default;

    // True until the tween completes or is killed (a tween nested in a sequence lives as long as it).
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    bool IsSequence() const;
    explicit operator bool() const { return IsActive(); }

    // Settings return the handle for chaining. They are refused (with a warning) once the tween is
    // nested in a sequence, since the sequence has already placed it in time.
    Tween SetEase(Ease ease) const;
    // overshootOrAmplitude: Back overshoot or Elastic amplitude; period: Elastic period (0: default).
    Tween SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f) const;
    Tween SetDelay(float seconds) const;
    // loops: number of passes, -1 for endless.
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // The end value is an offset from the start value read when the tween starts.
    Tween SetRelative(bool relative = true) const;
    // True: advances with unscaled (real) frame time, so it runs while the game is paused.
    Tween SetUpdate(bool ignoreTimeScale) const;
    // Key used by TweenManager::Kill/IsTweening; any stable address (usually the animated object).
    Tween SetTarget(const void* key) const;
    // Key plus link: the tween stops touching the object, and dies, once the object is destroyed.
    Tween SetTarget(const Object& object) const {
        return SetTarget(static_cast<const void*>(&object)).SetLink(object.Id());
    }
    Tween SetLink(ObjectId object) const;

    // Called after every value change (and after every step of a sequence).
    Tween OnUpdate(std::function<void()> callback) const;
    // Called at the end of every pass, the last one included.
    Tween OnStepComplete(std::function<void()> callback) const;
    Tween OnComplete(std::function<void()> callback) const;
    // Called whenever the tween goes away: completed or killed.
    Tween OnKill(std::function<void()> callback) const;

    // Sequence building; only on a sequence that has not started yet. A nested tween's own delay
    // counts as lead time inside its place; its time-scale choice is the sequence's.
    Tween Append(Tween tween) const;
    // Starts together with the tween appended or inserted last.
    Tween Join(Tween tween) const;
    Tween Insert(float atPosition, Tween tween) const;
    Tween AppendInterval(float seconds) const;
    Tween PrependInterval(float seconds) const;
    Tween AppendCallback(std::function<void()> callback) const;
    Tween InsertCallback(float atPosition, std::function<void()> callback) const;

    // With complete the tween first jumps to its end (an endless one to the end of its current pass)
    // and calls OnComplete.
    void Kill(bool complete = false) const;
    void Complete() const;
    void Pause() const;
    void Play() const;

    // Length of one pass, or of all passes (infinity when endless).
    float Duration(bool includeLoops = true) const;
    // Time into the current pass.
    float Elapsed() const;
    int CompletedLoops() const;

    friend bool operator==(const Tween&, const Tween&) = default;

private:
    friend class TweenManager;
    Tween(uint32_t manager, uint32_t slot, uint32_t generation)
        : m_manager(manager), m_slot(slot), m_generation(generation) {}
    TweenManager* Manager() const;

    uint32_t m_manager = 0;  // manager serial; 0 means none
    uint32_t m_slot = 0;     // pool index + 1
    uint32_t m_generation = 0;
};

}  // namespace engine
