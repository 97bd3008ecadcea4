/*
 * Runs a pool of tweens: hands out slots, steps them each frame and takes them back. Update walks
 * the active list and Advance carries each tween through its delay, start, whole passes and the
 * remaining partial step; ApplyValue writes a plain value, while a sequence is cut into spans
 * whose callbacks and nested tweens are visited in order. A kill only marks the slot dead and
 * bumps its generation; Flush resets and frees it once the outermost CallScope closes, so
 * references stay valid while callbacks run. A callback may kill the tween being stepped, so
 * stepping code checks for that afterwards.
 */
#include "engine/animation/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>

#include "engine/animation/TweenData.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

// More passes than this in one step (a tiny looping tween after a long frame) are skipped
// arithmetically instead of being played one by one.
constexpr int kMaxPassesPerStep = 1000;

// Handles carry a serial instead of a pointer, so one that outlives its manager finds null here.
std::vector<TweenManager*>& Registry() {
    static std::vector<TweenManager*> managers;  // index = serial - 1; never shrinks, so serials stay unique
    return managers;
}
TweenManager* g_current = nullptr;

float ValidDuration(float duration, const char* what) {
    if (std::isfinite(duration) && duration >= 0) return duration;
    Log::Warning(std::string(what) + ": duration must be a finite number >= 0 (got " +
                 std::to_string(duration) + "); using 0");
    return 0;
}

Vec4 ToVec4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

// Only ever shortens: (3, 4, 0) has length 5, so a limit of 2.5 gives (1.5, 2, 0). A zero vector
// comes back as it is, which avoids a division by 0.
Vec3 ClampMagnitude(const Vec3& v, float maxLength) {
    const float length = glm::length(v);
    if (length <= maxLength || length <= 0) return v;
    return v * (maxLength / length);
}

}  // namespace

void TweenData::Reset() {
    // If it fell back to 1, an old handle could match the slot's next tween.
    const uint32_t keepGeneration = generation;
    // The assignment below would free these buffers, so they are moved out, emptied and put back
    // to keep their memory for the next tween.
    std::vector<Vec3> points = std::move(punchPoints);
    std::vector<float> ends = std::move(punchEnds);
    std::vector<SequenceEntry> items = std::move(entries);
    points.clear();
    ends.clear();
    items.clear();
    *this = TweenData{};
    generation = keepGeneration;
    punchPoints = std::move(points);
    punchEnds = std::move(ends);
    entries = std::move(items);
}

TweenManager::TweenManager() : m_isAlive([](ObjectId id) { return FindObject(id) != nullptr; }) {
    Registry().push_back(this);
    m_serial = static_cast<uint32_t>(Registry().size());
    if (!g_current) g_current = this;
}

TweenManager::~TweenManager() {
    // No callbacks here: the objects they would touch may already be gone.
    Registry()[m_serial - 1] = nullptr;
    if (g_current == this) g_current = nullptr;
}

TweenManager* TweenManager::Current() {
    return g_current;
}
void TweenManager::SetCurrent(TweenManager* manager) {
    g_current = manager;
}

TweenManager* Tween::Manager() const {
    // Null for an empty handle and, through the cleared registry entry, for a manager already
    // destroyed.
    if (m_manager == 0 || m_manager > Registry().size()) return nullptr;
    return Registry()[m_manager - 1];
}

void TweenManager::SetTargetAliveTest(std::function<bool(ObjectId)> isAlive) {
    m_isAlive = std::move(isAlive);
}

void TweenManager::ResetSettings() {
    m_defaultEase = Ease::OutQuad;
}

void TweenManager::Reserve(int tweens) {
    while (static_cast<int>(m_slots.size()) < tweens) {
        // Slots are allocated one by one behind pointers, so growing the list never moves a
        // TweenData that a running step refers to.
        m_slots.push_back(std::make_unique<TweenData>());
        m_free.push_back(static_cast<uint32_t>(m_slots.size() - 1));
    }
    m_active.reserve(m_slots.size());
    m_released.reserve(m_slots.size());
    m_free.reserve(m_slots.size());
}

