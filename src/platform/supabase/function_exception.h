#pragma once

#include "supabase/supabase_exception.h"

#include <QJsonObject>
#include <QJsonValue>

namespace talvine::supabase {

// An edge function answered outside 2xx (or could not be reached: status 0).
// details() is the decoded body: the JSON value when the body is JSON (an object for the usual
// {"error": "..."}), else the body as a string. relayError() is true when the relay in front
// of the function failed rather than the function itself.
class FunctionException : public SupabaseException {
public:
    FunctionException(QString message, int status, QJsonValue details, QString reasonPhrase, bool relayError,
                      QByteArray body)
        : SupabaseException(std::move(message)),
          m_status(status),
          m_details(std::move(details)),
          m_reasonPhrase(std::move(reasonPhrase)),
          m_relayError(relayError),
          m_body(std::move(body))
    {}

    int status() const noexcept { return m_status; }
    const QJsonValue& details() const noexcept { return m_details; }
    const QString& reasonPhrase() const noexcept { return m_reasonPhrase; }
    bool relayError() const noexcept { return m_relayError; }
    const QByteArray& body() const noexcept { return m_body; }
    // The "error" member of a JSON object body, else an empty string.
    QString errorText() const { return m_details.toObject().value(QStringLiteral("error")).toString(); }

private:
    int m_status;
    QJsonValue m_details;
    QString m_reasonPhrase;
    bool m_relayError;
    QByteArray m_body;
};

}  // namespace talvine::supabase
