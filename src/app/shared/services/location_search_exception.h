#pragma once

#include <QString>

#include <stdexcept>

namespace talvine {

// A failed geocoder search: a non-success status, a network error or a reply that is not JSON.
class LocationSearchException : public std::runtime_error {
public:
    explicit LocationSearchException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message)
    {}

    const QString& message() const { return message_; }

private:
    QString message_;
};

}  // namespace talvine
