/*
 * Carries out calls on tween handles by finding the owning manager through its serial, resolving
 * slot and generation to the pooled state, and reading or editing that state. A handle that no
 * longer resolves makes a setter do nothing and a query answer false or 0. Timing and playback
 * settings go through the check that refuses nested tweens, while key, link and callbacks can
 * still be set on a nested one. Building calls fill a sequence's entry list before it starts;
 * killing and completing run inside a CallScope, so slots are released only after the outermost
 * call ends.
 */
#include "engine/animation/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/animation/TweenData.h"
#include "engine/animation/TweenManager.h"
#include "engine/platform/Log.h"

namespace engine {

bool Tween::IsActive() const {
    TweenManager* manager = Manager();
    return manager && manager->Resolve(*this);
}

bool Tween::IsPlaying() const {
    TweenManager* manager = Manager();
    const TweenData* data = manager ? manager->Resolve(*this) : nullptr;
    return data && !data->paused;
}

bool Tween::IsSequence() const {
    TweenManager* manager = Manager();
    const TweenData* data = manager ? manager->Resolve(*this) : nullptr;
    return data && data->kind == TweenKind::Sequence;
}

Tween Tween::SetEase(Ease ease) const {
    // Also clears an overshoot, amplitude or period left by an earlier call.
    return SetEase(ease, kStandardEaseParameter, 0.0f);
}

Tween Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) const {
    TweenManager* manager = Manager();
    if (TweenData* data = manager ? manager->ResolveForSettings(*this, "SetEase") : nullptr) {
        data->ease = ease;
        // NaN is kept as the marker for the textbook value, so infinity is turned into it as well.
        data->overshoot = std::isfinite(overshootOrAmplitude) ? overshootOrAmplitude : kStandardEaseParameter;
        data->period = std::isfinite(period) && period > 0 ? period : 0.0f;
    }
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    TweenManager* manager = Manager();
    TweenData* data = manager ? manager->ResolveForSettings(*this, "SetDelay") : nullptr;
    if (!data) return *this;
    // Advance compares the delay only before the start, so a later change would have no effect.
    if (data->started) {
        Log::Warning("Tween::SetDelay ignored: the tween has already started");
        return *this;
    }
    if (!(std::isfinite(seconds) && seconds >= 0)) {
        Log::Warning("Tween::SetDelay: seconds must be finite and >= 0 (got " + std::to_string(seconds) +
                     "); using 0");
        seconds = 0;
    }
    data->delay = seconds;
    return *this;
}

Tween Tween::SetLoops(int loops, LoopType type) const {
    TweenManager* manager = Manager();
    TweenData* data = manager ? manager->ResolveForSettings(*this, "SetLoops") : nullptr;
    if (!data) return *this;
    if (loops < -1) {
        Log::Warning("Tween::SetLoops: loops must be -1 (endless) or >= 1 (got " + std::to_string(loops) +
                     "); looping endlessly");
        loops = -1;
    }
    // Stored loops is thus -1 or at least 1, which the pass counting relies on: 0 becomes 1, -5
    // becomes -1. Lowering it mid-run below the passes already done ends the tween with its
    // current pass.
    data->loops = loops == 0 ? 1 : loops;
    data->loopType = type;
    return *this;
}

Tween Tween::SetRelative(bool relative) const {
    TweenManager* manager = Manager();
    TweenData* data = manager ? manager->ResolveForSettings(*this, "SetRelative") : nullptr;
    if (!data) return *this;
    // Startup reads the flag once, when it turns an offset into an absolute end value.
    if (data->started) {
        Log::Warning("Tween::SetRelative ignored: the tween has already started");
        return *this;
    }
    data->relative = relative;
    return *this;
}

