#pragma once

#include <QLoggingCategory>

namespace talvine {

// Messages of the notification feed, the desktop notifications and the notification sheet.
Q_DECLARE_LOGGING_CATEGORY(lcNotifications)

}  // namespace talvine
