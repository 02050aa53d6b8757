/*
 * Sends an HttpRequest through a QNetworkAccessManager and copies the reply's status, reason
 * phrase, headers and body into an HttpResponse. Redirects are never followed, and a transfer with
 * no data for 60 seconds is aborted.
 */
#include "supabase/network_http_transport.h"

#include "clock/startup_marks.h"

#include <QBuffer>
#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace talvine::supabase {

NetworkHttpTransport::NetworkHttpTransport()
{
    m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_manager.setTransferTimeout(60000);
}

QCoro::Task<HttpResponse> NetworkHttpTransport::send(HttpRequest request)
{
    QNetworkRequest req(request.url);
    // Set on each request as well, so the manual policy holds regardless of the manager's default.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto& [name, value] : request.headers)
        req.setRawHeader(name, value);

    // Declared before the reply, so it is destroyed after it; Qt reads the body from it while
    // sending. An empty body passes no device at all.
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(request.body);
    buffer->open(QIODevice::ReadOnly);
    // HEAD goes through Qt's own verb: as a custom verb Qt would wait for a body that never comes.
    std::unique_ptr<QNetworkReply> reply(
        request.method == "HEAD"
            ? m_manager.head(req)
            : m_manager.sendCustomRequest(req, request.method, request.body.isEmpty() ? nullptr : buffer.get()));
    startup::mark("first request");
    co_await qCoro(reply.get()).waitForFinished();
    startup::mark("first answer");

    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    response.headers = reply->rawHeaderPairs();
    response.body = reply->readAll();
    // Without an HTTP answer the status attribute is missing and reads as 0; the reply's error
    // string tells why.
    if (response.status == 0)
        response.errorText = reply->errorString();
    co_return response;
}

}  // namespace talvine::supabase
