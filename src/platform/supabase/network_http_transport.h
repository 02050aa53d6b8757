#pragma once

#include "supabase/http_transport.h"

#include <QNetworkAccessManager>

namespace talvine::supabase {

// HttpTransport over QNetworkAccessManager (asynchronous, on the calling thread's event loop).
class NetworkHttpTransport final : public HttpTransport {
public:
    NetworkHttpTransport();
    QCoro::Task<HttpResponse> send(HttpRequest request) override;

private:
    QNetworkAccessManager m_manager;
};

}  // namespace talvine::supabase
