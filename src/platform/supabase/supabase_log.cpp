/*
 * Defines the talvine.net logging category that the header declares.
 */
#include "supabase/supabase_log.h"

namespace talvine::supabase {

Q_LOGGING_CATEGORY(lcNet, "talvine.net")

}  // namespace talvine::supabase
