#pragma once

// Runs a QCoro task to completion in a nested event loop and returns its value or rethrows its
// exception (QCoro::waitFor of this QCoro version loses exceptions and never returns).

#include <QCoroTask>
#include <QEventLoop>
#include <exception>
#include <optional>
#include <type_traits>

namespace talvine::testing {

namespace detail {

template <class T>
QCoro::Task<void> runCatching(QCoro::Task<T> task, std::optional<std::conditional_t<std::is_void_v<T>, bool, T>>& out,
                              std::exception_ptr& error, bool& done, QEventLoop& loop)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            out = true;
        } else {
            out = co_await task;
        }
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}

}  // namespace detail

template <class T>
T awaitTask(QCoro::Task<T>&& task)
{
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> out;
    detail::runCatching<T>(std::move(task), out, error, done, loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*out);
}

}  // namespace talvine::testing
