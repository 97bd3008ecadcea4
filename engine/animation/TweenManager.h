#pragma once
// Owns every tween and sequence and advances them once per frame. Slots live in a pool that is
// reused, so steady-state frames allocate nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/animation/Ease.h"
#include "engine/animation/Tween.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

struct TweenData;
enum class TweenKind : uint8_t;

class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager free functions (transform tweens) use. The first manager made becomes current;
    // a destroyed current manager leaves none.
    static TweenManager* Current();
    static void SetCurrent(TweenManager* manager);

    // Advances every playing root tween by the scaled or the unscaled frame time (per its SetUpdate).
    // Tweens created during this call start on the next one.
    void Update(float scaledDeltaTime, float unscaledDeltaTime);

    // Tweens a value read by getter and written by setter to endValue over duration seconds. The start
    // value is read when the tween starts (after its delay).
    Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
             float duration);
    Tween To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 endValue, float duration);
    Tween To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 endValue, float duration);
    Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
             float duration);
    // Rotation along the shortest arc; relative means endValue is applied after the start rotation.
    Tween To(std::function<Quat()> getter, std::function<void(Quat)> setter, Quat endValue, float duration);
    // Shakes around the start value by punch, vibrato times per second, each swing smaller, the swings
    // back scaled by elasticity (0..1); ends exactly on the start value.
    Tween Punch(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 punch, float duration,
                int vibrato = 10, float elasticity = 1.0f);
    // A float from one value to another, handed to setter (no getter needed).
    Tween Virtual(float from, float to, float duration, std::function<void(float)> setter);
    // Calls callback once after delay seconds.
    Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = false);
    // An empty sequence to Append/Join/Insert into.
    Tween Sequence();

    // Kills the root tweens and sequences whose target key is targetKey; returns how many.
    int Kill(const void* targetKey, bool complete = false);
    int KillAll(bool complete = false);
    bool IsTweening(const void* targetKey) const;
    // Root tweens and sequences alive (playing or paused); tweens nested in a sequence do not count.
    int ActiveCount() const;

    // How a linked target's liveness is asked (see Tween::SetLink); the object table's FindObject by
    // default. Null makes linked targets count as alive.
    void SetTargetAliveTest(std::function<bool(ObjectId)> isAlive);

    // The library's own defaults: ease OutQuad for tweens (sequences are linear).
    void ResetSettings();
    void SetDefaultEase(Ease ease) { m_defaultEase = ease; }
    Ease defaultEase() const { return m_defaultEase; }
    // Grows the pool up front so the first busy frames do not allocate.
    void Reserve(int tweens);

private:
    friend class Tween;
    class CallScope;
    enum class InsertMode { Append, Join, At };

    TweenData* Resolve(const Tween& handle) const;
    // Resolve for settings: also refuses (and logs) when the tween is nested in a sequence.
    TweenData* ResolveForSettings(const Tween& handle, const char* what) const;
    Tween Handle(uint32_t index) const;
    uint32_t Allocate(TweenKind kind, float duration);
    // A value tween's slot, or null (with a log line) when the getter or the setter is missing.
    TweenData* AllocateValue(TweenKind kind, bool hasAccessors, float duration, uint32_t& index);

    bool IsAlive(const TweenData& data) const;
    void Startup(TweenData& data);
    // Writes the value for one pass position; false when the target is gone.
    bool ApplyValue(TweenData& data, int64_t loop, float position);
    void Advance(uint32_t index, float dt, bool toEnd);
    void StepPass(uint32_t index, int64_t loop, float from, float to, bool inclusiveStart);
    void StepSequence(uint32_t index, int64_t loop, float from, float to, bool inclusiveStart);
    // Both false when a callback killed the sequence.
    bool VisitEntries(uint32_t sequence, uint32_t generation, float sFrom, float sTo, bool forward,
                      bool inclusiveStart);
    bool VisitChild(uint32_t sequence, uint32_t generation, uint32_t child, float start, float sFrom,
                    float sTo, bool forward);
    void ResetPass(TweenData& sequence);
    void Finish(uint32_t index);
    void KillSlot(uint32_t index, bool runOnKill);
    void CompleteSlot(uint32_t index);
    void Call(const std::function<void()>& callback);
    void Flush();
    void InsertInto(const Tween& sequence, InsertMode mode, float at, const Tween& tween, const char* what);

    uint32_t m_serial = 0;
    std::vector<std::unique_ptr<TweenData>> m_slots;  // stable addresses: callbacks may add tweens
    std::vector<uint32_t> m_free;
    std::vector<uint32_t> m_active;    // root slots; dead and nested entries are removed by Flush
    std::vector<uint32_t> m_released;  // killed slots waiting for the outermost call to end
    std::function<bool(ObjectId)> m_isAlive;
    Ease m_defaultEase = Ease::OutQuad;
    int m_depth = 0;
    bool m_updating = false;
    bool m_warnedNoAliveTest = false;
};

}  // namespace engine
