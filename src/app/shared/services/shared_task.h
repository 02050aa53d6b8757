#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace talvine {

// One pending asynchronous operation that any number of callers may await: each gets the same
// result (or the same exception). Copies refer to the same operation; `isSameOperation` tells
// operations apart by identity. Single-threaded, like the rest of the app.
template <typename T> class SharedTask {
public:
    // Takes over a started task; the operation ends when the task does.
    static SharedTask start(QCoro::Task<T> task)
    {
        SharedTask shared;
        shared.state_ = std::make_shared<State>();
        drive(std::move(task), shared.state_);
        return shared;
    }

    bool isDone() const { return state_->done; }
    bool isSameOperation(const SharedTask& other) const { return state_ == other.state_; }

    // Runs `step` once the operation has ended (successfully or not), before the waiting callers
    // resume; at once when it already has.
    void whenDone(std::function<void()> step) const
    {
        if (state_->done) {
            step();
            return;
        }
        state_->doneSteps.push_back(std::move(step));
    }

    auto operator co_await() const noexcept
    {
        struct Awaiter {
            std::shared_ptr<typename SharedTask::State> state;
            bool await_ready() const noexcept { return state->done; }
            void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
            T await_resume() const
            {
                if (state->error) {
                    std::rethrow_exception(state->error);
                }
                return *state->value;
            }
        };
        return Awaiter{state_};
    }

private:
    struct State {
        bool done = false;
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::function<void()>> doneSteps;
        std::vector<std::coroutine_handle<>> waiters;
    };

    static QCoro::Task<void> drive(QCoro::Task<T> task, std::shared_ptr<State> state)
    {
        try {
            state->value.emplace(co_await std::move(task));
        } catch (...) {
            state->error = std::current_exception();
        }
        state->done = true;
        for (auto& step : std::exchange(state->doneSteps, {})) {
            step();
        }
        for (std::coroutine_handle<> waiter : std::exchange(state->waiters, {})) {
            waiter.resume();
        }
    }

    std::shared_ptr<State> state_;
};

}  // namespace talvine
