#pragma once

#include <functional>

class QObject;

namespace talvine::startup {

// Calls `atPaint` as `target` next receives a paint event, before it paints; dropped when
// `target` goes first.
void onFirstPaint(QObject* target, std::function<void()> atPaint);

}  // namespace talvine::startup
