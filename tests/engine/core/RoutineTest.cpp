#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/platform/Log.h"
#include "tests/engine/core/FakeFrameLoop.h"

namespace engine_test {
namespace {

using engine::EndOfFrame;
using engine::LogCapture;
using engine::LogLevel;
using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;
using engine::WaitUntil;
using engine::WaitWhile;
using Marks = std::vector<std::string>;

// Runs a callback when destroyed: a coroutine local whose destructor does something.
struct OnDestroy {
    std::function<void()> action;
    ~OnDestroy() {
        // Calling an empty std::function throws, and an exception leaving a destructor would end
        // the process.
        if (action) action();
    }
};

// The awaitable is taken by value, so it lives in the coroutine's frame across suspensions. The
// same object is awaited on each pass and counts afresh: half a second begun at 0.25 ends at 0.75,
// the next at 1.25.
template <class Awaitable>
Routine AwaitRepeatedly(FakeFrameLoop& loop, Awaitable awaitable, int times) {
    for (int i = 0; i < times; ++i) {
        co_await awaitable;
        loop.Mark("resumed");
    }
}

// The name is a copy because the routine outlives the call that made it; a reference to the
// caller's temporary string would dangle after the first wait.
Routine MarkAwaitMark(FakeFrameLoop& loop, std::string name, std::function<Routine()> launch = {}) {
    loop.Mark(name + " begin");
    co_await NextFrame{};
    if (launch) loop.routines.Start({}, launch());
    loop.Mark(name + " end");
}

// Never returns by itself, so its counter moves only when someone else ends it: a stop, a dead
// owner or the scheduler going away.
Routine Counted(int& destroyed, FakeFrameLoop& loop, std::string name) {
    DestroyCounter counter(destroyed);
    while (true) {
        co_await NextFrame{};
        loop.Mark(name);
    }
}

Routine NoWait(FakeFrameLoop& loop) {
    loop.Mark("ran");
    // This makes the function a coroutine although it never waits; without a co_ keyword it would
    // be a plain function that returns no Routine.
    co_return;
}

TEST(RoutineWaits, EachWaitResumesAtItsFrameAndPhase) {
    // Frame f has scaled time 0.25 f and real time 0.5 f; every routine starts in frame 1's Update.
    struct Case {
        const char* name;
        std::function<Routine(FakeFrameLoop&)> make;
        Marks expected;
    };
    // A wait ends in the first frame whose time has reached the due time: 0.6 begun at 0.25 is due
    // at 0.85, which frame 3 (0.75) misses and frame 4 (1.0) meets. Apart from the end of the
    // frame, no wait ends in the frame it began in, not even one whose condition already holds.
    const std::vector<Case> cases = {
        {"NextFrame",
         [](FakeFrameLoop& l) { return AwaitRepeatedly(l, NextFrame{}, 3); },
         {"resumed@2.after", "resumed@3.after", "resumed@4.after"}},
        {"seconds 0 still waits a frame",
         [](FakeFrameLoop& l) { return AwaitRepeatedly(l, WaitForSeconds{0}, 2); },
         {"resumed@2.after", "resumed@3.after"}},
        {"negative seconds wait a frame",
         [](FakeFrameLoop& l) { return AwaitRepeatedly(l, WaitForSeconds{-3}, 1); },
         {"resumed@2.after"}},
        // 0.25 + 0.5 = 0.75 is reached exactly in frame 3; then 0.75 + 0.5 in frame 5.
        {"scaled seconds",
         [](FakeFrameLoop& l) { return AwaitRepeatedly(l, WaitForSeconds{0.5}, 2); },
         {"resumed@3.after", "resumed@5.after"}},
        {"scaled seconds between frames",
         [](FakeFrameLoop& l) { return AwaitRepeatedly(l, WaitForSeconds{0.6}, 1); },
         {"resumed@4.after"}},
        // Real time runs twice as fast here: 0.5 + 0.5 = 1.0 in frame 2.
        {"real seconds",
         [](FakeFrameLoop& l) { return AwaitRepeatedly(l, WaitForSecondsRealtime{0.5}, 2); },
         {"resumed@2.after", "resumed@3.after"}},
        {"real seconds 0",
         [](FakeFrameLoop& l) { return AwaitRepeatedly(l, WaitForSecondsRealtime{0}, 1); },
         {"resumed@2.after"}},
        {"end of frame",
         [](FakeFrameLoop& l) { return AwaitRepeatedly(l, EndOfFrame{}, 3); },
         {"resumed@1.end", "resumed@2.end", "resumed@3.end"}},
        {"until a later frame",
         [](FakeFrameLoop& l) { return AwaitRepeatedly(l, WaitUntil{[&l] { return l.frame >= 3; }}, 2); },
         {"resumed@3.after", "resumed@4.after"}},
        {"until already true",
         [](FakeFrameLoop& l) { return AwaitRepeatedly(l, WaitUntil{[] { return true; }}, 2); },
         {"resumed@2.after", "resumed@3.after"}},
        {"while a condition holds",
         [](FakeFrameLoop& l) { return AwaitRepeatedly(l, WaitWhile{[&l] { return l.frame < 4; }}, 1); },
         {"resumed@4.after"}},
        {"while already false",
         [](FakeFrameLoop& l) { return AwaitRepeatedly(l, WaitWhile{[] { return false; }}, 1); },
         {"resumed@2.after"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFrameLoop loop;
        loop.RunFrame([&] { loop.routines.Start({}, c.make(loop)); });
        // This goes up to frame 6, one past the latest resume expected, so a surplus resume would
        // show up in the marks.
        loop.RunFrames(5);
        EXPECT_EQ(loop.marks, c.expected);
        EXPECT_EQ(loop.routines.Count(), 0);
    }
}

TEST(RoutineWaits, WhereARoutineStartsDecidesItsFirstResume) {
    enum class StartAt { Boot, Update, AfterPhase, LateUpdate, EndPhase, BetweenFrames };
    struct Case {
        const char* name;
        StartAt at;
        // Expected marks for the three entries of waits, in that order; the expected array in the
        // loop pairs them by position.
        Marks nextFrame, endOfFrame, halfSecond;
    };
    // A start after a frame's end-of-frame phase counts as the next frame's.
    const std::vector<Case> cases = {
        {"before the first frame",
         StartAt::Boot,
         {"resumed@2.after"},
         {"resumed@1.end"},
         {"resumed@3.after"}},
        {"in Update", StartAt::Update, {"resumed@2.after"}, {"resumed@1.end"}, {"resumed@3.after"}},
        {"in the after-update phase of frame 2",
         StartAt::AfterPhase,
         {"resumed@3.after"},
         {"resumed@2.end"},
         {"resumed@4.after"}},
        {"in LateUpdate", StartAt::LateUpdate, {"resumed@2.after"}, {"resumed@1.end"}, {"resumed@3.after"}},
        {"in the end-of-frame phase",
         StartAt::EndPhase,
         {"resumed@2.after"},
         {"resumed@2.end"},
         {"resumed@3.after"}},
        {"after frame 1 ended",
         StartAt::BetweenFrames,
         {"resumed@3.after"},
         {"resumed@2.end"},
         {"resumed@4.after"}},
    };
    const std::vector<std::function<Routine(FakeFrameLoop&)>> waits = {
        [](FakeFrameLoop& l) { return AwaitRepeatedly(l, NextFrame{}, 1); },
        [](FakeFrameLoop& l) { return AwaitRepeatedly(l, EndOfFrame{}, 1); },
        [](FakeFrameLoop& l) { return AwaitRepeatedly(l, WaitForSeconds{0.5}, 1); },
    };
    for (const Case& c : cases) {
        const Marks* expected[] = {&c.nextFrame, &c.endOfFrame, &c.halfSecond};
        for (size_t w = 0; w < waits.size(); ++w) {
            SCOPED_TRACE(std::string(c.name) + ", wait " + std::to_string(w));
            FakeFrameLoop loop;
            auto start = [&] { loop.routines.Start({}, waits[w](loop)); };
            // Launchers mark nothing, so only the started routine's resume is recorded.
            auto launchAfter = [&](auto wait) -> Routine {
                // What follows runs in the phase that resumed the launcher: frame 2's after-update
                // phase for NextFrame, frame 1's end-of-frame phase for EndOfFrame. The captures
                // sit in the closure and not in the coroutine's frame, so launchAfter has to exist
                // until then.
                co_await wait;
                start();
            };
            switch (c.at) {
                case StartAt::Boot:
                    start();
                    break;
                case StartAt::AfterPhase:
                    loop.routines.Start({}, launchAfter(NextFrame{}));
                    break;
                case StartAt::EndPhase:
                    loop.routines.Start({}, launchAfter(EndOfFrame{}));
                    break;
                // The other three places are handled below, by the callbacks of RunFrame or by a
                // direct start once it has returned.
                default:
                    break;
            }
            // The explicit std::function gives both branches of the conditional a common type,
            // which a lambda and nullptr lack.
            loop.RunFrame(c.at == StartAt::Update ? std::function<void()>(start) : nullptr,
                          c.at == StartAt::LateUpdate ? std::function<void()>(start) : nullptr);
            if (c.at == StartAt::BetweenFrames) start();
            loop.RunFrames(5);
            EXPECT_EQ(loop.marks, *expected[w]);
        }
    }
}

TEST(RoutineStart, RunsUpToTheFirstWaitBeforeReturning) {
    FakeFrameLoop loop;
    // No frame is run in this test, so the mark can only come from inside Start.
    const RoutineHandle handle = loop.routines.Start({}, MarkAwaitMark(loop, "job"));
    EXPECT_EQ(loop.marks, Marks{"job begin@0.boot"});
    EXPECT_TRUE(loop.routines.IsRunning(handle));
    EXPECT_EQ(loop.routines.Count(), 1);

    // One that never waits is over when Start returns, and its handle is stale.
    const RoutineHandle finished = loop.routines.Start({}, NoWait(loop));
    EXPECT_EQ(loop.marks.back(), "ran@0.boot");
    EXPECT_FALSE(loop.routines.IsRunning(finished));
    EXPECT_FALSE(loop.routines.Stop(finished));
    EXPECT_EQ(loop.routines.Count(), 1);
}

Routine Leaf(FakeFrameLoop& loop, int& destroyed) {
    DestroyCounter counter(destroyed);
    loop.Mark("leaf begin");
    co_await EndOfFrame{};
    loop.Mark("leaf end");
}

Routine Middle(FakeFrameLoop& loop, int& destroyed) {
    DestroyCounter counter(destroyed);
    loop.Mark("middle begin");
    // Awaiting a routine runs it at once, up to its own first wait; the whole chain then sleeps
    // until that wait is over.
    co_await Leaf(loop, destroyed);
    loop.Mark("middle after leaf");
    co_await NoWait(loop);  // finishes inside the co_await; no frame passes
    // Begun in frame 1's end-of-frame phase, this still counts from that frame's 0.25, so it ends
    // at 0.75 in frame 3.
    co_await WaitForSeconds{0.5};
    loop.Mark("middle end");
}

Routine Top(FakeFrameLoop& loop, int& destroyed) {
    DestroyCounter counter(destroyed);
    co_await Middle(loop, destroyed);
    loop.Mark("top after middle");
    co_await NextFrame{};
    loop.Mark("top end");
}

// An inner return passes control outwards within the same phase: Leaf ends in 1.end and Middle
// goes on there, Middle ends in 3.after and Top goes on there. Only Top's own NextFrame then costs
// a frame, hence 4.after.
TEST(RoutineNesting, OuterContinuesWhenTheInnerReturns) {
    FakeFrameLoop loop;
    int destroyed = 0;
    loop.RunFrame([&] { loop.routines.Start({}, Top(loop, destroyed)); });
    loop.RunFrames(6);
    const Marks expected = {"middle begin@1.update",    "leaf begin@1.update", "leaf end@1.end",
                            "middle after leaf@1.end",  "ran@1.end",           "middle end@3.after",
                            "top after middle@3.after", "top end@4.after"};
    EXPECT_EQ(loop.marks, expected);
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(loop.routines.Count(), 0);
}

Routine Failing(FakeFrameLoop& loop, std::string message) {
    co_await NextFrame{};
    loop.Mark("failing");
    // Thrown after a wait, so it comes out of a resume driven by a phase and not out of Start.
    throw std::runtime_error(message);
}

Routine CatchesInner(FakeFrameLoop& loop) {
    // The inner routine's exception is thrown again at the co_await, so an ordinary try block
    // catches it, even frames after the inner routine began.
    try {
        co_await Failing(loop, "inner failed");
        loop.Mark("not reached");
    } catch (const std::runtime_error& error) {
        loop.Mark(std::string("caught ") + error.what());
    }
    // Placed after the handler because C++ allows no co_await inside a catch block.
    co_await NextFrame{};
    loop.Mark("outer goes on");
}

Routine LetsInnerFail(FakeFrameLoop& loop, int& destroyed) {
    DestroyCounter counter(destroyed);
    co_await Failing(loop, "inner failed");
    loop.Mark("not reached");
}

TEST(RoutineNesting, InnerExceptionsReachTheOuterRoutine) {
    // The echo is switched through a static call and would stay off for later tests, so each test
    // that provokes log entries turns it back on at its end.
    engine::Log::SetEchoToStderr(false);
    {
        FakeFrameLoop loop;
        LogCapture log;
        loop.routines.Start({}, CatchesInner(loop));
        loop.RunFrames(4);
        EXPECT_EQ(loop.marks,
                  (Marks{"failing@2.after", "caught inner failed@2.after", "outer goes on@3.after"}));
        // An exception that some routine catches never reaches the scheduler's log.
        EXPECT_EQ(log.Count(LogLevel::Exception), 0);
    }
    {
        FakeFrameLoop loop;
        LogCapture log;
        int destroyed = 0;
        loop.routines.Start({}, LetsInnerFail(loop, destroyed));
        EXPECT_NO_THROW(loop.RunFrames(3));
        EXPECT_EQ(loop.marks, Marks{"failing@2.after"});
        // Logged once for the whole chain, though it passed through two routines on its way out.
        EXPECT_EQ(log.Count(LogLevel::Exception, "inner failed"), 1);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(loop.routines.Count(), 0);
    }
    engine::Log::SetEchoToStderr(true);
}

TEST(RoutineStop, StoppingByHandle) {
    FakeFrameLoop loop;
    int destroyedA = 0, destroyedB = 0;
    const RoutineHandle a = loop.routines.Start({}, Counted(destroyedA, loop, "a"));
    const RoutineHandle b = loop.routines.Start({}, Counted(destroyedB, loop, "b"));
    // A default handle names no routine, so there is nothing to stop.
    EXPECT_FALSE(loop.routines.Stop(RoutineHandle{}));

    loop.RunFrames(2);
    // Stopped while waiting: its frame (and so its locals) go at once, and it never resumes.
    loop.RunFrame([&] {
        // Update comes before the after-update phase in which "a" was due, so frame 3 has a mark
        // from "b" alone.
        EXPECT_TRUE(loop.routines.Stop(a));
        EXPECT_EQ(destroyedA, 1);
        EXPECT_FALSE(loop.routines.Stop(a));
    });
    EXPECT_EQ(loop.marks, (Marks{"a@2.after", "b@2.after", "b@3.after"}));
    EXPECT_FALSE(loop.routines.IsRunning(a));
    EXPECT_EQ(loop.routines.Count(), 1);

    // A reused slot does not revive the old handle.
    int destroyedC = 0;
    const RoutineHandle c = loop.routines.Start({}, Counted(destroyedC, loop, "c"));
    // The new routine takes the freed slot, so the slot number alone cannot tell the two handles
    // apart. If it were all that Stop compared, the old handle would end "c" on the next line.
    EXPECT_EQ(c.slot, a.slot);
    EXPECT_FALSE(loop.routines.Stop(a));
    EXPECT_TRUE(loop.routines.IsRunning(c));
    EXPECT_TRUE(loop.routines.Stop(b));
    EXPECT_TRUE(loop.routines.Stop(c));
    EXPECT_EQ(destroyedB + destroyedC, 2);
    EXPECT_EQ(loop.routines.Count(), 0);
}

// The handle is a reference because it is filled in only after this routine has started; a copy
// would keep the empty value.
Routine StopsOther(FakeFrameLoop& loop, const RoutineHandle& other) {
    co_await NextFrame{};
    loop.Mark(loop.routines.Stop(other) ? "stopped other" : "other not running");
}

TEST(RoutineStop, ARoutineStopsAnotherDueInTheSamePhase) {
    FakeFrameLoop loop;
    int destroyed = 0;
    RoutineHandle victim;
    loop.routines.Start({}, StopsOther(loop, victim));
    // Started second, so in frame 2 it is behind the routine that stops it. It was due in that
    // very phase and must still not be resumed.
    victim = loop.routines.Start({}, Counted(destroyed, loop, "victim"));
    loop.RunFrames(3);
    EXPECT_EQ(loop.marks, Marks{"stopped other@2.after"});
    EXPECT_EQ(destroyed, 1);
}

Routine SelfStopping(FakeFrameLoop& loop, const RoutineHandle& self, int& destroyed, bool nested) {
    DestroyCounter counter(destroyed);
    // The handle gets its value when Start returns, and Start returns at this first wait; reading
    // it any earlier would find it empty.
    co_await NextFrame{};
    if (nested) {
        co_await SelfStopping(loop, self, destroyed, false);
        loop.Mark("outer after inner");
    } else {
        // A running coroutine cannot be destroyed under its own feet, so Stop accepts the request
        // and the routine goes on, still reported as running, until it next waits.
        loop.Mark(loop.routines.Stop(self) ? "stop accepted" : "stop refused");
        EXPECT_TRUE(loop.routines.IsRunning(self));
        loop.Mark("still running to the next wait");
    }
    // A stopped routine ends at this wait. In the nested case the inner one never returns from it,
    // so the outer one never gets to its "outer after inner" mark.
    co_await NextFrame{};
    loop.Mark("resumed after stopping itself");
}

TEST(RoutineStop, ARoutineStopsItselfFromInside) {
    for (bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "from a nested routine" : "directly");
        FakeFrameLoop loop;
        int destroyed = 0;
        RoutineHandle self;
        self = loop.routines.Start({}, SelfStopping(loop, self, destroyed, nested));
        loop.RunFrames(4);
        const std::string at = nested ? "@3.after" : "@2.after";  // the inner one waits a frame more
        EXPECT_EQ(loop.marks, (Marks{"stop accepted" + at, "still running to the next wait" + at}));
        // The nested case has two coroutine frames, outer and inner, and the stop releases both.
        EXPECT_EQ(destroyed, nested ? 2 : 1);
        EXPECT_FALSE(loop.routines.IsRunning(self));
        EXPECT_EQ(loop.routines.Count(), 0);
    }
}

Routine StopsOwnerRoutines(FakeFrameLoop& loop, ObjectId owner, int& destroyed, bool waitFirst) {
    DestroyCounter counter(destroyed);
    // Without this wait the stop below happens while Start is still running the routine.
    if (waitFirst) co_await NextFrame{};
    loop.routines.StopAllOwnedBy(owner);
    loop.Mark("stopped all");
    co_await NextFrame{};
    loop.Mark("survived");
}

TEST(RoutineStop, StopAllOwnedByStopsOnlyThatOwner) {
    FakeFrameLoop loop;
    const ObjectId first = FakeFrameLoop::Owner(1), second = FakeFrameLoop::Owner(2);
    int destroyed = 0;
    loop.routines.Start(first, Counted(destroyed, loop, "first a"));
    loop.routines.Start(second, Counted(destroyed, loop, "second"));
    loop.routines.Start(first, Counted(destroyed, loop, "first b"));
    loop.routines.Start({}, Counted(destroyed, loop, "ownerless"));
    loop.RunFrames(2);
    // Called between frames: both routines of the first owner are gone before it returns, and
    // frame 3 has marks from the other two only.
    loop.routines.StopAllOwnedBy(first);
    EXPECT_EQ(destroyed, 2);
    loop.RunFrame();
    EXPECT_EQ(loop.marks, (Marks{"first a@2.after", "second@2.after", "first b@2.after", "ownerless@2.after",
                                 "second@3.after", "ownerless@3.after"}));
    EXPECT_EQ(loop.routines.Count(), 2);

    engine::Log::SetEchoToStderr(false);
    LogCapture log;
    // An empty id is refused with a warning and is not taken to mean the routines that have no
    // owner, so the ownerless one stays.
    loop.routines.StopAllOwnedBy(ObjectId{});
    EXPECT_EQ(log.Count(LogLevel::Warning, "empty owner"), 1);
    EXPECT_EQ(loop.routines.Count(), 2);
    engine::Log::SetEchoToStderr(true);
}

TEST(RoutineStop, StopAllOwnedByFromInsideOneOfTheOwnersRoutines) {
    // Both while resumed by a phase and during its own Start.
    for (bool waitFirst : {true, false}) {
        SCOPED_TRACE(waitFirst ? "from a phase" : "during Start");
        FakeFrameLoop loop;
        const ObjectId owner = FakeFrameLoop::Owner(3);
        int destroyed = 0;
        loop.routines.Start(owner, Counted(destroyed, loop, "sibling"));
        const RoutineHandle self =
            loop.routines.Start(owner, StopsOwnerRoutines(loop, owner, destroyed, waitFirst));
        if (!waitFirst) {
            // The routine ended at its first wait, still inside Start, so the handle is stale from
            // the moment it is returned.
            EXPECT_FALSE(loop.routines.IsRunning(self));
        }
        loop.RunFrames(3);
        EXPECT_EQ(loop.marks.back(), waitFirst ? "stopped all@2.after" : "stopped all@0.boot");
        // The sibling goes, and so does the caller itself once it reaches its next wait.
        EXPECT_EQ(destroyed, 2);
        EXPECT_EQ(loop.routines.Count(), 0);
    }
}

TEST(RoutineOwner, ADeadOwnerEndsItsRoutinesWithoutResuming) {
    struct Case {
        const char* name;
        // The kill has to come before the phase the routine waits for: Update precedes the
        // after-update phase, LateUpdate precedes the end of the frame.
        bool killInLateUpdate;  // else in Update
        std::function<Routine(FakeFrameLoop&, int&)> make;
    };
    const std::vector<Case> cases = {
        {"waiting a frame", false, [](FakeFrameLoop& l, int& d) { return Counted(d, l, "owned"); }},
        {"waiting for the end of the frame", true,
         [](FakeFrameLoop& l, int& d) -> Routine {
             DestroyCounter counter(d);
             while (true) {
                 co_await EndOfFrame{};
                 l.Mark("owned");
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFrameLoop loop;
        const ObjectId owner = FakeFrameLoop::Owner(7);
        int destroyed = 0, ownerlessDestroyed = 0;
        loop.routines.Start(owner, c.make(loop, destroyed));
        loop.routines.Start({}, Counted(ownerlessDestroyed, loop, "ownerless"));
        loop.RunFrames(2);
        // A prefix test: the owned routine did run before the kill, so its later silence means
        // something.
        EXPECT_EQ(loop.marks.front().rfind("owned@", 0), 0u);
        // Only marks from here on are compared, because the two cases leave different ones behind
        // in the first two frames.
        const size_t atKill = loop.marks.size();
        const std::function<void()> kill = [&] { loop.Kill(owner); }, none;
        loop.RunFrame(c.killInLateUpdate ? none : kill, c.killInLateUpdate ? kill : none);
        loop.RunFrame();
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(ownerlessDestroyed, 0);
        EXPECT_EQ(loop.routines.Count(), 1);
        EXPECT_EQ(std::vector<std::string>(loop.marks.begin() + static_cast<std::ptrdiff_t>(atKill),
                                           loop.marks.end()),
                  (Marks{"ownerless@3.after", "ownerless@4.after"}));
    }
}

TEST(RoutineOwner, ADeadOwnerCannotStartARoutine) {
    engine::Log::SetEchoToStderr(false);
    FakeFrameLoop loop;
    LogCapture log;
    const ObjectId owner = FakeFrameLoop::Owner(4);
    loop.Kill(owner);
    // Start would normally run the routine to its first wait and record "never begin"; with a dead
    // owner the body is not entered at all.
    const RoutineHandle handle = loop.routines.Start(owner, MarkAwaitMark(loop, "never"));
    EXPECT_FALSE(loop.routines.IsRunning(handle));
    EXPECT_TRUE(loop.marks.empty());
    EXPECT_EQ(log.Count(LogLevel::Warning, "owner"), 1);
    engine::Log::SetEchoToStderr(true);
}

TEST(RoutineErrors, ExceptionsAreLoggedAndEndOnlyTheirRoutine) {
    struct Case {
        const char* name;
        std::function<Routine(FakeFrameLoop&)> make;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"while starting",
         [](FakeFrameLoop&) -> Routine {
             throw std::runtime_error("bad start");
             // Never reached, but it makes the lambda a coroutine. As a plain function it would
             // throw from c.make, before Start had a routine to run.
             co_return;
         },
         "bad start"},
        {"after a wait", [](FakeFrameLoop& l) { return Failing(l, "bad resume"); }, "bad resume"},
        {"in a wait condition",
         [](FakeFrameLoop& l) {
             // The condition is called by the scheduler and not by the routine's own code; what it
             // throws is still logged and ends this routine.
             return AwaitRepeatedly(l, WaitUntil{[]() -> bool { throw std::out_of_range("bad condition"); }},
                                    1);
         },
         "bad condition"},
        {"not a std::exception",
         [](FakeFrameLoop&) -> Routine {
             co_await NextFrame{};
             throw 42;
         },
         "unknown exception"},
    };
    engine::Log::SetEchoToStderr(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFrameLoop loop;
        LogCapture log;
        int destroyed = 0;
        // Started before the failing routine and due in the same phases; its mark in frame 3 shows
        // that the failure did not cut the phase short for others.
        loop.routines.Start({}, Counted(destroyed, loop, "bystander"));
        EXPECT_NO_THROW(loop.routines.Start({}, c.make(loop)));
        EXPECT_NO_THROW(loop.RunFrames(3));
        EXPECT_EQ(log.Count(LogLevel::Exception, c.logged), 1);
        EXPECT_EQ(loop.routines.Count(), 1);
        EXPECT_EQ(loop.marks.back(), "bystander@3.after");
    }
    engine::Log::SetEchoToStderr(true);
}

Routine TicksFromInside(FakeFrameLoop& loop) {
    co_await NextFrame{};
    // Times this large would make any timed wait due, but a tick from inside a routine is refused
    // and logged, and the caller simply carries on.
    loop.routines.Tick(RoutinePhase::AfterUpdate, 100, 100);
    loop.Mark("after inner tick");
}

TEST(RoutineErrors, BadCallsAreLoggedAndIgnored) {
    engine::Log::SetEchoToStderr(false);
    FakeFrameLoop loop;
    LogCapture log;

    // A default Routine holds no coroutine: Start warns and returns a handle that is not running.
    EXPECT_FALSE(loop.routines.IsRunning(loop.routines.Start({}, Routine{})));
    EXPECT_EQ(log.Count(LogLevel::Warning, "empty routine"), 1);

    loop.routines.Start({}, TicksFromInside(loop));
    loop.RunFrames(2);
    EXPECT_EQ(log.Count(LogLevel::Error, "from inside a routine"), 1);
    EXPECT_EQ(loop.marks, Marks{"after inner tick@2.after"});

    // A broken time keeps the last good one: the half second still ends at scaled time 0.75 + 0.5.
    loop.marks.clear();
    loop.routines.Start({}, AwaitRepeatedly(loop, WaitForSeconds{0.5}, 1));  // counts from frame 3
    loop.RunFrame();
    // Comparisons with NaN are false, so storing it could leave a timed wait that never comes due.
    // The tick is rejected and resumes nothing.
    loop.routines.Tick(RoutinePhase::AfterUpdate, std::nan(""), 0);
    EXPECT_EQ(log.Count(LogLevel::Error, "non-finite"), 1);
    EXPECT_TRUE(loop.marks.empty());
    loop.routines.Tick(RoutinePhase::EndOfFrame, 1.25, 2.5);
    // 1.25 is exactly when the wait is due, so this tick gives the one mark.
    loop.routines.Tick(RoutinePhase::AfterUpdate, 1.25, 2.5);
    EXPECT_EQ(loop.marks.size(), 1u);
    engine::Log::SetEchoToStderr(true);
}

TEST(RoutineLifetime, DestroyingTheSchedulerFreesPendingRoutines) {
    // Both counters are declared outside the block so that they outlive the scheduler and can be
    // read after it is gone.
    int destroyed = 0;
    int sideEffects = 0;
    {
        FakeFrameLoop loop;
        loop.routines.Start({}, Top(loop, destroyed));  // three nested frames
        loop.routines.Start({}, Counted(destroyed, loop, "waiting"));
        loop.routines.Start({}, AwaitRepeatedly(loop, WaitUntil{[] { return false; }}, 1));
        // A routine whose locals stop and start routines while the scheduler is going away.
        RoutineHandle other = loop.routines.Start({}, Counted(destroyed, loop, "other"));
        // The loop, handle and counter go in as parameters, which the coroutine's frame keeps. The
        // lambda is a temporary that dies at the end of this statement, and captures would die
        // with it.
        loop.routines.Start({}, [](FakeFrameLoop& l, RoutineHandle victim, int& effects) -> Routine {
            OnDestroy cleanup{[&l, victim, &effects] {
                // Runs while the scheduler is destroying its routines, so Stop and Start must both
                // cope with being called then. The increment comes last and shows that both
                // returned.
                l.routines.Stop(victim);
                l.routines.Start({}, MarkAwaitMark(l, "late start"));
                ++effects;
            }};
            co_await WaitUntil{[] { return false; }};
        }(loop, other, sideEffects));
        loop.RunFrame();
        // Five starts, five entries: the routines nested inside Top are not counted separately.
        EXPECT_EQ(loop.routines.Count(), 5);
    }
    // Leaf returned at the end of frame 1 and had counted one already; Middle, Top, "waiting" and
    // "other" add four as the scheduler goes. A higher number would mean that something was
    // released twice.
    EXPECT_EQ(destroyed, 5);
    EXPECT_EQ(sideEffects, 1);
}

}  // namespace
}  // namespace engine_test
