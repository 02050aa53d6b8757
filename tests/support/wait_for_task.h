#pragma once

// Runs a QCoro task to completion in a nested event loop and returns its value, rethrowing its
// exception. (QCoro::waitFor of the packaged QCoro loses a task's exception and never returns.)
// A task that does not finish within the timeout throws std::runtime_error; its state stays alive
// until it finishes, so a late completion touches nothing of the caller's frame.

#include <QEventLoop>
#include <QTimer>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace talvine::testing {

namespace detail {

template <class T> struct TaskOutcome {
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Stored> value;
    std::exception_ptr error;
    bool done = false;
    QEventLoop* loop = nullptr;
};

template <class T> QCoro::Task<void> runToOutcome(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome->value.emplace(true);
        } else {
            outcome->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    if (outcome->loop)
        outcome->loop->quit();
}

}  // namespace detail

template <class T> T waitForTask(QCoro::Task<T> task, int timeoutMs = 30000)
{
    auto outcome = std::make_shared<detail::TaskOutcome<T>>();
    detail::runToOutcome<T>(std::move(task), outcome);
    if (!outcome->done) {
        QEventLoop loop;
        outcome->loop = &loop;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        outcome->loop = nullptr;
    }
    if (!outcome->done)
        throw std::runtime_error("task did not finish in time");
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

}  // namespace talvine::testing