TweenData* TweenManager::Resolve(const Tween& handle) const {
    if (handle.m_slot == 0 || handle.m_slot > m_slots.size()) return nullptr;
    TweenData& data = *m_slots[handle.m_slot - 1];
    // The alive test covers a slot killed but not flushed yet; the generation test covers one
    // reused by a later tween.
    if (!data.alive || data.generation != handle.m_generation) return nullptr;
    return &data;
}

TweenData* TweenManager::ResolveForSettings(const Tween& handle, const char* what) const {
    TweenData* data = Resolve(handle);
    if (data && data->nested) {
        Log::Warning(std::string("Tween::") + what + " ignored: the tween is already part of a sequence");
        return nullptr;
    }
    return data;
}

Tween TweenManager::Handle(uint32_t index) const {
    // The index is stored plus 1 so that slot 0 can mean no tween; InsertInto copies it unchanged
    // into an entry's child field.
    return Tween(m_serial, index + 1, m_slots[index]->generation);
}

uint32_t TweenManager::Allocate(TweenKind kind, float duration) {
    uint32_t index;
    if (!m_free.empty()) {
        // Free slots were reset by Flush or are new, so only the fields that differ from the
        // defaults are set below.
        index = m_free.back();
        m_free.pop_back();
    } else {
        m_slots.push_back(std::make_unique<TweenData>());
        index = static_cast<uint32_t>(m_slots.size() - 1);
    }
    TweenData& data = *m_slots[index];
    data.alive = true;
    data.kind = kind;
    // A sequence's ease bends its whole timeline, so it starts out linear and leaves the default
    // ease to its tweens.
    data.ease = kind == TweenKind::Sequence ? Ease::Linear : m_defaultEase;
    data.duration = duration;
    m_active.push_back(index);
    return index;
}

// ---- Creation ----

TweenData* TweenManager::AllocateValue(TweenKind kind, bool hasAccessors, float duration, uint32_t& index) {
    if (!hasAccessors) {
        Log::Error("TweenManager::To: getter and setter are required; no tween made");
        return nullptr;
    }
    index = Allocate(kind, ValidDuration(duration, "TweenManager::To"));
    return m_slots[index].get();
}

// Nothing is read from the getter yet; Startup does that after the delay. The other overloads
// differ only in which accessors and end value they fill.
Tween TweenManager::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                       float duration) {
    uint32_t index = 0;
    TweenData* slot = AllocateValue(TweenKind::Float, getter && setter, duration, index);
    if (!slot) return {};
    TweenData& data = *slot;
    data.getFloat = std::move(getter);
    data.setFloat = std::move(setter);
    data.to = Vec4(endValue, 0, 0, 0);
    return Handle(index);
}

Tween TweenManager::To(std::function<Vec2()> getter, std::function<void(Vec2)> setter, Vec2 endValue,
                       float duration) {
    uint32_t index = 0;
    TweenData* slot = AllocateValue(TweenKind::Vec2, getter && setter, duration, index);
    if (!slot) return {};
    TweenData& data = *slot;
    data.getVec2 = std::move(getter);
    data.setVec2 = std::move(setter);
    data.to = Vec4(endValue, 0, 0);
    return Handle(index);
}

Tween TweenManager::To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 endValue,
                       float duration) {
    uint32_t index = 0;
    TweenData* slot = AllocateValue(TweenKind::Vec3, getter && setter, duration, index);
    if (!slot) return {};
    TweenData& data = *slot;
    data.getVec3 = std::move(getter);
    data.setVec3 = std::move(setter);
    data.to = Vec4(endValue, 0);
    return Handle(index);
}

Tween TweenManager::To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                       float duration) {
    uint32_t index = 0;
    TweenData* slot = AllocateValue(TweenKind::Color, getter && setter, duration, index);
    if (!slot) return {};
    TweenData& data = *slot;
    data.getColor = std::move(getter);
    data.setColor = std::move(setter);
    data.to = ToVec4(endValue);
    return Handle(index);
}

