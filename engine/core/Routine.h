#pragma once
// Routines: resumable functions (C++20 coroutines) driven by the frame loop, as gameplay code
// writes them:
//
//     engine::Routine Blink(Light& light) {
//         while (true) {
//             light.on = !light.on;
//             co_await engine::WaitForSeconds{0.5};
//         }
//     }
//
// When a routine resumes. The scheduler sees two phases of each frame: AfterUpdate (after the
// per-frame calls) and EndOfFrame. A frame, for routines, ends when its EndOfFrame phase has run;
// anything that happens after that (destruction at the end of the frame, then the next frame's
// Start and Update) belongs to the next frame, and anything before the first frame to frame 1.
//   - NextFrame, WaitForSeconds, WaitForSecondsRealtime, WaitUntil, WaitWhile and awaiting a Task
//     are checked in AfterUpdate, never in the frame the wait began: a wait begun in frame N is
//     first checked in frame N + 1. So WaitForSeconds{0} and WaitUntil with a condition that
//     already holds both take exactly one frame.
//   - WaitForSeconds{s} resumes in the first checked frame whose scaled time is at least the time
//     of the frame the wait began in plus s (real time for WaitForSecondsRealtime). A wait begun
//     between frames counts from the next frame's time.
//   - EndOfFrame resumes in the EndOfFrame phase of the frame it was begun in; begun during that
//     phase (or after it), it resumes in the next frame's.
//   - co_await of another Routine runs the inner routine at once, up to its first wait; the
//     outer one continues as soon as the inner one returns, inside the same resume. An exception
//     that escapes the inner routine is rethrown by the co_await.
//   - A routine never resumes twice in one phase, and a routine started or re-suspended during a
//     phase is not resumed again in that phase.
// Stopping destroys the coroutine at once, so its locals' destructors run inside Stop; a routine
// that stops itself runs on to its next wait and is destroyed there.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Routine;
class RoutineScheduler;

namespace detail {

enum class RoutineWait : uint8_t { None, NextFrame, ScaledSeconds, RealSeconds, Poll, EndOfFrame };

// Condition test of WaitUntil, WaitWhile and awaited tasks: a plain function and its context, so
// checking a wait never allocates.
using RoutinePollFunction = bool (*)(void* context);

class RoutinePromise {
public:
    Routine get_return_object() noexcept;
    // Lazy: Start (or the outer co_await) runs the body.
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> self) noexcept;
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { m_exception = std::current_exception(); }

    // Only the engine's own awaitables may be awaited: a foreign one would suspend the routine
    // without telling the scheduler when to resume it.
    template <class Awaitable>
    Awaitable&& await_transform(Awaitable&& awaitable) noexcept {
        static_assert(
            requires { typename std::remove_cvref_t<Awaitable>::RoutineAwaitable; },
            "a Routine can await NextFrame, WaitForSeconds, WaitForSecondsRealtime, WaitUntil, "
            "WaitWhile, EndOfFrame, another Routine or a Task");
        return std::forward<Awaitable>(awaitable);
    }
    struct ChildAwaiter;
    ChildAwaiter await_transform(Routine&& child) noexcept;

    // Called by the awaitables when this routine (or a routine nested in it) suspends.
    void SuspendFor(RoutineWait wait, double value) noexcept;
    void SuspendUntilPolled(RoutinePollFunction poll, void* context, bool resumeWhen = true) noexcept;

private:
    friend class engine::RoutineScheduler;
    friend class engine::Routine;
    void SetWait(RoutineWait wait, std::coroutine_handle<RoutinePromise> leaf) noexcept;

    // Every promise of a nested chain points at the outermost one, which holds the chain's wait.
    RoutinePromise* m_root = this;
    std::coroutine_handle<RoutinePromise> m_parent;  // null for the outermost routine
    // Outermost only: the innermost suspended routine, which is the one to resume.
    std::coroutine_handle<RoutinePromise> m_leaf;
    RoutineWait m_wait = RoutineWait::None;
    double m_waitValue = 0;  // seconds, then the due time once the start time is known
    bool m_dueKnown = false;
    bool m_resumeWhen = true;  // WaitUntil resumes when the poll is true, WaitWhile when false
    RoutinePollFunction m_poll = nullptr;
    void* m_pollContext = nullptr;
    std::exception_ptr m_exception;
};

}  // namespace detail

// A resumable function's handle. Owns the coroutine until it is started or awaited.
class Routine {
public:
    using promise_type = detail::RoutinePromise;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    explicit operator bool() const { return static_cast<bool>(m_handle); }

private:
    friend class detail::RoutinePromise;
    friend class RoutineScheduler;
    explicit Routine(Handle handle) : m_handle(handle) {}
    Handle Release() { return std::exchange(m_handle, {}); }
    Handle m_handle;
};

// Resume in the next frame.
struct NextFrame {
    using RoutineAwaitable = void;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> routine) const noexcept {
        routine.promise().SuspendFor(detail::RoutineWait::NextFrame, 0);
    }
    void await_resume() const noexcept {}
};

// Resume once this many seconds of scaled (game) time have passed; at least one frame.
struct WaitForSeconds {
    using RoutineAwaitable = void;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> routine) const noexcept {
        routine.promise().SuspendFor(detail::RoutineWait::ScaledSeconds, seconds);
    }
    void await_resume() const noexcept {}
};

