#pragma once

#include <QString>
#include <stdexcept>

namespace talvine::imagecache {

// Failure of a cache request: the reason in text, plus its kind for callers that branch on it.
class CacheError : public std::runtime_error {
public:
    // TooLarge: the download passed its byte cap, or the picture its pixel budget. TimedOut: the
    // download passed its time limit.
    enum class Kind { UnsupportedAddress, Network, HttpStatus, Storage, Decode, TooLarge, TimedOut };

    CacheError(Kind kind, const QString& message, int httpStatus = 0);

    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }
    int httpStatus() const { return m_httpStatus; }

private:
    Kind m_kind;
    QString m_message;
    int m_httpStatus;
};

}  // namespace talvine::imagecache