Tween TweenManager::To(std::function<Quat()> getter, std::function<void(Quat)> setter, Quat endValue,
                       float duration) {
    uint32_t index = 0;
    TweenData* slot = AllocateValue(TweenKind::Quat, getter && setter, duration, index);
    if (!slot) return {};
    TweenData& data = *slot;
    data.getQuat = std::move(getter);
    data.setQuat = std::move(setter);
    data.qTo = glm::normalize(endValue);
    return Handle(index);
}

// Works out all swing points and end times up front, as offsets, so that ApplyValue only has to
// find the current swing and ease along it.
Tween TweenManager::Punch(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 punch,
                          float duration, int vibrato, float elasticity) {
    if (!getter || !setter) {
        Log::Error("TweenManager::Punch: getter and setter are required; no tween made");
        return {};
    }
    duration = ValidDuration(duration, "TweenManager::Punch");
    if (vibrato < 0) {
        Log::Warning("TweenManager::Punch: vibrato must be >= 0 (got " + std::to_string(vibrato) +
                     "); using 0");
        vibrato = 0;
    }
    // Written as a negation so that NaN fails too; it becomes 1, as clamp would pass it through.
    if (!(elasticity >= 0 && elasticity <= 1)) {
        Log::Warning("TweenManager::Punch: elasticity must be within 0..1 (got " +
                     std::to_string(elasticity) + "); clamped");
        elasticity = std::isnan(elasticity) ? 1.0f : std::clamp(elasticity, 0.0f, 1.0f);
    }
    const uint32_t index = Allocate(TweenKind::Punch, duration);
    TweenData& data = *m_slots[index];
    data.getVec3 = std::move(getter);
    data.setVec3 = std::move(setter);

    // Swings alternate around the start, each a step smaller and a little longer than the one before;
    // the last one lands on the start itself.
    const int swings = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    float strength = glm::length(punch);
    // Worked example for a punch of length 1 and 4 swings at elasticity 1: lengths are 1, 0.75,
    // 0.5 and 0 with alternating sign, weights 1 to 4 sum to 10, and the swings end at 0.1, 0.3,
    // 0.6 and 1.
    const float decay = strength / static_cast<float>(swings);
    float weightSum = 0;
    for (int i = 0; i < swings; ++i) weightSum += static_cast<float>(i + 1);
    float end = 0;
    for (int i = 0; i < swings; ++i) {
        Vec3 point(0);
        if (i < swings - 1) {
            // Elasticity scales only the swings to the far side; at 0 those return just to the
            // start.
            if (i == 0)
                point = punch;
            else if (i % 2 != 0)
                point = -ClampMagnitude(punch, strength * elasticity);
            else
                point = ClampMagnitude(punch, strength);
            strength -= decay;
        }
        end += static_cast<float>(i + 1) / weightSum;
        data.punchPoints.push_back(point);
        // Summing can miss 1 by a rounding error; the exact value makes the last swing finish at t
        // = 1.
        data.punchEnds.push_back(i == swings - 1 ? 1.0f : end);
    }
    return Handle(index);
}

Tween TweenManager::Virtual(float from, float to, float duration, std::function<void(float)> setter) {
    return To([from] { return from; }, std::move(setter), to, duration);
}

Tween TweenManager::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    // The sequence has length 0 and its callback sits at 0; the first step includes its own start,
    // so it fires as soon as the delay is over.
    return Sequence().SetDelay(delay).SetUpdate(ignoreTimeScale).AppendCallback(std::move(callback));
}

Tween TweenManager::Sequence() {
    return Handle(Allocate(TweenKind::Sequence, 0));
}

// ---- Sequence building ----

