#pragma once

#include <QLoggingCategory>

namespace talvine::supabase {

// talvine.net: the backend client (auth, realtime, the session store).
Q_DECLARE_LOGGING_CATEGORY(lcNet)

}  // namespace talvine::supabase
