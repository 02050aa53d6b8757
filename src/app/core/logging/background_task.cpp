/*
 * Runs coroutine work that nobody awaits: each overload wraps the work in a local coroutine that
 * awaits it and turns any exception into one warning line, so nothing escapes to the caller.
 */
#include "core/logging/background_task.h"

#include "core/error/error_message.h"

namespace talvine {
namespace {

void logFailure(LogCategory category, const char* what)
{
    qCWarning(category).noquote() << what << "failed:" << errorMessageOf(std::current_exception());
}

QCoro::Task<void> awaitLogged(QCoro::Task<void> task, LogCategory category, const char* what)
{
    try {
        co_await task;
    } catch (...) {
        logFailure(category, what);
    }
}

QCoro::Task<void> startLogged(std::function<QCoro::Task<void>()> start, LogCategory category, const char* what)
{
    try {
        // start() is called inside the try, so a throw while starting is caught too; the callable
        // stays in the coroutine frame until the work ends.
        co_await start();
    } catch (...) {
        logFailure(category, what);
    }
}

}  // namespace

void runInBackground(QCoro::Task<void> task, LogCategory category, const char* what)
{
    awaitLogged(std::move(task), category, what);
}

void runInBackground(std::function<QCoro::Task<void>()> start, LogCategory category, const char* what)
{
    startLogged(std::move(start), category, what);
}

}  // namespace talvine
