#pragma once

#include <QLoggingCategory>

namespace talvine {

// Diagnostics of the conversation data: failed fetches and background steps that nobody awaits.
Q_DECLARE_LOGGING_CATEGORY(lcChat)

}  // namespace talvine
