#pragma once
// Tasks: awaitable results whose continuations run on the main thread.
//
//     engine::Task<int> Answer();                 // a coroutine: starts running when called
//     engine::Task<void> Use() { int a = co_await Answer(); ... }
//
// Where continuations run:
//   - A task completed on the main thread (a Task coroutine returning, TaskCompletionSource set
//     from main-thread code, a Delay coming due in Pump) resumes its awaiting coroutines inline,
//     before the completing call returns, in the order they began waiting.
//   - A task completed on any other thread becomes done only inside the main thread's
//     TaskScheduler::Pump, which then resumes its awaiting coroutines. Until then isDone() is false.
//   - Awaiting a task that is already done continues at once without suspending.
//   - A Routine may await a Task too; it resumes in the routine phase of the first later frame in
//     which the task is done (see Routine.h).
// A Task coroutine runs eagerly, so calling one and dropping the Task starts it fire-and-forget.
// A task that failed and whose result nobody read logs its exception when the last Task goes.
// The main thread is the thread that created the TaskScheduler. With no current scheduler at all,
// completions publish inline on whatever thread completes them.
#include <atomic>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

template <class T = void>
class Task;
template <class T = void>
class TaskCompletionSource;
class TaskScheduler;

namespace detail {

class TaskQueue;
class TaskPromiseBase;
[[noreturn]] void ThrowEmptyTask();

// Completion state shared by a task, its awaiters and its completion source.
class TaskStateBase : public std::enable_shared_from_this<TaskStateBase> {
public:
    TaskStateBase();
    ~TaskStateBase();
    TaskStateBase(const TaskStateBase&) = delete;
    TaskStateBase& operator=(const TaskStateBase&) = delete;

    bool IsDone() const { return m_done.load(std::memory_order_acquire); }
    // Wins the single completion; thread-safe. The winner stores the outcome, then calls Finish.
    bool TryClaim() { return !m_claimed.exchange(true, std::memory_order_acq_rel); }
    void StoreException(std::exception_ptr failure) { m_exception = std::move(failure); }
    // Publishes now on the main thread, else hands the publication to the main thread's Pump.
    void Finish();
    // Main thread: marks done and resumes the waiting coroutines.
    void Publish();
    void AddContinuation(std::coroutine_handle<> waiting) { m_continuations.push_back(waiting); }
    void RemoveContinuation(std::coroutine_handle<> waiting);
    // Throws when not done; rethrows a stored exception. Counts as reading the result.
    void CheckResult();
    // Logs an error on the main thread, from whichever thread calls.
    void LogError(std::string_view text) const { LogOnMainThread(false, text); }
    static bool Poll(void* state) { return static_cast<TaskStateBase*>(state)->IsDone(); }

private:
    void LogOnMainThread(bool exception, std::string_view text) const;
    std::shared_ptr<TaskQueue> Queue() const;

    std::atomic<bool> m_claimed{false};
    std::atomic<bool> m_done{false};
    bool m_observed = false;
    std::exception_ptr m_exception;
    std::shared_ptr<TaskQueue> m_queue;  // of the scheduler current when the task was made
    std::vector<std::coroutine_handle<>> m_continuations;
};

template <class T>
class TaskState : public TaskStateBase {
public:
    template <class U>
    void StoreValue(U&& value) {
        m_value.emplace(std::forward<U>(value));
    }
    const T& Get() {
        CheckResult();
        return *m_value;
    }

private:
    std::optional<T> m_value;
};

template <>
class TaskState<void> : public TaskStateBase {
public:
    void Get() { CheckResult(); }
};

template <class T>
class TaskAwaiter {
public:
    explicit TaskAwaiter(std::shared_ptr<TaskState<T>> state) : m_state(std::move(state)) {}
    TaskAwaiter(const TaskAwaiter&) = delete;
    TaskAwaiter& operator=(const TaskAwaiter&) = delete;
    ~TaskAwaiter() {
        // Destroyed while still waiting (its coroutine was destroyed): never resume it.
        if (m_waiting) m_state->RemoveContinuation(m_waiting);
    }

