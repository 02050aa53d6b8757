/*
 * Stores the context and log category. setRunning updates the running flag and emits busyChanged
 * with it.
 */
#include "shared/widgets/app/async_action.h"

namespace talvine {

AsyncAction::AsyncAction(QObject* context, LogCategory category) : m_context(context), m_category(category) {}

void AsyncAction::setRunning(bool running)
{
    m_running = running;
    emit busyChanged(running);
}

}  // namespace talvine
