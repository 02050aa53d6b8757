/*
 * Builds the exception, giving the message to std::runtime_error as standard text for what().
 */
#include "imagecache/cache_error.h"

namespace talvine::imagecache {

CacheError::CacheError(Kind kind, const QString& message, int httpStatus)
    : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message), m_httpStatus(httpStatus)
{}

}  // namespace talvine::imagecache