Tween Tween::SetUpdate(bool ignoreTimeScale) const {
    TweenManager* manager = Manager();
    if (TweenData* data = manager ? manager->ResolveForSettings(*this, "SetUpdate") : nullptr)
        data->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween Tween::SetTarget(const void* key) const {
    TweenManager* manager = Manager();
    if (TweenData* data = manager ? manager->Resolve(*this) : nullptr) data->key = key;
    return *this;
}

Tween Tween::SetLink(ObjectId object) const {
    TweenManager* manager = Manager();
    TweenData* data = manager ? manager->Resolve(*this) : nullptr;
    if (!data) return *this;
    data->link = object;
    if (object && !manager->m_isAlive && !manager->m_warnedNoAliveTest) {
        manager->m_warnedNoAliveTest = true;
        Log::Warning("TweenManager has no target liveness test; linked targets are assumed alive");
    }
    return *this;
}

Tween Tween::OnUpdate(std::function<void()> callback) const {
    TweenManager* manager = Manager();
    // There is one slot per event, so a later call replaces the earlier callback.
    if (TweenData* data = manager ? manager->Resolve(*this) : nullptr) data->onUpdate = std::move(callback);
    return *this;
}

Tween Tween::OnStepComplete(std::function<void()> callback) const {
    TweenManager* manager = Manager();
    if (TweenData* data = manager ? manager->Resolve(*this) : nullptr)
        data->onStepComplete = std::move(callback);
    return *this;
}

Tween Tween::OnComplete(std::function<void()> callback) const {
    TweenManager* manager = Manager();
    if (TweenData* data = manager ? manager->Resolve(*this) : nullptr) data->onComplete = std::move(callback);
    return *this;
}

Tween Tween::OnKill(std::function<void()> callback) const {
    TweenManager* manager = Manager();
    if (TweenData* data = manager ? manager->Resolve(*this) : nullptr) data->onKill = std::move(callback);
    return *this;
}

Tween Tween::Append(Tween tween) const {
    if (TweenManager* manager = Manager())
        manager->InsertInto(*this, TweenManager::InsertMode::Append, 0, tween, "Append");
    return *this;
}

Tween Tween::Join(Tween tween) const {
    // The 0 is not used: InsertInto replaces it with joinPoint, the start of the tween placed
    // last.
    if (TweenManager* manager = Manager())
        manager->InsertInto(*this, TweenManager::InsertMode::Join, 0, tween, "Join");
    return *this;
}

Tween Tween::Insert(float atPosition, Tween tween) const {
    // InsertInto takes the position as given, so it is checked here; a NaN would break the sorted
    // order of the entries.
    if (!(std::isfinite(atPosition) && atPosition >= 0)) {
        Log::Warning("Tween::Insert: atPosition must be finite and >= 0 (got " + std::to_string(atPosition) +
                     "); using 0");
        atPosition = 0;
    }
    if (TweenManager* manager = Manager())
        manager->InsertInto(*this, TweenManager::InsertMode::At, atPosition, tween, "Insert");
    return *this;
}

namespace {
// The sequence a building call may change, or null (with a log line naming the call).
TweenData* BuildableSequence(TweenData* data, const char* what) {
    if (!data) return nullptr;
    if (data->kind != TweenKind::Sequence) {
        Log::Error(std::string("Tween::") + what + ": the handle is not a sequence; nothing added");
        return nullptr;
    }
    // A running step holds references into the entry list while callbacks run, so the list must
    // stay fixed from the start on.
    if (data->started) {
        Log::Error(std::string("Tween::") + what + ": the sequence has already started; nothing added");
        return nullptr;
    }
    return data;
}

bool ValidInterval(float& seconds, const char* what) {
    // A bad interval is dropped rather than treated as 0; on false the caller must leave the
    // sequence as it was.
    if (std::isfinite(seconds) && seconds >= 0) return true;
    Log::Warning(std::string("Tween::") + what + ": seconds must be finite and >= 0 (got " +
                 std::to_string(seconds) + "); nothing added");
    return false;
}
}  // namespace

Tween Tween::AppendInterval(float seconds) const {
    TweenManager* manager = Manager();
    TweenData* data = BuildableSequence(manager ? manager->Resolve(*this) : nullptr, "AppendInterval");
    // Only the length grows, so the gap is empty time at the end: after a 1 s tween and a 0.5 s
    // interval the next Append starts at 1.5. joinPoint stays, so Join still pairs with that first
    // tween.
    if (data && ValidInterval(seconds, "AppendInterval")) data->duration += seconds;
    return *this;
}

Tween Tween::PrependInterval(float seconds) const {
    TweenManager* manager = Manager();
    TweenData* data = BuildableSequence(manager ? manager->Resolve(*this) : nullptr, "PrependInterval");
    if (!data || !ValidInterval(seconds, "PrependInterval")) return *this;
    for (SequenceEntry& entry : data->entries) {
        entry.start += seconds;
        entry.end += seconds;
    }
    data->duration += seconds;
    // Moved along with the entries so a later Join still lines up with the tween placed last.
    data->joinPoint += seconds;
    return *this;
}

Tween Tween::AppendCallback(std::function<void()> callback) const {
    TweenManager* manager = Manager();
    TweenData* data = BuildableSequence(manager ? manager->Resolve(*this) : nullptr, "AppendCallback");
    // The callback takes no time, so a tween appended next starts at the same moment.
    if (data) return InsertCallback(data->duration, std::move(callback));
    return *this;
}

Tween Tween::InsertCallback(float atPosition, std::function<void()> callback) const {
    TweenManager* manager = Manager();
    TweenData* data = BuildableSequence(manager ? manager->Resolve(*this) : nullptr, "InsertCallback");
    if (!data) return *this;
    if (!(std::isfinite(atPosition) && atPosition >= 0)) {
        Log::Warning("Tween::InsertCallback: atPosition must be finite and >= 0 (got " +
                     std::to_string(atPosition) + "); using 0");
        atPosition = 0;
    }
    // child stays 0, which marks the entry as a callback, and start equals end as it has no
    // length.
    SequenceEntry entry;
    entry.start = atPosition;
    entry.end = atPosition;
    entry.callback = std::move(callback);
    // upper_bound places it after equal starts, so callbacks at one time keep the order they were
    // added: with starts 0, 1, 1, 2 a new 1 goes in before the 2.
    auto where = std::upper_bound(data->entries.begin(), data->entries.end(), atPosition,
                                  [](float value, const SequenceEntry& e) { return value < e.start; });
    data->entries.insert(where, std::move(entry));
    // A callback past the end stretches the sequence, otherwise playback would never reach it.
    data->duration = std::max(data->duration, atPosition);
    return *this;
}

void Tween::Kill(bool complete) const {
    TweenManager* manager = Manager();
    TweenData* data = manager ? manager->ResolveForSettings(*this, "Kill") : nullptr;
    if (!data) return;
    // Declared before the kill so that its destructor flushes last, after OnKill and OnComplete
    // have returned.
    TweenManager::CallScope scope(*manager);
    const uint32_t index = m_slot - 1;
    if (complete)
        manager->CompleteSlot(index);
    else
        manager->KillSlot(index, true);
}

void Tween::Complete() const {
    TweenManager* manager = Manager();
    if (!manager || !manager->ResolveForSettings(*this, "Complete")) return;
    TweenManager::CallScope scope(*manager);
    // Works on a paused tween too, since Advance does not look at the paused flag.
    manager->CompleteSlot(m_slot - 1);
}

void Tween::Pause() const {
    TweenManager* manager = Manager();
    // Pausing a sequence halts its nested tweens too, as they are stepped only through it.
    if (TweenData* data = manager ? manager->ResolveForSettings(*this, "Pause") : nullptr)
        data->paused = true;
}

void Tween::Play() const {
    TweenManager* manager = Manager();
    if (TweenData* data = manager ? manager->ResolveForSettings(*this, "Play") : nullptr)
        data->paused = false;
}

float Tween::Duration(bool includeLoops) const {
    TweenManager* manager = Manager();
    const TweenData* data = manager ? manager->Resolve(*this) : nullptr;
    if (!data) return 0;
    if (!includeLoops) return data->duration;
    if (data->loops < 0) return std::numeric_limits<float>::infinity();
    // The delay is not counted: 2 seconds with 3 loops gives 6 whatever the delay.
    return data->duration * static_cast<float>(data->loops);
}

float Tween::Elapsed() const {
    TweenManager* manager = Manager();
    const TweenData* data = manager ? manager->Resolve(*this) : nullptr;
    return data ? data->position : 0.0f;
}

int Tween::CompletedLoops() const {
    TweenManager* manager = Manager();
    const TweenData* data = manager ? manager->Resolve(*this) : nullptr;
    return data ? static_cast<int>(data->completedLoops) : 0;
}

}  // namespace engine
