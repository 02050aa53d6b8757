/*
 * Defines the talvine.settings logging category that the header declares.
 */
#include "features/settings/settings_log.h"

namespace talvine {

Q_LOGGING_CATEGORY(lcSettings, "talvine.settings")

}  // namespace talvine
