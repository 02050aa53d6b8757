#pragma once

// Work that nobody waits for (the users-row ensure of the gate, a sign-out that the auth events
// follow up). A failure is logged under the category as "<what> failed: <message>"; it never
// vanishes and never reaches the caller.
//
//   runInBackground(ensureCurrentPublicUserRow(client, user), lcAuth, "Ensuring the users row");

#include "core/logging/log_categories.h"

#include <QCoroTask>

namespace talvine {

// Takes `task` (already started) and lets it run to its end.
void runInBackground(QCoro::Task<void> task, LogCategory category, const char* what);

}  // namespace talvine
