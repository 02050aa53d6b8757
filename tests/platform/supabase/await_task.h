/*
 * Drives a QCoro task to completion from synchronous test code. A wrapper coroutine stores either
 * the task's value or its exception and then sets a done flag. Meanwhile the caller pumps the Qt
 * event loop until that flag is set or the deadline passes. It then returns the value, rethrows
 * the exception or throws a timeout error.
 */
#pragma once

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <exception>
#include <optional>
#include <stdexcept>

namespace talvine::supabase::testing {

// Runs the event loop until task finishes (at most timeoutMs), then gives its result or
// rethrows its exception.
template <typename T>
T awaitTask(QCoro::Task<T> task, int timeoutMs = 20000)
{
    // std::optional<void> is not a valid type, so for a void task a bool records that the task
    // returned normally.
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    bool done = false;
    auto run = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                result = true;
            } else {
                result = co_await std::move(task);
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
    };
    auto wrapper = run();
    QDeadlineTimer deadline(timeoutMs);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    if (!done)
        throw std::runtime_error("task timed out");
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

}  // namespace talvine::supabase::testing