void TweenManager::InsertInto(const Tween& sequence, InsertMode mode, float at, const Tween& tween,
                              const char* what) {
    TweenData* seq = Resolve(sequence);
    if (!seq) return;
    const std::string prefix = std::string("Tween::") + what + ": ";
    // Every refusal happens before anything is changed, so a refused call leaves both tweens as
    // they were.
    if (seq->kind != TweenKind::Sequence) {
        Log::Error(prefix + "the handle is not a sequence; nothing added");
        return;
    }
    if (seq->started) {
        Log::Error(prefix + "the sequence has already started; nothing added");
        return;
    }
    TweenData* child = Resolve(tween);
    if (!child) {
        Log::Warning(prefix + "the tween is not active; nothing added");
        return;
    }
    if (child == seq || child->kind == TweenKind::Sequence) {
        Log::Error(prefix + "sequences cannot be nested; nothing added");
        return;
    }
    if (child->nested) {
        Log::Error(prefix + "the tween is already part of a sequence; nothing added");
        return;
    }
    if (child->started) {
        Log::Error(prefix + "the tween has already started; nothing added");
        return;
    }
    // An endless tween would have no end time, which the entry and the sequence length need.
    if (child->loops < 0) {
        Log::Warning(prefix + "endless loops cannot be nested in a sequence; the tween plays once");
        child->loops = 1;
    }
    if (mode == InsertMode::Append) at = seq->duration;
    if (mode == InsertMode::Join) at = seq->joinPoint;
    // From here on Update, kills and counts pass over the child; it is driven through the
    // sequence, and Flush drops it from the active list.
    child->nested = true;
    const float length = child->delay + child->duration * static_cast<float>(child->loops);
    SequenceEntry entry;
    entry.start = at;
    entry.end = at + length;
    entry.child = tween.m_slot;
    auto where = std::upper_bound(seq->entries.begin(), seq->entries.end(), at,
                                  [](float value, const SequenceEntry& e) { return value < e.start; });
    seq->entries.insert(where, std::move(entry));
    // An insert that fits inside leaves the length alone; with length 3, a 2.5 s tween joined at 2
    // makes it 4.5.
    seq->duration = std::max(seq->duration, at + length);
    seq->joinPoint = at;
}

// ---- Queries and kills ----

bool TweenManager::IsAlive(const TweenData& data) const {
    if (!data.link || !m_isAlive) return true;
    return m_isAlive(data.link);
}

int TweenManager::Kill(const void* targetKey, bool complete) {
    if (!targetKey) {
        Log::Warning("TweenManager::Kill: targetKey is null; nothing killed");
        return 0;
    }
    CallScope scope(*this);
    int killed = 0;
    // The size is read anew each time because callbacks may add tweens; nothing leaves the list
    // before the scope closes, so indices hold.
    for (size_t i = 0; i < m_active.size(); ++i) {
        const uint32_t index = m_active[i];
        const TweenData& data = *m_slots[index];
        if (!data.alive || data.nested || data.key != targetKey) continue;
        ++killed;
        if (complete)
            CompleteSlot(index);
        else
            KillSlot(index, true);
    }
    return killed;
}

int TweenManager::KillAll(bool complete) {
    CallScope scope(*this);
    int killed = 0;
    for (size_t i = 0; i < m_active.size(); ++i) {
        const uint32_t index = m_active[i];
        const TweenData& data = *m_slots[index];
        if (!data.alive || data.nested) continue;
        ++killed;
        if (complete)
            CompleteSlot(index);
        else
            KillSlot(index, true);
    }
    return killed;
}

bool TweenManager::IsTweening(const void* targetKey) const {
    if (!targetKey) return false;
    for (uint32_t index : m_active) {
        const TweenData& data = *m_slots[index];
        if (data.alive && !data.nested && data.key == targetKey) return true;
    }
    return false;
}

int TweenManager::ActiveCount() const {
    int count = 0;
    for (uint32_t index : m_active) {
        const TweenData& data = *m_slots[index];
        if (data.alive && !data.nested) ++count;
    }
    return count;
}

void TweenManager::KillSlot(uint32_t index, bool runOnKill) {
    TweenData& data = *m_slots[index];
    if (!data.alive) return;
    // Marked dead before any callback runs, so a kill from inside OnKill returns at once and the
    // slot enters m_released only once.
    data.alive = false;
    ++data.generation;  // every handle to it is inert from now on
    m_released.push_back(index);
    // Sequences cannot be nested, so this goes one level deep; the children's OnKill calls come
    // before the sequence's own.
    if (data.kind == TweenKind::Sequence)
        for (const SequenceEntry& entry : data.entries)
            if (entry.child != 0) KillSlot(entry.child - 1, runOnKill);
    if (runOnKill && data.onKill) Call(data.onKill);
}

