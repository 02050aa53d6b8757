#pragma once

// The application's logging categories. Every log line of the app goes through one of them, so
// a run can be narrowed with QT_LOGGING_RULES (e.g. "talvine.auth.debug=true").
//
//   qCWarning(lcAuth) << "Saving the role failed:" << errorMessageOf(error);
//   runInBackground(ensureRow(client, user), lcAuth, "Ensuring the users row");
// The generic layers have their own: talvine.net (the backend client), talvine.state,
// talvine.imagecache and talvine.plugins; so has each feature, declared once in the feature's
// folder (features/<feature>/<feature>_log.h: talvine.chat, talvine.dashboard…,
// talvine.notifications, talvine.settings; the auth feature logs under talvine.auth below).

#include <QLoggingCategory>

namespace talvine {

// A category as the logging macros and the helpers take it.
using LogCategory = const QLoggingCategory& (*)();

// talvine.app: start-up, the application root and the theme.
Q_DECLARE_LOGGING_CATEGORY(lcApp)
// talvine.auth: sign-in and sign-out, password reset and recovery, the role and the users row.
Q_DECLARE_LOGGING_CATEGORY(lcAuth)
// talvine.ui: the kit's components.
Q_DECLARE_LOGGING_CATEGORY(lcUi)

}  // namespace talvine
