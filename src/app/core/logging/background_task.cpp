#include "core/logging/background_task.h"

#include "core/error/error_message.h"

namespace talvine {
namespace {

QCoro::Task<void> awaitLogged(QCoro::Task<void> task, LogCategory category, const char* what)
{
    try {
        co_await task;
    } catch (...) {
        qCWarning(category).noquote() << what << "failed:" << errorMessageOf(std::current_exception());
    }
}

}  // namespace

void runInBackground(QCoro::Task<void> task, LogCategory category, const char* what)
{
    awaitLogged(std::move(task), category, what);
}

}  // namespace talvine
