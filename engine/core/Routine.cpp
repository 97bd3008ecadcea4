/*
 * Runs coroutines as cooperative routines: Start runs one up to its first suspension, and later
 * Tick calls resume it when its wait is over. Routines awaited inside others share the promise of
 * the outermost one, the root, which holds the current wait and the innermost suspended frame, so
 * a whole chain needs one slot. Slots are reused under a new generation, which exposes stale
 * handles and order entries. Game code may call back in while a routine runs, is polled or is
 * destroyed, so references into m_slots don't outlive such calls. The EndOfFrame tick must come
 * last in a frame, as it advances the frame count that waits are measured by.
 */
#include "engine/core/Routine.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/platform/Log.h"

namespace engine {
namespace detail {

Routine RoutinePromise::get_return_object() noexcept {
    return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

std::coroutine_handle<> RoutinePromise::FinalAwaiter::await_suspend(
    std::coroutine_handle<RoutinePromise> self) noexcept {
    RoutinePromise& promise = self.promise();
    if (promise.m_parent) {
        // The parent continues in this same resume; its awaiter frees this frame.
        promise.m_root->m_leaf = promise.m_parent;
        // Returning the handle switches to the parent directly instead of nesting a resume call,
        // so long chains don't deepen the stack. If A awaits B and B awaits C, the end of C makes
        // B the leaf of A.
        return promise.m_parent;
    }
    // Outermost: stay suspended so the scheduler can read the outcome and free the frame.
    return std::noop_coroutine();
}

// Writes the wait to the root whichever nested routine suspends, because the scheduler reads it
// only there. Clearing m_dueKnown keeps the new duration from being read as a due time.
void RoutinePromise::SetWait(RoutineWait wait, std::coroutine_handle<RoutinePromise> leaf) noexcept {
    RoutinePromise& root = *m_root;
    root.m_wait = wait;
    root.m_leaf = leaf;
    root.m_dueKnown = false;
    root.m_poll = nullptr;
    root.m_pollContext = nullptr;
}

void RoutinePromise::SuspendFor(RoutineWait wait, double value) noexcept {
    SetWait(wait, std::coroutine_handle<RoutinePromise>::from_promise(*this));
    // No clock value compares greater than or equal to NaN, so such a wait would never end.
    if (std::isnan(value)) {
        Log::Warning("Routine: wait of NaN seconds, waiting one frame instead");
        value = 0;
    }
    // A duration for now; AfterSuspend or Tick adds the clock to turn it into a due time.
    m_root->m_waitValue = value;
}

// The poll is called with this context on later ticks, so the context must stay valid until the
// wait ends. With resumeWhen true the routine waits until the poll holds, with false for as long
// as it holds.
void RoutinePromise::SuspendUntilPolled(RoutinePollFunction poll, void* context, bool resumeWhen) noexcept {
    SetWait(RoutineWait::Poll, std::coroutine_handle<RoutinePromise>::from_promise(*this));
    m_root->m_poll = poll;
    m_root->m_pollContext = context;
    m_root->m_resumeWhen = resumeWhen;
}

// The awaiter takes over the child's frame, so destroying the parent's frame during the wait
// destroys the child too, and releasing the root takes down the whole chain.
RoutinePromise::ChildAwaiter RoutinePromise::await_transform(Routine&& child) noexcept {
    return ChildAwaiter{std::move(child)};
}

std::coroutine_handle<> RoutinePromise::ChildAwaiter::await_suspend(
    std::coroutine_handle<RoutinePromise> parent) noexcept {
    RoutinePromise& inner = child.m_handle.promise();
    inner.m_parent = parent;
    // Copied from the parent, so at any depth it names the outermost promise.
    inner.m_root = parent.promise().m_root;
    inner.m_root->m_leaf = child.m_handle;
    return child.m_handle;
}

void RoutinePromise::ChildAwaiter::await_resume() {
    if (!child) return;
    // Rethrown at the parent's await, where the parent can catch it; otherwise it moves up one
    // routine at a time to the root.
    if (std::exception_ptr failure = child.m_handle.promise().m_exception) std::rethrow_exception(failure);
}

}  // namespace detail

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (m_handle) m_handle.destroy();
        m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

RoutineScheduler::RoutineScheduler(OwnerAliveTest ownerAlive) : m_ownerAlive(std::move(ownerAlive)) {
    m_slots.emplace_back();  // slot 0 is "none"
    if (!m_ownerAlive) {
        // Resuming a routine whose owner may be freed is worse than never resuming it.
        Log::Error("RoutineScheduler: no owner test given, routines with an owner will not run");
        m_ownerAlive = [](ObjectId) { return false; };
    }
}

RoutineScheduler::~RoutineScheduler() {
    // Makes Start refuse new routines, so destructors run by the loop can't refill slots it has
    // already passed.
    m_destroying = true;
    // Destructors of a routine's locals may stop others; Release skips what is already gone.
    for (uint32_t index = 1; index < m_slots.size(); ++index) {
        if (m_slots[index].live) Release(index);
    }
}

void RoutineScheduler::SetOwnerAliveTest(OwnerAliveTest ownerAlive) {
    // OwnerAlive calls the test unchecked, so a null one must not replace a working one.
    if (!ownerAlive) {
        Log::Error("RoutineScheduler: null owner test ignored");
        return;
    }
    m_ownerAlive = std::move(ownerAlive);
}

bool RoutineScheduler::OwnerAlive(const Slot& slot) const {
    return !slot.owner || m_ownerAlive(slot.owner);
}

// Runs the routine at once, before returning. One that finishes without suspending is already
// released by then, and its handle comes back stale.
RoutineHandle RoutineScheduler::Start(ObjectId owner, Routine routine) {
    if (!routine) {
        Log::Warning("RoutineScheduler: Start called with an empty routine");
        return {};
    }
    if (m_destroying) return {};  // the routine's frame goes with `routine`
    if (owner && !m_ownerAlive(owner)) {
        Log::Warning("RoutineScheduler: routine not started, its owner no longer exists");
        return {};
    }

    uint32_t index;
    if (!m_freeSlots.empty()) {
        index = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    Slot& slot = m_slots[index];
    slot.root = routine.Release();
    slot.root.promise().m_leaf = slot.root;
    slot.owner = owner;
    slot.live = true;
    slot.running = false;
    slot.stopRequested = false;
    ++m_liveCount;
    // Built before Resume, which may move m_slots and leave the slot reference dangling, or
    // release the slot and change its generation.
    const RoutineHandle handle{index, slot.generation};
    // Listed before it runs, so routines it starts come after it in the tick order.
    m_order.push_back({index, slot.generation});
    Resume(index);
    return handle;
}

bool RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return false;
    Slot& slot = m_slots[handle.slot];
    if (slot.stopRequested) return false;
    // Also true while Tick evaluates the routine's wait condition, so a condition can stop its own
    // routine.
    if (slot.running) {
        slot.stopRequested = true;  // its frame is on the call stack; freed when it suspends
        return true;
    }
    Release(handle.slot);
    return true;
}

void RoutineScheduler::StopAllOwnedBy(ObjectId owner) {
    if (!owner) {
        Log::Warning("RoutineScheduler: StopAllOwnedBy called with an empty owner, nothing stopped");
        return;
    }
    // Index loop: a stopped routine's destructors may start others and grow the list.
    for (size_t i = 0; i < m_order.size(); ++i) {
        // A copy, since Stop may append to m_order and move its storage.
        const OrderEntry entry = m_order[i];
        const Slot& slot = m_slots[entry.slot];
        if (slot.generation == entry.generation && slot.live && slot.owner == owner)
            Stop({entry.slot, entry.generation});
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (handle.slot == 0 || handle.slot >= m_slots.size()) return false;
    const Slot& slot = m_slots[handle.slot];
    // Release raises the generation: a handle to slot 3, generation 2 fails once the slot is at
    // generation 3, even with a new routine in it.
    return slot.live && slot.generation == handle.generation;
}

void RoutineScheduler::Resume(uint32_t index) {
    {
        Slot& slot = m_slots[index];
        slot.running = true;
        detail::RoutinePromise& root = slot.root.promise();
        // Clears the wait just ended; the next suspension sets its own, and IsReady never resumes
        // a routine left at None.
        root.m_wait = detail::RoutineWait::None;
        std::coroutine_handle<detail::RoutinePromise> leaf = root.m_leaf;
        leaf.resume();  // may start routines and reallocate m_slots
    }
    m_slots[index].running = false;
    AfterSuspend(index);
}

void RoutineScheduler::AfterSuspend(uint32_t index) {
    Slot& slot = m_slots[index];
    detail::RoutinePromise& root = slot.root.promise();
    // Comes before the stop request, so a routine that ends by an exception after being asked to
    // stop still has it logged.
    if (slot.root.done()) {
        if (root.m_exception)
            Log::Exception("Routine ended by an exception: " + DescribeException(root.m_exception));
        Release(index);
        return;
    }
    if (slot.stopRequested) {
        Release(index);
        return;
    }
    slot.suspendedInTick = m_currentTick;
    slot.suspendedInFrame = m_framesEnded;
    const bool timed =
        root.m_wait == detail::RoutineWait::ScaledSeconds || root.m_wait == detail::RoutineWait::RealSeconds;
    // At scaled time 12.0, a wait of 0.5 seconds gets the due time 12.5.
    if (timed && m_frameOpen) {
        // Inside a frame the current times are this frame's; between frames they are not known yet.
        root.m_waitValue += root.m_wait == detail::RoutineWait::ScaledSeconds ? m_scaledTime : m_realTime;
        root.m_dueKnown = true;
    }
}

void RoutineScheduler::Release(uint32_t index) {
    Slot& slot = m_slots[index];
    if (!slot.live) return;
    // Kept in a local because the slot is emptied and offered for reuse before the frame is
    // destroyed. The routine's m_order entry stays behind until Compact.
    Routine::Handle root = slot.root;
    slot.root = {};
    slot.owner = {};
    slot.live = false;
    slot.stopRequested = false;
    ++slot.generation;
    --m_liveCount;
    m_freeSlots.push_back(index);
    // Last: destroying runs the routine's destructors, which may call back into the scheduler.
    root.destroy();
}

bool RoutineScheduler::IsReady(Slot& slot, RoutinePhase phase) {
    detail::RoutinePromise& root = slot.root.promise();
    // These waits skip the frame test below, so one begun earlier in a frame ends with that same
    // frame. Other waits are never resumed in this phase.
    if (phase == RoutinePhase::EndOfFrame) return root.m_wait == detail::RoutineWait::EndOfFrame;
    if (root.m_wait == detail::RoutineWait::EndOfFrame || root.m_wait == detail::RoutineWait::None)
        return false;
    // A wait begun with m_framesEnded at 5 can end only once it reaches 6, after an EndOfFrame
    // tick, even if its time is up sooner.
    if (slot.suspendedInFrame >= m_framesEnded) return false;  // never in the frame the wait began
    switch (root.m_wait) {
        case detail::RoutineWait::NextFrame:
            return true;
        case detail::RoutineWait::ScaledSeconds:
            return m_scaledTime >= root.m_waitValue;
        case detail::RoutineWait::RealSeconds:
            return m_realTime >= root.m_waitValue;
        case detail::RoutineWait::Poll: {
            const bool resumeWhen = root.m_resumeWhen;
            return root.m_poll(root.m_pollContext) == resumeWhen;
        }
        default:
            return false;
    }
}

void RoutineScheduler::Tick(RoutinePhase phase, double scaledTime, double realTime) {
    // Nonzero only during the walk below; a nested walk would compact m_order under the outer one.
    if (m_currentTick != 0) {
        Log::Error("RoutineScheduler: Tick called from inside a routine, ignored");
        return;
    }
    if (!std::isfinite(scaledTime) || !std::isfinite(realTime)) {
        // The walk still goes on with the old times, so frame and poll waits advance and the frame
        // can end.
        Log::Error("RoutineScheduler: Tick with a non-finite time, keeping the last one");
    } else {
        m_scaledTime = scaledTime;
        m_realTime = realTime;
    }
    m_currentTick = ++m_tickSerial;
    m_frameOpen = true;

    // Routines started during this walk are appended; they are not due in this phase anyway.
    const size_t count = m_order.size();
    for (size_t i = 0; i < count; ++i) {
        const OrderEntry entry = m_order[i];
        Slot& slot = m_slots[entry.slot];
        // A routine stopped earlier in this walk leaves its entry behind, and the generation test
        // keeps that entry from driving whatever now uses the slot.
        if (slot.generation != entry.generation || !slot.live || slot.running) continue;
        // Asked before the wait condition, which is game code and may rely on the owner.
        if (!OwnerAlive(slot)) {
            Release(entry.slot);
            continue;
        }
        detail::RoutinePromise& root = slot.root.promise();
        // Timed waits begun between frames start counting here: 2 seconds, first seen by a tick at
        // 10.0, are due at 12.0.
        if (!root.m_dueKnown && (root.m_wait == detail::RoutineWait::ScaledSeconds ||
                                 root.m_wait == detail::RoutineWait::RealSeconds)) {
            root.m_waitValue += root.m_wait == detail::RoutineWait::ScaledSeconds ? m_scaledTime : m_realTime;
            root.m_dueKnown = true;
        }
        if (slot.suspendedInTick == m_currentTick) continue;
        // A condition is game code: it may stop this routine or start others (moving m_slots).
        slot.running = true;
        bool ready = false;
        bool failed = false;
        try {
            ready = IsReady(slot, phase);
        } catch (...) {
            Log::Exception("Routine ended by an exception in its wait condition: " +
                           DescribeException(std::current_exception()));
            failed = true;
        }
        Slot& checked = m_slots[entry.slot];
        checked.running = false;
        // A stop requested by the condition wins over its result, so the routine isn't resumed
        // once more.
        if (failed || checked.stopRequested) {
            Release(entry.slot);
        } else if (ready) {
            Resume(entry.slot);
        }
    }

    m_currentTick = 0;
    // Timed waits begun from here until the next Tick stay durations, as m_frameOpen is false.
    if (phase == RoutinePhase::EndOfFrame) {
        ++m_framesEnded;
        m_frameOpen = false;
    }
    Compact();
}

// Drops the entries of released routines and keeps the rest in start order. It shifts indexes, so
// it must not run during a walk over m_order.
void RoutineScheduler::Compact() {
    size_t kept = 0;
    for (const OrderEntry& entry : m_order) {
        const Slot& slot = m_slots[entry.slot];
        if (slot.live && slot.generation == entry.generation) m_order[kept++] = entry;
    }
    m_order.resize(kept);
}

}  // namespace engine
