#pragma once

// The auth feature logs under talvine.auth (lcAuth): sign-in and sign-out, password reset and
// recovery, the role and the users row. The category itself is the app's, declared with the
// others in core/logging, because the router and the users-row contract log the same steps of a
// sign-in under it; the feature's files take it from here.

#include "core/logging/log_categories.h"
