#pragma once

// The chat feature's logging category, talvine.chat: failed fetches of the conversations and
// their pages, and background steps that nobody awaits (read marking). Every file of the feature
// logs through it.

#include "core/logging/log_categories.h"

namespace talvine {

Q_DECLARE_LOGGING_CATEGORY(lcChat)

}  // namespace talvine
