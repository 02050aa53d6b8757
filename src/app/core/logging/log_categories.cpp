/*
 * Defines the three app-level logging categories declared in the header.
 */
#include "core/logging/log_categories.h"

namespace talvine {

Q_LOGGING_CATEGORY(lcApp, "talvine.app")
Q_LOGGING_CATEGORY(lcAuth, "talvine.auth")
Q_LOGGING_CATEGORY(lcUi, "talvine.ui")

}  // namespace talvine
