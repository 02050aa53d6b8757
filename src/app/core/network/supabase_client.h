#pragma once

#include "supabase/supabase_client.h"

#include <QCoroTask>

namespace talvine {

// The backend client options of this build: the base address and anonymous key of the build
// settings, PKCE, automatic token refresh, sessions detected in incoming links (through the
// incoming-links plugin) and the sign-in page opened through the URL launcher plugin.
supabase::SupabaseOptions backendClientOptions();

// Initialises the process's backend client with backendClientOptions(); completes once the stored
// session (if any) is restored.
QCoro::Task<supabase::SupabaseClient*> initializeBackendClient();

}  // namespace talvine