void TweenManager::CompleteSlot(uint32_t index) {
    if (!m_slots[index]->alive) return;
    // Takes the normal stepping path with no time added, so an unstarted tween skips its delay but
    // still reads its start value, and step callbacks still run.
    Advance(index, 0, true);
}

void TweenManager::Finish(uint32_t index) {
    TweenData& data = *m_slots[index];
    const uint32_t generation = data.generation;
    // OnComplete still sees a live handle and may kill the tween itself, hence the check that
    // follows.
    if (data.onComplete) Call(data.onComplete);
    if (data.alive && data.generation == generation) KillSlot(index, true);
}

// While the depth is above 0, a Kill made by the callback cannot flush, so the function now
// running is not destroyed under it.
void TweenManager::Call(const std::function<void()>& callback) {
    // A throwing game callback must not leave the pool half-updated.
    ++m_depth;
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Exception(std::string("Tween callback threw: ") + e.what());
    } catch (...) {
        Log::Exception("Tween callback threw an unknown exception");
    }
    --m_depth;
}

void TweenManager::Flush() {
    for (uint32_t index : m_released) {
        m_slots[index]->Reset();
        m_free.push_back(index);
    }
    m_released.clear();
    std::erase_if(m_active, [this](uint32_t index) {
        const TweenData& data = *m_slots[index];
        return !data.alive || data.nested;
    });
}

// ---- Time ----

void TweenManager::Update(float scaledDeltaTime, float unscaledDeltaTime) {
    // A nested Update would step tweens that are halfway through a step.
    if (m_updating) {
        Log::Error("TweenManager::Update called from inside a tween callback; ignored");
        return;
    }
    if (!(std::isfinite(scaledDeltaTime) && scaledDeltaTime >= 0)) {
        Log::Warning("TweenManager::Update: scaledDeltaTime must be finite and >= 0 (got " +
                     std::to_string(scaledDeltaTime) + "); using 0");
        scaledDeltaTime = 0;
    }
    if (!(std::isfinite(unscaledDeltaTime) && unscaledDeltaTime >= 0)) {
        Log::Warning("TweenManager::Update: unscaledDeltaTime must be finite and >= 0 (got " +
                     std::to_string(unscaledDeltaTime) + "); using 0");
        unscaledDeltaTime = 0;
    }
    CallScope scope(*this);
    m_updating = true;
    const size_t count = m_active.size();  // tweens made by callbacks start next frame
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = m_active[i];
        TweenData& data = *m_slots[index];
        if (!data.alive || data.nested || data.paused) continue;
        // For a sequence this is the check that stops it once started, as its own link is not
        // tested while stepping.
        if (data.link && !IsAlive(data)) {
            KillSlot(index, true);
            continue;
        }
        Advance(index, data.ignoreTimeScale ? unscaledDeltaTime : scaledDeltaTime, false);
    }
    m_updating = false;
}

void TweenManager::Startup(TweenData& data) {
    data.started = true;
    switch (data.kind) {
        case TweenKind::Float:
            data.from = Vec4(data.getFloat(), 0, 0, 0);
            break;
        case TweenKind::Vec2:
            data.from = Vec4(data.getVec2(), 0, 0);
            break;
        case TweenKind::Vec3:
        case TweenKind::Punch:
            data.from = Vec4(data.getVec3(), 0);
            break;
        case TweenKind::Color:
            data.from = ToVec4(data.getColor());
            break;
        case TweenKind::Quat:
            data.qFrom = data.getQuat();
            // The offset goes on the right, so it turns about the axes of the start rotation.
            if (data.relative) data.qTo = glm::normalize(data.qFrom * data.qTo);
            return;
        case TweenKind::Sequence:
            return;
    }
    // An offset of 2 from a start of 3 becomes an end of 5; punch points stay offsets and are
    // added on each step.
    if (data.relative && data.kind != TweenKind::Punch) data.to += data.from;
}

