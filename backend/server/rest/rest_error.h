/*
 * Carries one refusal in PostgREST's error shape from the place that raises it to the service,
 * which turns it into the response. It holds the status, code, message, optional details and hint,
 * and any extra response headers. errorResponse in rest_service.cpp copies those headers onto the
 * answer.
 */
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <exception>
#include <utility>

namespace talvine::backend::rest {

// A refusal in PostgREST's error shape: {"code","message","details","hint"} with its HTTP status.
// Thrown by the parsers, the catalogue look-ups and the service; the service turns it into the
// response.
class RestError : public std::exception {
public:
    // details and hint default to JSON null, so toJson always writes all four keys.
    RestError(int status, QString code, QString message, QJsonValue details = QJsonValue::Null,
              QJsonValue hint = QJsonValue::Null)
        : m_status(status),
          m_code(std::move(code)),
          m_message(std::move(message)),
          m_details(std::move(details)),
          m_hint(std::move(hint)),
          m_what(m_message.toUtf8())
    {}

    int status() const { return m_status; }
    const QString& code() const { return m_code; }
    const QString& message() const { return m_message; }
    const QJsonValue& details() const { return m_details; }
    const QJsonValue& hint() const { return m_hint; }
    const QList<std::pair<QByteArray, QByteArray>>& headers() const { return m_headers; }
    // Returns the error itself so calls can be chained. readResponse uses it to attach a
    // Content-Range to a 416.
    RestError& withHeader(QByteArray name, QByteArray value)
    {
        m_headers.append({std::move(name), std::move(value)});
        return *this;
    }

    QJsonObject toJson() const
    {
        return QJsonObject{{QStringLiteral("code"), m_code},
                           {QStringLiteral("message"), m_message},
                           {QStringLiteral("details"), m_details},
                           {QStringLiteral("hint"), m_hint}};
    }

    // Points into m_what, so the text stays valid only as long as this error object lives.
    const char* what() const noexcept override { return m_what.constData(); }

private:
    int m_status;
    QString m_code;
    QString m_message;
    QJsonValue m_details;
    QJsonValue m_hint;
    QList<std::pair<QByteArray, QByteArray>> m_headers;
    // Declared after m_message, so the constructor fills it from an already initialised message.
    QByteArray m_what;
};

}  // namespace talvine::backend::rest