// Resume once this many seconds of unscaled real time have passed; at least one frame.
struct WaitForSecondsRealtime {
    using RoutineAwaitable = void;
    double seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> routine) const noexcept {
        routine.promise().SuspendFor(detail::RoutineWait::RealSeconds, seconds);
    }
    void await_resume() const noexcept {}
};

// Resume in the first later frame in which the predicate returns true (checked once per frame).
template <class Predicate>
struct WaitUntil {
    using RoutineAwaitable = void;
    explicit WaitUntil(Predicate predicate) : m_predicate(std::move(predicate)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> routine) noexcept {
        routine.promise().SuspendUntilPolled(&Poll, this, true);
    }
    void await_resume() const noexcept {}

private:
    static bool Poll(void* self) { return static_cast<bool>(static_cast<WaitUntil*>(self)->m_predicate()); }
    Predicate m_predicate;
};
template <class Predicate>
WaitUntil(Predicate) -> WaitUntil<Predicate>;

// Resume in the first later frame in which the predicate returns false (checked once per frame).
template <class Predicate>
struct WaitWhile {
    using RoutineAwaitable = void;
    explicit WaitWhile(Predicate predicate) : m_predicate(std::move(predicate)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> routine) noexcept {
        routine.promise().SuspendUntilPolled(&Poll, this, false);
    }
    void await_resume() const noexcept {}

private:
    static bool Poll(void* self) { return static_cast<bool>(static_cast<WaitWhile*>(self)->m_predicate()); }
    Predicate m_predicate;
};
template <class Predicate>
WaitWhile(Predicate) -> WaitWhile<Predicate>;

// Resume in the end-of-frame phase of this frame.
struct EndOfFrame {
    using RoutineAwaitable = void;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<detail::RoutinePromise> routine) const noexcept {
        routine.promise().SuspendFor(detail::RoutineWait::EndOfFrame, 0);
    }
    void await_resume() const noexcept {}
};

// Awaiting a nested routine: it runs at once; this one continues when it has returned.
struct detail::RoutinePromise::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> parent) noexcept;
    void await_resume();
};

// Names a started routine. Slot 0 means none; a stale generation names a routine that ended.
struct RoutineHandle {
    uint32_t slot = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return slot != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

enum class RoutinePhase { AfterUpdate, EndOfFrame };

// Runs routines. Main thread only; the engine calls Tick twice per frame.
class RoutineScheduler {
public:
    using OwnerAliveTest = std::function<bool(ObjectId)>;

    // The owner test used by the engine: the owner is alive while FindObject finds it.
    RoutineScheduler() : RoutineScheduler(OwnerAliveTest(&OwnerFound)) {}
    // Tests pass their own owner test (a null one counts every owner as gone).
    explicit RoutineScheduler(OwnerAliveTest ownerAlive);
    // Destroys every pending routine's coroutine (their locals' destructors run).
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Replaces the test that decides whether an owner still exists (a null test keeps the old one).
    void SetOwnerAliveTest(OwnerAliveTest ownerAlive);

    // Runs the routine now, up to its first wait, then keeps it until it ends. An empty owner
    // makes an ownerless routine; a routine with an owner ends without resuming once the owner is
    // gone. Returns a handle that is stale at once if the routine ended (or could not start).
    RoutineHandle Start(ObjectId owner, Routine routine);
    // Ends the routine and destroys its coroutine. A routine stopping itself is destroyed at its
    // next wait. False when the handle names no running routine.
    bool Stop(RoutineHandle handle);
    void StopAllOwnedBy(ObjectId owner);
    bool IsRunning(RoutineHandle handle) const;
    int Count() const { return m_liveCount; }

    // One phase of a frame. Times are the frame's scaled time and real time, in seconds.
    void Tick(RoutinePhase phase, double scaledTime, double realTime);

private:
    struct Slot {
        Routine::Handle root;
        ObjectId owner;
        uint32_t generation = 1;
        bool live = false;
        bool running = false;          // on the call stack; destruction must wait
        bool stopRequested = false;    // stopped while running
        uint64_t suspendedInTick = 0;  // the phase it last suspended in (0: outside any phase)
        int64_t suspendedInFrame = 0;  // frames ended when it last suspended
    };
    struct OrderEntry {
        uint32_t slot;
        uint32_t generation;
    };

    static bool OwnerFound(ObjectId id) { return FindObject(id) != nullptr; }
    bool OwnerAlive(const Slot& slot) const;
    bool IsReady(Slot& slot, RoutinePhase phase);
    void Resume(uint32_t index);
    void AfterSuspend(uint32_t index);
    void Release(uint32_t index);
    void Compact();

    OwnerAliveTest m_ownerAlive;
    std::vector<Slot> m_slots;  // index 0 unused
    std::vector<uint32_t> m_freeSlots;
    std::vector<OrderEntry> m_order;  // start order; entries of ended routines go at compaction
    int m_liveCount = 0;
    uint64_t m_tickSerial = 0;
    uint64_t m_currentTick = 0;  // the phase running now, 0 between phases
    int64_t m_framesEnded = 0;
    bool m_frameOpen = false;  // between a frame's AfterUpdate and the end of its EndOfFrame
    bool m_destroying = false;
    double m_scaledTime = 0;
    double m_realTime = 0;
};

}  // namespace engine
