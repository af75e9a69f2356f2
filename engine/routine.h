#pragma once
// Routines: C++20 coroutines that wait across frames. A routine is started by a component
// (Component::StartCoroutine), runs its first step at once and dies with its owner.
#include <coroutine>
#include <exception>
#include <memory>

namespace engine {

// The engine's handle of a pending asynchronous operation (a scene load or unload).
struct AsyncOperation {
    bool isDone = false;
    float progress = 0.0f;
};
using AsyncOp = std::shared_ptr<AsyncOperation>;

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Operation };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;                    // Seconds: scaled time at which to resume
    const AsyncOperation* op = nullptr;  // Operation
    unsigned long long setAt = 0;        // engine phase counter when the wait began
    long long setFrame = 0;              // frame in which the wait began
};

class Routine {
  public:
    struct promise_type {
        WaitState wait;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

  private:
    Handle h_{};
};

// Awaitables: each records what to wait for; the engine resumes the routine in a later frame.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait.kind = WaitKind::Seconds;
        h.promise().wait.until = seconds;  // relative; the engine makes it absolute
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait.kind = WaitKind::NextFrame;
    }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait.kind = WaitKind::EndOfFrame;
    }
    void await_resume() const noexcept {}
};

// Waits until an operation is done. Keep the operation in a local of the routine: the awaiter
// only points at it, which keeps it trivially destructible (temporaries of a co_await
// expression must not own anything).
struct WaitForOperation {
    const AsyncOperation* op;
    explicit WaitForOperation(const AsyncOp& o) : op(o.get()) {}
    bool await_ready() const noexcept { return !op || op->isDone; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait.kind = WaitKind::Operation;
        h.promise().wait.op = op;
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
