#pragma once

#include <QtGlobal>

class QObject;

// Time marks of the start, a development switch. With TALVINE_STARTUP_MARKS set, every mark
// prints one line to standard error, the first time its name is marked:
//
//   startup-mark  212.4 ms  keychain read
//
// The time counts from TALVINE_STARTUP_MARKS when that holds microseconds since the Unix epoch
// (the moment the program was started, as a benchmark takes it), else from the process's first
// mark. Without the variable a mark costs one test of a flag.
//
//   startup::mark("QApplication");
//   startup::markFirstPaint(window, "first frame");
namespace talvine::startup {

bool marksEnabled();

// Prints the mark `what` (a literal), once per name and process; any thread may mark.
void mark(const char* what);

// Marks `what` when `target` next receives a paint event (only while marks are enabled).
void markFirstPaint(QObject* target, const char* what);

}  // namespace talvine::startup