    bool await_ready() const noexcept { return !m_state || m_state->IsDone(); }
    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> waiting) {
        if constexpr (requires(Promise & promise) {
                          promise.SuspendUntilPolled(&TaskStateBase::Poll, nullptr);
                      }) {
            waiting.promise().SuspendUntilPolled(&TaskStateBase::Poll, m_state.get());  // a Routine
        } else {
            m_waiting = waiting;
            m_state->AddContinuation(waiting);
        }
    }
    T await_resume() {
        m_waiting = {};
        if (!m_state) ThrowEmptyTask();
        if constexpr (std::is_void_v<T>) {
            m_state->Get();
        } else {
            return m_state->Get();
        }
    }

private:
    std::shared_ptr<TaskState<T>> m_state;
    std::coroutine_handle<> m_waiting;
};

// Every suspended Task coroutine is listed with its scheduler, which destroys the ones still
// waiting when it goes (a completion that never comes must not leak their frames).
class TaskPromiseBase {
public:
    TaskPromiseBase() = default;
    TaskPromiseBase(const TaskPromiseBase&) = delete;
    TaskPromiseBase& operator=(const TaskPromiseBase&) = delete;
    ~TaskPromiseBase();
    std::suspend_never initial_suspend() noexcept { return {}; }

protected:
    void Track(std::coroutine_handle<> self);

private:
    friend class engine::TaskScheduler;
    TaskScheduler* m_scheduler = nullptr;
    TaskPromiseBase* m_previous = nullptr;
    TaskPromiseBase* m_next = nullptr;
    std::coroutine_handle<> m_self;
};

template <class T>
class TaskPromiseCommon : public TaskPromiseBase {
public:
    Task<T> get_return_object();
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class Promise>
        void await_suspend(std::coroutine_handle<Promise> self) noexcept {
            std::shared_ptr<TaskState<T>> state = std::move(self.promise().m_state);
            self.destroy();  // the frame goes before anyone continues
            state->Finish();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept {
        m_state->StoreException(std::current_exception());
        m_state->TryClaim();
    }

protected:
    std::shared_ptr<TaskState<T>> m_state = std::make_shared<TaskState<T>>();
};

template <class T>
class TaskPromise : public TaskPromiseCommon<T> {
public:
    template <class U>
    void return_value(U&& value) {
        this->m_state->StoreValue(std::forward<U>(value));
        this->m_state->TryClaim();
    }
};

template <>
class TaskPromise<void> : public TaskPromiseCommon<void> {
public:
    void return_void() { m_state->TryClaim(); }
};

}  // namespace detail

// An awaitable result. Copies share one state; results are copied out to each awaiter.
template <class T>
class Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using RoutineAwaitable = void;

    Task() = default;
    // False for a default-made Task, which never completes.
    bool valid() const { return m_state != nullptr; }
    bool isDone() const { return m_state && m_state->IsDone(); }
    // The result; rethrows the task's exception. Throws std::logic_error before the task is done.
    decltype(auto) result() const {
        if (!m_state) detail::ThrowEmptyTask();
        return m_state->Get();
    }
    detail::TaskAwaiter<T> operator co_await() const noexcept { return detail::TaskAwaiter<T>(m_state); }

private:
    template <class>
    friend class detail::TaskPromiseCommon;
    template <class>
    friend class TaskCompletionSource;
    friend class TaskScheduler;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : m_state(std::move(state)) {}
    std::shared_ptr<detail::TaskState<T>> m_state;
};

// A one-shot completion. Copies share the same task (so it can be captured by value, as a
// handle); any thread may complete it once.
template <class T>
class TaskCompletionSource {
public:
    TaskCompletionSource() : m_state(std::make_shared<detail::TaskState<T>>()) {}
    Task<T> task() const { return Task<T>(m_state); }

