#pragma once
// A start-up step written as stages: each `co_yield WaitOneFrame{}` ends a stage. The sequence is
// lazy; Preloading::FinishInitialization runs every stage in one go.
#include <coroutine>
#include <exception>
#include <utility>

namespace Game {

struct WaitOneFrame {};

class StartupSequence {
public:
    struct promise_type {
        std::exception_ptr error;
        StartupSequence get_return_object() {
            return StartupSequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(WaitOneFrame) noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    StartupSequence(StartupSequence&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    StartupSequence& operator=(StartupSequence&&) = delete;
    StartupSequence(const StartupSequence&) = delete;
    ~StartupSequence() {
        if (m_handle) m_handle.destroy();
    }

    // Runs the next stage; false once the sequence is exhausted. Rethrows a stage's exception.
    bool MoveNext() {
        if (!m_handle || m_handle.done()) return false;
        m_handle.resume();
        if (m_handle.promise().error)
            std::rethrow_exception(std::exchange(m_handle.promise().error, nullptr));
        return !m_handle.done();
    }

private:
    explicit StartupSequence(std::coroutine_handle<promise_type> handle) : m_handle(handle) {}
    std::coroutine_handle<promise_type> m_handle;
};

}  // namespace Game
