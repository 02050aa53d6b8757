#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace talvine::supabase {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    QByteArray body;

    bool hasHeader(const QByteArray& name) const;
    void setHeader(const QByteArray& name, const QByteArray& value);  // replaces
};

struct HttpResponse {
    int status = 0;  // 0: no answer (see errorText)
    QByteArray reasonPhrase;
    HttpHeaders headers;
    QByteArray body;
    QString errorText;  // transport failure, when status is 0

    QByteArray header(const QByteArray& name) const;  // case-insensitive; empty when absent
    bool ok() const { return status >= 200 && status < 300; }
};

// Sends one HTTP request and gives the answer; never follows redirects. Injectable so tests can
// answer requests without a server.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual QCoro::Task<HttpResponse> send(HttpRequest request) = 0;
};

}  // namespace talvine::supabase
