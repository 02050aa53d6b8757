#pragma once

#include "supabase/http_transport.h"

#include <QCoroTask>
#include <QJsonValue>
#include <functional>
#include <memory>

namespace talvine::supabase {

struct FunctionsContext {
    QUrl functionsUrl;  // <project>/functions/v1
    std::function<QCoro::Task<HttpResponse>(HttpRequest)> send;
};

// A function's 2xx answer: data is the decoded body (JSON when the answer is JSON, else the
// text as a string).
struct FunctionResponse {
    int status = 0;
    QJsonValue data;
    QByteArray body;
    QByteArray contentType;
};

// Edge functions (SupabaseClient::functions()).
class FunctionsClient {
public:
    explicit FunctionsClient(std::shared_ptr<const FunctionsContext> context) : m_context(std::move(context)) {}

    // POSTs body (JSON) to the function name. Non-2xx answers and unreachable functions raise
    // FunctionException.
    QCoro::Task<FunctionResponse> invoke(QString name, QJsonValue body = QJsonValue(QJsonValue::Undefined),
                                         HttpHeaders headers = {}, QByteArray method = "POST") const;

private:
    std::shared_ptr<const FunctionsContext> m_context;
};

}  // namespace talvine::supabase
