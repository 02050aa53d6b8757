/*
 * Defines lcChat, named "talvine.chat", which the header declares.
 */
#include "features/chat/chat_log.h"

namespace talvine {

Q_LOGGING_CATEGORY(lcChat, "talvine.chat")

}  // namespace talvine