// Returns false only when the linked object is gone and nothing was written; true says nothing
// about whether OnUpdate killed the tween, so callers check that.
bool TweenManager::ApplyValue(TweenData& data, int64_t loop, float position) {
    if (data.targetGone) return false;
    if (!IsAlive(data)) {
        data.targetGone = true;
        return false;
    }
    float t = data.duration > 0 ? std::clamp(position / data.duration, 0.0f, 1.0f) : 1.0f;
    // The time is mirrored before easing, so a backward pass retraces the same curve: 0.25 becomes
    // 0.75.
    if (data.loopType == LoopType::Yoyo && (loop % 2) != 0) t = 1.0f - t;
    if (data.kind == TweenKind::Punch) {
        // Each swing gets the whole ease curve, from the previous swing's end to its own.
        size_t i = 0;
        while (i + 1 < data.punchEnds.size() && t > data.punchEnds[i]) ++i;
        // With ends 0.1, 0.3, 0.6 and 1, t = 0.45 falls in the third swing: start 0.3, span 0.3,
        // local 0.5.
        const float segmentStart = i == 0 ? 0.0f : data.punchEnds[i - 1];
        const float span = data.punchEnds[i] - segmentStart;
        const float local = span > 0 ? (t - segmentStart) / span : 1.0f;
        const Vec3 previous = i == 0 ? Vec3(0) : data.punchPoints[i - 1];
        const float e = Evaluate(data.ease, local, data.overshoot, data.period);
        // Written so each swing ends exactly on its point (the last one: the start itself).
        data.setVec3(Vec3(data.from) + (previous * (1.0f - e) + data.punchPoints[i] * e));
    } else {
        const float e = Evaluate(data.ease, t, data.overshoot, data.period);
        const Vec4 value = data.from + (data.to - data.from) * e;
        switch (data.kind) {
            case TweenKind::Float:
                data.setFloat(value.x);
                break;
            case TweenKind::Vec2:
                data.setVec2(Vec2(value));
                break;
            case TweenKind::Vec3:
                data.setVec3(Vec3(value));
                break;
            case TweenKind::Color:
                data.setColor(Color{value.x, value.y, value.z, value.w});
                break;
            case TweenKind::Quat:
                data.setQuat(glm::normalize(glm::slerp(data.qFrom, data.qTo, e)));
                break;
            case TweenKind::Punch:
            case TweenKind::Sequence:
                break;
        }
    }
    if (data.onUpdate) Call(data.onUpdate);
    return true;
}

