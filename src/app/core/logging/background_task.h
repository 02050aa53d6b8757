#pragma once

// Work that nobody waits for (the users-row ensure of the gate, a sign-out that the auth events
// follow up). A failure is logged under the category as "<what> failed: <message>"; it never
// vanishes and never reaches the caller.
//
//   runInBackground(repository->signOut(), lcAuth, "Signing out");
//   runInBackground([ensure, user] { return ensure(user); }, lcAuth, "Ensuring the users row");
// The second form also catches a failure of the call that starts the work, and keeps the callable
// (with what it holds) alive until the work ends.

#include "core/logging/log_categories.h"

#include <QCoroTask>

#include <functional>

namespace talvine {

// Takes `task` (already started) and lets it run to its end.
void runInBackground(QCoro::Task<void> task, LogCategory category, const char* what);
void runInBackground(std::function<QCoro::Task<void>()> start, LogCategory category, const char* what);

}  // namespace talvine
