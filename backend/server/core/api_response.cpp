/*
 * Builds service answers and reads or sets their headers. json serializes compactly and goes
 * through bytes, which adds one Content-Type header. Header lookups ignore case, and setHeader
 * replaces the first matching header in place, so the header order is kept.
 */
#include "core/api_response.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace talvine::backend {

ApiResponse ApiResponse::json(int status, const QJsonValue& value)
{
    QByteArray body;
    if (value.isObject())
        body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else if (value.isArray())
        body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else {
        // A bare scalar: wrap it in an array and strip the brackets.
        body = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        // For example ["x"] becomes "x" and [42] becomes 42, because QJsonDocument serializes only
        // arrays and objects.
        body = body.mid(1, body.size() - 2);
    }
    return bytes(status, std::move(body), "application/json; charset=utf-8");
}

ApiResponse ApiResponse::bytes(int status, QByteArray body, const QByteArray& contentType)
{
    ApiResponse response;
    response.status = status;
    response.body = std::move(body);
    // Appended directly because the response is new and has no headers yet.
    response.headers.append({"Content-Type", contentType});
    return response;
}

ApiResponse ApiResponse::empty(int status)
{
    ApiResponse response;
    response.status = status;
    return response;
}

QByteArray ApiResponse::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    // An absent header and an empty-valued one both give an empty array.
    return {};
}

ApiResponse& ApiResponse::setHeader(const QByteArray& name, const QByteArray& value)
{
    for (auto& [key, existing] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            existing = value;
            return *this;
        }
    }
    headers.append({name, value});
    return *this;
}

}  // namespace talvine::backend