// Moves one top-level tween on by dt, or to its end with toEnd. With length 1, position 0.8 and dt
// 1.5 the target is 2.3: one step closes the pass from 0.8, one plays a whole pass, and the last
// goes from 0 to 0.3.
void TweenManager::Advance(uint32_t index, float dt, bool toEnd) {
    TweenData& data = *m_slots[index];
    if (!data.alive) return;
    const uint32_t generation = data.generation;
    auto gone = [&] { return !data.alive || data.generation != generation; };

    if (!data.started) {
        if (!toEnd) {
            data.delayElapsed += dt;
            if (data.delayElapsed < data.delay) return;
            // Time beyond the delay is not lost: with a delay of 0.5, two steps of 0.3 leave 0.1
            // for the first pass.
            dt = data.delayElapsed - data.delay;
        }
        data.delayElapsed = data.delay;
        // Must come before Startup, whose getter would touch the linked object.
        if (!IsAlive(data)) {
            KillSlot(index, true);
            return;
        }
        Startup(data);
    }

    const float length = data.duration;
    if (length <= 0 && data.loops != 1 && data.completedLoops == 0) {
        Log::Warning("Tween with zero length and loops != 1 plays a single pass");
    }
    float position = data.position + dt;
    int passes = 0;
    // Length 0 always enters and finishes after one pass; otherwise an endless tween of no length
    // would never leave the loop.
    while (toEnd || length <= 0 || position >= length) {
        StepPass(index, data.completedLoops, data.position, length, data.passStart);
        if (gone()) return;
        if (data.targetGone) {
            KillSlot(index, true);
            return;
        }
        // The counters are moved on before OnStepComplete, so the callback sees the finished pass
        // counted and position at 0.
        ++data.completedLoops;
        data.position = 0;
        data.passStart = true;
        position -= length;
        if (data.kind == TweenKind::Sequence) ResetPass(data);
        if (data.onStepComplete) {
            Call(data.onStepComplete);
            if (gone()) return;
        }
        // toEnd matters only for an endless tween, which stops after its current pass; a finite
        // one goes on to its last pass.
        const bool finished = length <= 0 || (data.loops >= 0 ? data.completedLoops >= data.loops : toEnd);
        if (finished) {
            Finish(index);
            return;
        }
        if (++passes >= kMaxPassesPerStep) {
            int64_t skip =
                toEnd ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(position / length);
            // One pass is left to play so the end is reached normally: with 5000 loops and 1000
            // done, 3999 are skipped.
            if (data.loops >= 0) skip = std::min<int64_t>(skip, data.loops - 1 - data.completedLoops);
            if (skip > 0) {
                Log::Warning("Tween passed more than " + std::to_string(kMaxPassesPerStep) +
                             " loops in one step; skipping " + std::to_string(skip));
                data.completedLoops += skip;
                position = std::max(0.0f, position - static_cast<float>(skip) * length);
            }
            passes = 0;
        }
    }
    // Also runs when dt is 0, so a started, unpaused tween writes its value and calls OnUpdate on
    // every Update.
    StepPass(index, data.completedLoops, data.position, position, data.passStart);
    if (gone()) return;
    if (data.targetGone) {
        KillSlot(index, true);
        return;
    }
    data.position = position;
    // The next step begins where this one ended; leaving its start out keeps a callback at that
    // exact time from firing twice.
    data.passStart = false;
}

void TweenManager::StepPass(uint32_t index, int64_t loop, float from, float to, bool inclusiveStart) {
    TweenData& data = *m_slots[index];
    if (data.kind == TweenKind::Sequence)
        StepSequence(index, loop, from, to, inclusiveStart);
    else
        ApplyValue(data, loop, to);
}

void TweenManager::ResetPass(TweenData& sequence) {
    for (const SequenceEntry& entry : sequence.entries) {
        if (entry.child == 0) continue;
        TweenData& child = *m_slots[entry.child - 1];
        // started is left set, so later passes reuse the start value read in the first one.
        child.completedInPass = false;
        child.completedLoops = 0;
    }
}

void TweenManager::StepSequence(uint32_t index, int64_t loop, float from, float to, bool inclusiveStart) {
    TweenData& data = *m_slots[index];
    const uint32_t generation = data.generation;
    const float length = data.duration;
    const bool backwards = data.loopType == LoopType::Yoyo && (loop % 2) != 0;
    auto toSequenceTime = [&](float x) {
        float s = backwards ? length - x : x;
        if (data.ease != Ease::Linear && length > 0)
            s = length * Evaluate(data.ease, s / length, data.overshoot, data.period);
        return s;
    };
    const float sFrom = toSequenceTime(from);
    const float sTo = toSequenceTime(to);
    // Taken from the mapped times, not from the pass direction, since an ease such as Back can run
    // the timeline the other way for a while. In a backward Yoyo pass of length 3, a linear step
    // from 0 to 1 maps to 3 to 2.
    const bool forward = sTo >= sFrom;
    // A long step is cut at every item boundary inside it, so completions and callbacks come in time
    // order however large the step.
    float current = sFrom;
    bool inclusive = inclusiveStart;
    for (;;) {
        // Picks the nearest boundary strictly beyond current: from 0 to 3 with boundaries 1 and
        // 2.5 the spans are 0 to 1, 1 to 2.5 and 2.5 to 3.
        float next = sTo;
        for (const SequenceEntry& entry : data.entries) {
            float bounds[3] = {entry.start, entry.end, entry.start};
            if (entry.child != 0) bounds[2] = entry.start + m_slots[entry.child - 1]->delay;
            for (float b : bounds)
                if (forward ? (b > current && b < next) : (b < current && b > next)) next = b;
        }
        if (!VisitEntries(index, generation, current, next, forward, inclusive)) return;
        if (next == sTo) break;
        current = next;
        // Later spans start where the last one ended, and that point was already visited.
        inclusive = false;
    }
    if (data.onUpdate) Call(data.onUpdate);
}

