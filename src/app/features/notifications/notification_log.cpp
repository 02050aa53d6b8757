/*
 * Defines the talvine.notifications logging category that the header declares.
 */
#include "features/notifications/notification_log.h"

namespace talvine {

Q_LOGGING_CATEGORY(lcNotifications, "talvine.notifications")

}  // namespace talvine
