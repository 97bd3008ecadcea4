/*
 * Drives coroutine tasks through a fake frame loop and checks how a completion reaches the code
 * awaiting it, on which thread and in which phase. Small coroutines await a completion source, a
 * finished task or a Delay; the tests then complete the source or pump the scheduler by hand and
 * look at results, marks and log lines. A completion on the main thread runs the awaiting code
 * inside the setter, while one from a worker thread waits for Pump. Delay needs a current
 * scheduler, so a loop has to exist before it is called. Times are passed in as numbers, so
 * nothing here sleeps.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Task.h"
#include "engine/platform/Log.h"
#include "tests/engine/core/FakeFrameLoop.h"

namespace engine_test {
namespace {

using engine::CompletedTask;
using engine::Delay;
using engine::FromResult;
using engine::LogCapture;
using engine::LogLevel;
using engine::NextFrame;
using engine::Routine;
using engine::Task;
using engine::TaskCompletionSource;
using Marks = std::vector<std::string>;

// Keeps test output quiet while log lines are asserted on.
struct QuietLog {
    QuietLog() { engine::Log::SetEchoToStderr(false); }
    // Turns the echo on rather than back to an earlier setting, so a second guard nested inside
    // the first would end the quiet early.
    ~QuietLog() { engine::Log::SetEchoToStderr(true); }
};

// Takes the task by value: the coroutine frame then holds its own handle while suspended, even
// when the caller passed a temporary.
Task<int> AddOne(Task<int> source) {
    const int value = co_await source;
    co_return value + 1;
}

// Covers both kinds of await in one chain: the first may suspend until source completes, the
// second gets a task that is already finished. With 40 it goes 40, 41, 42.
Task<int> AddTwoInSteps(Task<int> source) {
    const int once = co_await AddOne(source);
    co_return co_await AddOne(FromResult(once));
}

// The vector is held by reference across the await, so it must outlive the task. The name is a
// copy because it is read only after resuming.
Task<void> RecordWhenDone(Task<int> source, std::vector<std::string>& order, std::string name) {
    const int value = co_await source;
    order.push_back(name + "=" + std::to_string(value));
}

Task<std::thread::id> ThreadAfterAwait(Task<int> source) {
    co_await source;
    // Read after the await, so this is the thread that resumed the coroutine, not the one that
    // started it.
    co_return std::this_thread::get_id();
}

TEST(TaskMainThread, CompletingOnTheMainThreadContinuesInline) {
    FakeFrameLoop loop;
    TaskCompletionSource<int> source;
    std::vector<std::string> order;
    // All three waiters hang on the same source, directly or through AddOne, and none can finish
    // until it completes.
    const Task<int> chained = AddTwoInSteps(source.task());
    RecordWhenDone(source.task(), order, "first");
    RecordWhenDone(source.task(), order, "second");
    EXPECT_FALSE(chained.isDone());

    source.SetResult(40);
    // No Pump comes between SetResult and these checks: the whole chain has to run before the
    // setter returns, and the two recorders in the order they began waiting.
    EXPECT_TRUE(chained.isDone());
    EXPECT_EQ(chained.result(), 42);
    EXPECT_EQ(order, (Marks{"first=40", "second=40"}));
}

TEST(TaskMainThread, AwaitingACompletedTaskGoesOnAtOnce) {
    FakeFrameLoop loop;
    const Task<int> fromValue = AddOne(FromResult(4));
    EXPECT_TRUE(fromValue.isDone());
    EXPECT_EQ(fromValue.result(), 5);

    TaskCompletionSource<int> source;
    source.SetResult(10);
    // The source was completed first, so this finishes during the call with 11; awaiting it again
    // gives 12, and two steps on from it give 13.
    const Task<int> finished = AddOne(source.task());
    // The same finished task, awaited again later and by two awaiters, gives every one the value.
    const Task<int> again = AddOne(finished);
    const Task<int> twice = AddTwoInSteps(finished);
    EXPECT_EQ(again.result(), 12);
    EXPECT_EQ(twice.result(), 13);
    EXPECT_EQ(finished.result(), 11);
    EXPECT_TRUE(CompletedTask().isDone());
}

TEST(TaskCompletion, OnlyTheFirstCompletionCounts) {
    QuietLog quiet;
    struct Case {
        const char* name;
        bool firstFails;
        bool secondFails;
    };
    const std::vector<Case> cases = {
        {"result then result", false, false},
        {"result then exception", false, true},
        {"exception then result", true, false},
        {"exception then exception", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFrameLoop loop;
        LogCapture log;
        TaskCompletionSource<int> source;
        // Both branches use the Try form, which reports refusal through its return value. The
        // number also serves as the exception text, so the check below can tell which call won.
        auto complete = [&](bool fail, int value) {
            return fail ? source.TrySetException(
                              std::make_exception_ptr(std::runtime_error(std::to_string(value))))
                        : source.TrySetResult(value);
        };
        EXPECT_TRUE(complete(c.firstFails, 1));
        EXPECT_FALSE(complete(c.secondFails, 2));
        source.SetResult(3);
        // Exactly one line is expected after two refused completions: the refused TrySet call
        // stays silent, and only the plain SetResult reports being ignored.
        EXPECT_EQ(log.Count(LogLevel::Error, "completed task ignored"), 1);
        if (c.firstFails) {
            EXPECT_THROW(
                {
                    try {
                        source.task().result();
                    } catch (const std::runtime_error& error) {
                        EXPECT_STREQ(error.what(), "1");
                        // Rethrown because EXPECT_THROW checks only the type and must still see
                        // the exception; the inner catch exists to compare the message.
                        throw;
                    }
                },
                std::runtime_error);
        } else {
            EXPECT_EQ(source.task().result(), 1);
        }
    }

    FakeFrameLoop loop;
    TaskCompletionSource<void> done;
    EXPECT_TRUE(done.TrySetResult());
    EXPECT_FALSE(done.TrySetResult());
    // A late exception must not turn a finished task into a failed one, so reading the result
    // afterwards still does not throw.
    EXPECT_FALSE(done.TrySetException(std::make_exception_ptr(std::runtime_error("late"))));
    EXPECT_NO_THROW(done.task().result());
}

Task<int> FailsAtOnce() {
    throw std::runtime_error("disk full");
    // Never reached, but the co_return makes this function a coroutine. Without it the throw would
    // leave the call directly instead of being stored in the returned task.
    co_return 0;
}

Task<int> PassesThrough(Task<int> inner) {
    co_return co_await inner;
}

Task<std::string> CatchesMessage(Task<int> inner) {
    try {
        // Goes through PassesThrough so that the exception has to cross two awaits before it is
        // caught here.
        co_await PassesThrough(inner);
    } catch (const std::exception& error) {
        co_return std::string("caught ") + error.what();
    }
    co_return "nothing caught";
}

TEST(TaskErrors, ExceptionsTravelThroughAwaits) {
    FakeFrameLoop loop;
    EXPECT_EQ(CatchesMessage(FailsAtOnce()).result(), "caught disk full");

    TaskCompletionSource<int> source;
    const Task<int> passed = PassesThrough(source.task());
    const Task<std::string> caught = CatchesMessage(source.task());
    // One stored exception serves two waiters: passed keeps it for its reader, while caught turns
    // it into a normal string result.
    source.SetException(std::make_exception_ptr(std::invalid_argument("bad id")));
    EXPECT_THROW(passed.result(), std::invalid_argument);
    EXPECT_THROW(passed.result(), std::invalid_argument);  // stays failed
    EXPECT_EQ(caught.result(), "caught bad id");
}

TEST(TaskErrors, ReadingTooEarlyOrFromNothingThrows) {
    FakeFrameLoop loop;
    TaskCompletionSource<int> source;
    EXPECT_THROW(source.task().result(), std::logic_error);
    const Task<int> empty;
    // A default-made task has no state behind it; it reports not done, and both reading it and
    // awaiting it end in logic_error.
    EXPECT_FALSE(empty.valid());
    EXPECT_FALSE(empty.isDone());
    EXPECT_THROW(empty.result(), std::logic_error);
    EXPECT_THROW(AddOne(empty).result(), std::logic_error);
    source.SetResult(1);
}

// The message is taken by value because it is used after the delay, when the caller's temporary
// string no longer exists.
Task<void> FailsAfterDelay(std::string message) {
    co_await Delay(100);
    throw std::runtime_error(message);
}

TEST(TaskErrors, AFailureNobodyReadsIsLogged) {
    QuietLog quiet;
    FakeFrameLoop loop;
    LogCapture log;
    FailsAfterDelay("analytics down");  // fire and forget
    {
        const Task<void> kept = FailsAfterDelay("read later");
        // The delays start before any Pump, so they count from the first one at 0.5 and are due at
        // 0.6. The second frame's Pump, at 1.0, is the one that makes both tasks fail.
        loop.RunFrames(2);
        EXPECT_EQ(log.Count(LogLevel::Exception, "analytics down"), 1);
        // Reading the result marks the failure as seen. The inner scope then destroys the handle,
        // so the count after it would catch a failure logged on release.
        EXPECT_THROW(kept.result(), std::runtime_error);
    }
    EXPECT_EQ(log.Count(LogLevel::Exception, "read later"), 0);
}

TEST(TaskThreads, ACompletionFromAnotherThreadContinuesOnlyInPump) {
    FakeFrameLoop loop;
    TaskCompletionSource<int> source;
    const Task<std::thread::id> waiter = ThreadAfterAwait(source.task());
    const Task<int> chained = AddOne(source.task());

    std::thread worker([source] { EXPECT_TRUE(source.TrySetResult(9)); });
    // Joining first makes the check below meaningful: the worker's completion was accepted, yet
    // the task still reads as not done until Pump.
    worker.join();
    EXPECT_FALSE(source.task().isDone());
    EXPECT_FALSE(waiter.isDone());
    // Awaiting it now still waits for the hand-over.
    const Task<int> lateAwaiter = AddOne(source.task());
    EXPECT_FALSE(lateAwaiter.isDone());

    // Pumping from the test thread is what resumes the waiters, so the recorded thread id must be
    // this one and not the worker's.
    loop.tasks.Pump(1.0);
    ASSERT_TRUE(waiter.isDone());
    EXPECT_EQ(waiter.result(), std::this_thread::get_id());
    EXPECT_EQ(chained.result(), 10);
    EXPECT_EQ(lateAwaiter.result(), 10);
}

TEST(TaskThreads, RacingCompletionsHaveOneWinner) {
    FakeFrameLoop loop;
    TaskCompletionSource<int> source;
    std::atomic<int> winners{0};
    std::atomic<int> winner{-1};
    std::vector<std::thread> workers;
    for (int i = 0; i < 8; ++i) {
        workers.emplace_back([source, i, &winners, &winner] {
            // The setter returns true for a single worker, so winner is written once. It would
            // stay at -1 if every attempt were refused.
            if (source.TrySetResult(i)) {
                ++winners;
                winner = i;
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    loop.tasks.Pump(1.0);
    EXPECT_EQ(winners.load(), 1);
    EXPECT_EQ(source.task().result(), winner.load());
}

TEST(TaskThreads, PostedWorkRunsInPumpOnTheMainThread) {
    QuietLog quiet;
    FakeFrameLoop loop;
    LogCapture log;
    int counter = 0;  // plain int: only the main thread may touch it
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&loop, &counter] {
            // Workers only queue the increments; they never touch counter themselves. It therefore
            // still reads 0 after they are joined, and one Pump brings it to 4 * 100 = 400.
            for (int i = 0; i < 100; ++i) loop.tasks.Post([&counter] { ++counter; });
        });
    }
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(counter, 0);

    loop.tasks.Post([] { throw std::runtime_error("bad work"); });
    // Queued behind the throwing item, so the later 1400 also proves that an exception in one item
    // does not stop those after it.
    loop.tasks.Post([&] { loop.tasks.Post([&] { counter += 1000; }); });
    loop.tasks.Pump(1.0);
    EXPECT_EQ(counter, 400);
    EXPECT_EQ(log.Count(LogLevel::Exception, "bad work"), 1);
    // Work posted during a Pump waits for the next one, so a Pump always ends.
    loop.tasks.Pump(2.0);
    EXPECT_EQ(counter, 1400);
}

TEST(TaskDelay, CompletesWhenRealTimeReachesTheDueTime) {
    struct Case {
        int milliseconds;
        std::vector<double> pumps;  // real times after the delay was made at 10.0
        int doneAfterPump;          // index into pumps; -1: done at once
    };
    // A delay is done from the first Pump at or past its due time: 500 ms from 10.0 is due at
    // 10.5, so 10.49 is too early and exactly 10.5 is enough. One millisecond is due at 10.001,
    // between the last two pumps. Zero needs no Pump at all.
    const std::vector<Case> cases = {
        {500, {10.25, 10.49, 10.5}, 2},
        {1500, {10.5, 11.0, 11.5, 12.0}, 2},
        {1, {10.0, 10.00099, 10.0011}, 2},
        {0, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.milliseconds);
        FakeFrameLoop loop;
        // Sets the scheduler's clock before the delay is made; otherwise the delay would count
        // from the first entry in pumps.
        loop.tasks.Pump(10.0);
        const Task<void> delay = Delay(c.milliseconds);
        EXPECT_EQ(delay.isDone(), c.doneAfterPump < 0);
        for (size_t i = 0; i < c.pumps.size(); ++i) {
            loop.tasks.Pump(c.pumps[i]);
            // Also checks the pumps after the due one, so a finished delay has to stay finished.
            EXPECT_EQ(delay.isDone(), static_cast<int>(i) >= c.doneAfterPump) << "pump " << i;
        }
    }
}

Task<void> MarkAfterDelay(int milliseconds, std::vector<std::string>& order) {
    co_await Delay(milliseconds);
    order.push_back(std::to_string(milliseconds));
}

TEST(TaskDelay, OrderStartAndBadInput) {
    QuietLog quiet;
    {
        // Due together: earliest due continues first.
        FakeFrameLoop loop;
        std::vector<std::string> order;
        MarkAfterDelay(300, order);
        MarkAfterDelay(100, order);
        MarkAfterDelay(200, order);
        loop.tasks.Pump(5.0);  // made before any Pump: counted from this one
        EXPECT_TRUE(order.empty());
        // Counted from 5.0, the delays fall due at 5.1, 5.2 and 5.3, so this single Pump finds
        // them all ready and must sort them by due time, not by the order they were started.
        loop.tasks.Pump(6.0);
        EXPECT_EQ(order, (Marks{"100", "200", "300"}));
        EXPECT_EQ(loop.tasks.pendingDelays(), 0);
    }
    {
        FakeFrameLoop loop;
        LogCapture log;
        EXPECT_TRUE(Delay(-5).isDone());
        EXPECT_EQ(log.Count(LogLevel::Warning, "negative"), 1);
    }
    LogCapture log;
    // Both loops above have left their scopes, so no scheduler is current. Delay then completes at
    // once and logs an error instead of leaving its awaiter waiting forever.
    EXPECT_EQ(engine::TaskScheduler::Current(), nullptr);
    EXPECT_TRUE(Delay(100).isDone());
    EXPECT_EQ(log.Count(LogLevel::Error, "no current TaskScheduler"), 1);
}

Task<void> WaitsForever(Task<int> never, int& destroyed) {
    // A local of the coroutine, so it goes away with the suspended frame; that is how the test
    // sees the frame being freed without being resumed.
    DestroyCounter counter(destroyed);
    co_await never;
    ADD_FAILURE() << "resumed after its scheduler was destroyed";
}

Task<void> DelaysForever(int& destroyed) {
    DestroyCounter counter(destroyed);
    co_await Delay(1000000);
}

TEST(TaskLifetime, DestroyingTheSchedulerFreesWaitingTasks) {
    int destroyed = 0;
    // Held by pointer so that the scheduler can be destroyed in mid-test while the completion
    // sources are still alive.
    auto loop = std::make_unique<FakeFrameLoop>();
    TaskCompletionSource<int> never, crossThread;  // outlive their scheduler
    {
        WaitsForever(never.task(), destroyed);
        WaitsForever(crossThread.task(), destroyed);
        DelaysForever(destroyed);
        std::thread worker([crossThread] { crossThread.TrySetResult(1); });  // handed over, never pumped
        worker.join();
        EXPECT_EQ(destroyed, 0);
    }
    loop.reset();
    // One frame waited on an open source, one on a completion still queued from the worker, and
    // one on a delay; all must be freed.
    EXPECT_EQ(destroyed, 3);
    // Completing after the scheduler went resumes nothing.
    EXPECT_TRUE(never.TrySetResult(1));
}

Routine AwaitsDelay(FakeFrameLoop& loop) {
    co_await Delay(500);
    loop.Mark("after delay");
}

template <class T>
Routine AwaitsTask(FakeFrameLoop& loop, Task<T> task) {
    // The value is stored and printed, so T must be a type std::to_string accepts; a Task<void>
    // cannot be used here.
    const T value = co_await task;
    loop.Mark("got " + std::to_string(value));
}

TEST(TaskInRoutine, ARoutineResumesInTheFirstPhaseWhereTheTaskIsDone) {
    FakeFrameLoop loop;  // real time 0.5 per frame
    TaskCompletionSource<int> fromUpdate, fromThread;
    loop.RunFrame([&] {
        loop.routines.Start({}, AwaitsDelay(loop));  // due at 0.5 + 0.5, reached in frame 2's Pump
        loop.routines.Start({}, AwaitsTask(loop, fromUpdate.task()));
        loop.routines.Start({}, AwaitsTask(loop, AddTwoInSteps(fromThread.task())));
        // Already finished when awaited, so it costs no frame and marks in the same update that
        // started it.
        loop.routines.Start({}, AwaitsTask(loop, FromResult(7)));
    });
    loop.RunFrame();
    loop.RunFrame([&] { fromUpdate.SetResult(3); });
    // Completed between frames 3 and 4, so frame 4's Pump takes it over, the two steps make 22,
    // and the routine marks in that frame's later phase.
    std::thread worker([fromThread] { fromThread.SetResult(20); });
    worker.join();
    loop.RunFrames(2);
    EXPECT_EQ(loop.marks,
              (Marks{"got 7@1.update", "after delay@2.after", "got 3@3.after", "got 22@4.after"}));
    EXPECT_EQ(loop.routines.Count(), 0);
}

TEST(TaskInRoutine, FailuresAndStopsWhileAwaiting) {
    QuietLog quiet;
    FakeFrameLoop loop;
    LogCapture log;
    TaskCompletionSource<int> failing, abandoned;
    loop.routines.Start({}, AwaitsTask(loop, failing.task()));
    const auto stopped = loop.routines.Start({}, AwaitsTask(loop, abandoned.task()));
    // Lets both routines reach their await, so the failure and the stop hit routines that are
    // already waiting.
    loop.RunFrame();
    failing.SetException(std::make_exception_ptr(std::runtime_error("consent lost")));
    loop.routines.Stop(stopped);
    // The awaited task completes after its routine was stopped; the empty marks show that this
    // does not bring the routine back.
    abandoned.SetResult(1);
    loop.RunFrames(2);
    EXPECT_EQ(log.Count(LogLevel::Exception, "consent lost"), 1);
    EXPECT_TRUE(loop.marks.empty());
    EXPECT_EQ(loop.routines.Count(), 0);
}

// The start-up's analytics routine, in shape: started from plain code and never awaited.
Task<void> Initialize(FakeFrameLoop& loop, Task<void> permission) {
    loop.Mark("initializing");
    co_await Delay(500);
    loop.Mark("waited");
    co_await permission;
    loop.Mark("finished");
}

TEST(TaskInRoutine, AFireAndForgetTaskRunsToItsEnd) {
    FakeFrameLoop loop;
    TaskCompletionSource<void> permission;
    // The returned task is dropped, so the coroutine has to stay alive without a handle. It runs
    // up to its first await inside this update, giving the first mark.
    loop.RunFrame([&] { Initialize(loop, permission.task()); });
    loop.RunFrames(2);
    loop.RunFrame([&] { permission.SetResult(); });
    // The delay started at 0.5 ends at 1.0, and a task goes on inside that Pump, unlike a routine,
    // which waits for its next phase. Permission arrives in frame 4's update and continues there
    // inline.
    EXPECT_EQ(loop.marks, (Marks{"initializing@1.update", "waited@2.pump", "finished@4.update"}));
}

}  // namespace
}  // namespace engine_test
