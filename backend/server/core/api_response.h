#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>

#include <utility>

namespace talvine::backend {

// A service's answer. Content-Length is added when it is sent.
struct ApiResponse {
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // A JSON body with "Content-Type: application/json; charset=utf-8".
    static ApiResponse json(int status, const QJsonValue& value);
    // Any body with its content type.
    static ApiResponse bytes(int status, QByteArray body, const QByteArray& contentType);
    // No body.
    static ApiResponse empty(int status);

    // The value of a header (names compared without case), empty when absent.
    QByteArray header(const QByteArray& name) const;
    // Replaces a header's value, or adds it.
    ApiResponse& setHeader(const QByteArray& name, const QByteArray& value);
};

}  // namespace talvine::backend