    // False (and nothing changes) when already completed.
    template <class U = T>
    bool TrySetResult(U&& value) const {
        std::shared_ptr<detail::TaskState<T>> state = m_state;  // a continuation may drop this source
        if (!state->TryClaim()) return false;
        state->StoreValue(std::forward<U>(value));
        state->Finish();
        return true;
    }
    bool TrySetException(std::exception_ptr failure) const {
        std::shared_ptr<detail::TaskState<T>> state = m_state;
        if (!state->TryClaim()) return false;
        state->StoreException(std::move(failure));
        state->Finish();
        return true;
    }
    // As the Try forms; completing twice logs an error and keeps the first outcome.
    template <class U = T>
    void SetResult(U&& value) const {
        if (!TrySetResult(std::forward<U>(value)))
            m_state->LogError("TaskCompletionSource: SetResult on a completed task ignored");
    }
    void SetException(std::exception_ptr failure) const {
        if (!TrySetException(std::move(failure)))
            m_state->LogError("TaskCompletionSource: SetException on a completed task ignored");
    }

private:
    std::shared_ptr<detail::TaskState<T>> m_state;
};

template <>
class TaskCompletionSource<void> {
public:
    TaskCompletionSource() : m_state(std::make_shared<detail::TaskState<void>>()) {}
    Task<void> task() const { return Task<void>(m_state); }
    bool TrySetResult() const;
    bool TrySetException(std::exception_ptr failure) const;
    void SetResult() const;
    void SetException(std::exception_ptr failure) const;

private:
    std::shared_ptr<detail::TaskState<void>> m_state;
};

// Already completed tasks, for operations that have nothing to wait for.
Task<void> CompletedTask();
template <class T>
Task<T> FromResult(T value) {
    TaskCompletionSource<T> source;
    source.TrySetResult(std::move(value));
    return source.task();
}

// Completes once the scheduler's real time reaches now + milliseconds (checked in Pump). Zero
// completes at once; negative is logged and completes at once.
Task<void> Delay(int milliseconds);

// Runs queued work and due delays on the main thread, once per frame.
class TaskScheduler {
public:
    // The calling thread becomes the main thread.
    TaskScheduler();
    // Destroys Task coroutines still waiting and drops queued work.
    ~TaskScheduler();
    TaskScheduler(const TaskScheduler&) = delete;
    TaskScheduler& operator=(const TaskScheduler&) = delete;

    // The scheduler tasks use (set by the engine; tests set their own). May be null.
    static void SetCurrent(TaskScheduler* scheduler);
    static TaskScheduler* Current();

    // Thread-safe: queues work for the next Pump.
    void Post(std::function<void()> work);
    // Main thread: runs the work queued before this call, then completes the delays due at
    // realTime (earliest due first). Work queued while it runs waits for the next Pump.
    void Pump(double realTime);
    // Real time of the last Pump.
    double now() const { return m_now; }
    int pendingDelays() const { return static_cast<int>(m_delays.size()); }

    Task<void> DelaySeconds(double seconds);

private:
    friend class detail::TaskPromiseBase;
    friend class detail::TaskStateBase;
    struct PendingDelay {
        double due = 0;
        double seconds = 0;
        uint64_t serial = 0;
        bool counted = false;  // made before the first Pump: counts from that Pump's time
        std::shared_ptr<detail::TaskState<void>> state;
    };
    void Track(detail::TaskPromiseBase* promise);
    void Untrack(detail::TaskPromiseBase* promise);

    std::shared_ptr<detail::TaskQueue> m_queue;
    std::vector<std::function<void()>> m_running;
    std::vector<PendingDelay> m_delays;
    std::vector<PendingDelay> m_dueDelays;
    detail::TaskPromiseBase* m_tracked = nullptr;
    uint64_t m_delaySerial = 0;
    double m_now = 0;
    bool m_pumped = false;
    bool m_pumping = false;
};

namespace detail {
template <class T>
Task<T> TaskPromiseCommon<T>::get_return_object() {
    Track(std::coroutine_handle<TaskPromise<T>>::from_promise(static_cast<TaskPromise<T>&>(*this)));
    return Task<T>(m_state);
}
}  // namespace detail

}  // namespace engine
