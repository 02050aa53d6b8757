#pragma once

#include "state/provider.h"
#include "supabase/supabase_client.h"

namespace talvine {

// The process's initialised backend client; never disposed. Tests override it with a client of
// their own.
inline const state::Provider<supabase::SupabaseClient*> supabaseClientProvider{
    [](state::Ref&) { return &supabase::supabaseClient(); }};

}  // namespace talvine
