#pragma once

// The settings feature's logging category, talvine.settings: failed profile writes and
// switches, the CV upload, the account actions and the pages it opens. Every file of the
// feature logs through it.

#include "core/logging/log_categories.h"

namespace talvine {

Q_DECLARE_LOGGING_CATEGORY(lcSettings)

}  // namespace talvine