bool TweenManager::VisitEntries(uint32_t index, uint32_t generation, float sFrom, float sTo, bool forward,
                                bool inclusiveStart) {
    TweenData& data = *m_slots[index];
    // Forwards, later items are applied last and win; backwards, earlier ones do.
    const size_t count = data.entries.size();
    for (size_t k = 0; k < count; ++k) {
        const size_t i = forward ? k : count - 1 - k;
        const SequenceEntry& entry = data.entries[i];
        if (entry.child == 0) {
            const float c = entry.start;
            // The span leaves out its start and includes its end, so adjoining spans do not fire a
            // callback twice; only the start of a pass counts its first point too.
            const bool crossed = forward ? (c > sFrom || (inclusiveStart && c == sFrom)) && c <= sTo
                                         : (c < sFrom || (inclusiveStart && c == sFrom)) && c >= sTo;
            if (crossed && entry.callback) {
                Call(entry.callback);
                if (!data.alive || data.generation != generation) return false;
            }
        } else if (!VisitChild(index, generation, entry.child - 1, entry.start, sFrom, sTo, forward)) {
            return false;
        }
    }
    return true;
}

bool TweenManager::VisitChild(uint32_t sequence, uint32_t generation, uint32_t childIndex, float start,
                              float sFrom, float sTo, bool forward) {
    TweenData& seq = *m_slots[sequence];
    auto seqGone = [&] { return !seq.alive || seq.generation != generation; };
    TweenData& child = *m_slots[childIndex];
    if (!child.alive || child.targetGone) return true;
    const float lead = start + child.delay;
    const float full = child.duration * static_cast<float>(child.loops);
    const float end = lead + full;
    // Touching is enough: a span that ends exactly at lead writes the start value, and one that
    // begins at end writes the final value again.
    if (forward ? (sTo < lead || sFrom > end) : (sFrom < lead || sTo > end)) return true;
    if (!child.started) {
        if (!IsAlive(child)) {
            child.targetGone = true;
            return true;
        }
        Startup(child);
    }
    const float localTo = std::clamp(sTo - lead, 0.0f, full);
    int64_t loop = child.loops - 1;
    float position = child.duration;
    int64_t passesDone = child.loops;
    if (child.duration > 0 && localTo < full) {
        // With passes of 1 second and localTo 1.25 this gives loop 1, position 0.25 and one pass
        // done. The min guards against a quotient rounded up to the loop count.
        loop = std::min<int64_t>(static_cast<int64_t>(localTo / child.duration), child.loops - 1);
        position = localTo - static_cast<float>(loop) * child.duration;
        passesDone = loop;
    }
    if (!ApplyValue(child, loop, position)) return !seqGone();
    if (seqGone()) return false;
    // Backwards only values are written; step and completion callbacks belong to forward play.
    if (!forward) return true;
    // Keeps at most the last 1000 step callbacks: with 5000 passes done at once, counting resumes
    // at 4000.
    if (passesDone - child.completedLoops > kMaxPassesPerStep)
        child.completedLoops = passesDone - kMaxPassesPerStep;
    while (child.completedLoops < passesDone) {
        ++child.completedLoops;
        if (child.onStepComplete) {
            Call(child.onStepComplete);
            if (seqGone()) return false;
        }
    }
    // The tween can be visited again by a span that starts at its end, so the flag keeps
    // OnComplete to one call per pass of the sequence.
    if (passesDone >= child.loops && !child.completedInPass) {
        child.completedInPass = true;
        if (child.onComplete) {
            Call(child.onComplete);
            if (seqGone()) return false;
        }
    }
    return true;
}

}  // namespace engine
