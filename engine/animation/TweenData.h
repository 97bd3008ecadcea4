#pragma once
// The pooled state of one tween or sequence. Internal to Tween and TweenManager.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/animation/Ease.h"
#include "engine/animation/Tween.h"
#include "engine/animation/TweenManager.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

enum class TweenKind : uint8_t { Float, Vec2, Vec3, Color, Quat, Punch, Sequence };

// One timed item of a sequence: a nested tween or a callback.
struct SequenceEntry {
    float start = 0;
    float end = 0;
    uint32_t child = 0;  // pool index + 1 of the nested tween; 0 for a callback
    std::function<void()> callback;
};

struct TweenData {
    // Clears everything but the generation and the buffers' capacity, ready for reuse.
    void Reset();

    uint32_t generation = 1;
    bool alive = false;  // allocated and neither completed nor killed
    TweenKind kind = TweenKind::Float;
    bool nested = false;

    // Settings.
    Ease ease = Ease::OutQuad;
    float overshoot = kStandardEaseParameter;
    float period = 0;
    float delay = 0;
    float duration = 0;  // one pass
    int loops = 1;       // -1: endless
    LoopType loopType = LoopType::Restart;
    bool relative = false;
    bool ignoreTimeScale = false;
    bool paused = false;
    const void* key = nullptr;
    ObjectId link;

    // Progress. For a nested tween completedLoops/completedInPass count within the sequence's pass.
    bool started = false;   // start value read
    bool passStart = true;  // the next step begins a pass (its start time is included)
    bool completedInPass = false;
    bool targetGone = false;  // the linked object died; never touch it again
    float delayElapsed = 0;
    float position = 0;  // time into the current pass
    int64_t completedLoops = 0;

    // Values: from/to hold float, Vec2, Vec3 or Color components; rotations use the quaternions.
    Vec4 from{0};
    Vec4 to{0};
    Quat qFrom{1, 0, 0, 0};
    Quat qTo{1, 0, 0, 0};
    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    std::function<Vec2()> getVec2;
    std::function<void(Vec2)> setVec2;
    std::function<Vec3()> getVec3;
    std::function<void(Vec3)> setVec3;
    std::function<Color()> getColor;
    std::function<void(Color)> setColor;
    std::function<Quat()> getQuat;
    std::function<void(Quat)> setQuat;
    // Punch: offsets from the start value and the normalised end time of each swing.
    std::vector<Vec3> punchPoints;
    std::vector<float> punchEnds;

    std::function<void()> onUpdate;
    std::function<void()> onStepComplete;
    std::function<void()> onComplete;
    std::function<void()> onKill;

    // Sequence: entries sorted by start time (insertion order among equal starts).
    std::vector<SequenceEntry> entries;
    float joinPoint = 0;
};

// Counts nested public calls; the outermost one releases killed slots, so a slot is never reused
// (nor its callbacks destroyed) while a callback of it may still be running.
class TweenManager::CallScope {
public:
    explicit CallScope(TweenManager& manager) : m_manager(manager) { ++m_manager.m_depth; }
    ~CallScope() {
        if (--m_manager.m_depth == 0) m_manager.Flush();
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    TweenManager& m_manager;
};

}  // namespace engine
