#pragma once

// The notifications feature's logging category, talvine.notifications: the notification feed,
// the desktop notifications and the notification sheet. Every file of the feature logs through it.

#include "core/logging/log_categories.h"

namespace talvine {

Q_DECLARE_LOGGING_CATEGORY(lcNotifications)

}  // namespace talvine
