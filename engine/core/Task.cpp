/*
 * Carries completions to the main thread and resumes whatever waits for them. A producer claims a
 * state, stores the outcome and calls Finish, which publishes inline on the main thread or posts
 * the publication to a mutex-guarded queue. Pump drains that queue first and then completes due
 * delays, so continuations run from one of those two steps or from the completing call itself. The
 * queue is shared by states and scheduler and may outlive the scheduler, which closes it on
 * destruction. Coroutine promises sit in a linked list so that the scheduler can destroy the
 * frames still waiting.
 */
#include "engine/core/Task.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/platform/Log.h"

namespace engine {
namespace {

std::atomic<TaskScheduler*> g_current{nullptr};

// The current scheduler's queue, for other threads: they may not touch the scheduler itself.
std::mutex g_currentQueueMutex;
std::shared_ptr<detail::TaskQueue> g_currentQueue;

std::shared_ptr<detail::TaskQueue> CurrentQueue() {
    std::lock_guard lock(g_currentQueueMutex);
    return g_currentQueue;
}

}  // namespace

namespace detail {

// The hand-over from any thread to the main thread. Shared so that a completion arriving after
// its scheduler is gone finds a closed queue instead of a dangling scheduler.
class TaskQueue {
public:
    TaskQueue() : m_mainThread(std::this_thread::get_id()) {}
    bool OnMainThread() const { return std::this_thread::get_id() == m_mainThread; }
    bool Post(std::function<void()> work) {
        std::lock_guard lock(m_mutex);
        if (m_closed) return false;
        m_pending.push_back(std::move(work));
        return true;
    }
    // Swaps so both vectors keep their capacity from frame to frame.
    void TakeAll(std::vector<std::function<void()>>& out) {
        // The lock covers only the swap; the work runs after it is released, so it can call Post
        // without deadlocking on this non-recursive mutex.
        std::lock_guard lock(m_mutex);
        out.swap(m_pending);
    }
    void Close(std::vector<std::function<void()>>& out) {
        std::lock_guard lock(m_mutex);
        // Set under the same lock as the swap, so each piece of work is either handed out here or
        // refused by Post, never left behind in m_pending.
        m_closed = true;
        out.swap(m_pending);
    }

private:
    std::mutex m_mutex;
    std::vector<std::function<void()>> m_pending;
    bool m_closed = false;
    const std::thread::id m_mainThread;
};

void ThrowEmptyTask() {
    throw std::logic_error("Task: awaited or read a Task that has no state");
}

// The queue is fixed here, so a later SetCurrent does not redirect this state's completion to
// another scheduler.
TaskStateBase::TaskStateBase() : m_queue(CurrentQueue()) {}

TaskStateBase::~TaskStateBase() {
    if (IsDone() && m_exception && !m_observed)
        LogOnMainThread(true, "Task failed and nobody read its result: " + DescribeException(m_exception));
}

std::shared_ptr<TaskQueue> TaskStateBase::Queue() const {
    return m_queue ? m_queue : CurrentQueue();  // made before any scheduler existed
}

// Call only after winning TryClaim and storing the outcome, because readers may look at it as soon
// as this publishes.
void TaskStateBase::Finish() {
    const std::shared_ptr<TaskQueue> queue = Queue();
    if (!queue || queue->OnMainThread()) {
        Publish();
        return;
    }
    // Dropped when the scheduler is already gone: nothing on the main thread can continue then.
    queue->Post([self = shared_from_this()] { self->Publish(); });
}

void TaskStateBase::Publish() {
    // Set before resuming, so CheckResult accepts the read and a coroutine that awaits this task
    // again continues without joining the list.
    m_done.store(true, std::memory_order_release);
    // One at a time: a resumed coroutine may destroy others that wait here (they unlist themselves).
    while (!m_continuations.empty()) {
        std::coroutine_handle<> next = m_continuations.front();
        // Removed before the resume, which may run the coroutine to its end and free its frame.
        // The caller must hold a reference to this state, since the resumed code may drop the
        // others.
        m_continuations.erase(m_continuations.begin());
        next.resume();
    }
}

void TaskStateBase::RemoveContinuation(std::coroutine_handle<> waiting) {
    auto found = std::find(m_continuations.begin(), m_continuations.end(), waiting);
    if (found != m_continuations.end()) m_continuations.erase(found);
}

void TaskStateBase::CheckResult() {
    if (!IsDone()) throw std::logic_error("Task: result read before the task completed");
    if (m_exception) {
        // Marked before the throw, so the destructor does not also log the failure. Later readers
        // get the same exception again.
        m_observed = true;
        std::rethrow_exception(m_exception);
    }
}

void TaskStateBase::LogOnMainThread(bool exception, std::string_view text) const {
    const LogLevel level = exception ? LogLevel::Exception : LogLevel::Error;
    const std::shared_ptr<TaskQueue> queue = Queue();
    if (!queue || queue->OnMainThread()) {
        Log::Write(level, text);
        return;
    }
    // The log is main-thread only.
    queue->Post([level, line = std::string(text)] { Log::Write(level, line); });
}

TaskPromiseBase::~TaskPromiseBase() {
    if (m_scheduler) m_scheduler->Untrack(this);
}

void TaskPromiseBase::Track(std::coroutine_handle<> self) {
    m_self = self;
    m_scheduler = TaskScheduler::Current();
    if (m_scheduler) m_scheduler->Track(this);
}

}  // namespace detail

bool TaskCompletionSource<void>::TrySetResult() const {
    std::shared_ptr<detail::TaskState<void>> state = m_state;  // a continuation may drop this source
    if (!state->TryClaim()) return false;
    state->Finish();
    return true;
}

bool TaskCompletionSource<void>::TrySetException(std::exception_ptr failure) const {
    std::shared_ptr<detail::TaskState<void>> state = m_state;
    if (!state->TryClaim()) return false;
    state->StoreException(std::move(failure));
    state->Finish();
    return true;
}

void TaskCompletionSource<void>::SetResult() const {
    // After a success a continuation may have destroyed this source, so m_state is touched only on
    // refusal, when nothing was resumed.
    if (!TrySetResult()) m_state->LogError("TaskCompletionSource: SetResult on a completed task ignored");
}

void TaskCompletionSource<void>::SetException(std::exception_ptr failure) const {
    if (!TrySetException(std::move(failure)))
        m_state->LogError("TaskCompletionSource: SetException on a completed task ignored");
}

// Made off the main thread, the task becomes done only in the next Pump, because TrySetResult goes
// through Finish.
Task<void> CompletedTask() {
    TaskCompletionSource<void> source;
    source.TrySetResult();
    return source.task();
}

Task<void> Delay(int milliseconds) {
    if (milliseconds < 0) {
        Log::Warning("Delay: negative duration of " + std::to_string(milliseconds) +
                     " ms, completing at once");
        return CompletedTask();
    }
    if (milliseconds == 0) return CompletedTask();
    TaskScheduler* scheduler = TaskScheduler::Current();
    if (!scheduler) {
        Log::Error("Delay: no current TaskScheduler, completing at once");
        return CompletedTask();
    }
    // Dividing by 1000.0 keeps fractions: 250 ms gives 0.25 s, where integer division would give
    // 0.
    return scheduler->DelaySeconds(milliseconds / 1000.0);
}

// Does not make itself current; until SetCurrent is called, new tasks and Delay do not find it.
TaskScheduler::TaskScheduler() : m_queue(std::make_shared<detail::TaskQueue>()) {}

TaskScheduler::~TaskScheduler() {
    std::vector<std::function<void()>> dropped;
    m_queue->Close(dropped);
    dropped.clear();
    m_delays.clear();
    m_dueDelays.clear();
    // Coroutines still waiting would never resume: free their frames (their locals' destructors run).
    while (m_tracked) {
        detail::TaskPromiseBase* promise = m_tracked;
        Untrack(promise);
        // Cleared so that the promise's destructor, run by destroy, does not unlink it a second
        // time.
        promise->m_scheduler = nullptr;
        promise->m_self.destroy();
    }
    if (Current() == this) SetCurrent(nullptr);
}

void TaskScheduler::SetCurrent(TaskScheduler* scheduler) {
    std::lock_guard lock(g_currentQueueMutex);
    g_current.store(scheduler);
    g_currentQueue = scheduler ? scheduler->m_queue : nullptr;
}
TaskScheduler* TaskScheduler::Current() {
    return g_current.load();
}

void TaskScheduler::Post(std::function<void()> work) {
    // An empty function is dropped here, as calling it in Pump would throw.
    if (work) m_queue->Post(std::move(work));
}

void TaskScheduler::Pump(double realTime) {
    if (m_pumping) {
        Log::Error("TaskScheduler: Pump called from inside Pump, ignored");
        return;
    }
    if (!m_queue->OnMainThread()) {
        // The log and every continuation belong to the main thread.
        m_queue->Post([] { Log::Error("TaskScheduler: Pump called off the main thread, ignored"); });
        return;
    }
    if (std::isfinite(realTime)) {
        m_now = realTime;
    } else {
        Log::Error("TaskScheduler: Pump with a non-finite time, keeping the last one");
    }
    // Set before the work runs, so delays made by that work count from this Pump's time.
    m_pumped = true;
    m_pumping = true;

    // m_running is empty here, so the queue gets an empty vector and work posted from now on waits
    // for the next Pump.
    m_queue->TakeAll(m_running);
    for (std::function<void()>& work : m_running) {
        try {
            work();
        } catch (...) {
            Log::Exception("TaskScheduler: posted work threw: " +
                           DescribeException(std::current_exception()));
        }
    }
    m_running.clear();

    // Compacts in place, keeping order. With dues 5, 9, 7 at time 7, the first and third move out,
    // the second slides to index 0 and the tail is erased.
    size_t kept = 0;
    for (size_t i = 0; i < m_delays.size(); ++i) {
        PendingDelay& delay = m_delays[i];
        if (!delay.counted) {
            // A 1.5 s delay made before a first Pump at time 10 is due at 11.5.
            delay.due = m_now + delay.seconds;
            delay.counted = true;
        }
        if (delay.due <= m_now) {
            m_dueDelays.push_back(std::move(delay));
        } else {
            if (kept != i) m_delays[kept] = std::move(delay);
            ++kept;
        }
    }
    m_delays.erase(m_delays.begin() + static_cast<std::ptrdiff_t>(kept), m_delays.end());
    std::sort(m_dueDelays.begin(), m_dueDelays.end(), [](const PendingDelay& a, const PendingDelay& b) {
        // The serial breaks ties in creation order, which std::sort alone does not preserve.
        return a.due != b.due ? a.due < b.due : a.serial < b.serial;
    });
    // Continuations run inline here and may make new delays; those go to m_delays for a later Pump.
    for (PendingDelay& delay : m_dueDelays) {
        if (delay.state->TryClaim()) delay.state->Publish();
    }
    m_dueDelays.clear();
    m_pumping = false;
}

Task<void> TaskScheduler::DelaySeconds(double seconds) {
    // Written as a negation so that NaN also completes at once; a NaN due time would never compare
    // as reached.
    if (!(seconds > 0)) return CompletedTask();
    auto state = std::make_shared<detail::TaskState<void>>();
    PendingDelay delay;
    delay.seconds = seconds;
    delay.counted = m_pumped;
    // Counts from the last Pump's time, not the moment of the call. m_delays has no lock, so call
    // this on the main thread.
    delay.due = m_now + seconds;
    delay.serial = ++m_delaySerial;
    delay.state = state;
    m_delays.push_back(std::move(delay));
    return Task<void>(std::move(state));
}

void TaskScheduler::Track(detail::TaskPromiseBase* promise) {
    promise->m_previous = nullptr;
    promise->m_next = m_tracked;
    if (m_tracked) m_tracked->m_previous = promise;
    m_tracked = promise;
}

void TaskScheduler::Untrack(detail::TaskPromiseBase* promise) {
    if (promise->m_previous) promise->m_previous->m_next = promise->m_next;
    if (promise->m_next) promise->m_next->m_previous = promise->m_previous;
    // The head has no previous node to patch, so m_tracked moves on instead.
    if (m_tracked == promise) m_tracked = promise->m_next;
    promise->m_previous = promise->m_next = nullptr;
}

}  // namespace engine
