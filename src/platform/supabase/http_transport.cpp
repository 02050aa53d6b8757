/*
 * Header lookups on requests and responses match names case-insensitively; setHeader removes every
 * existing entry of that name before appending, so exactly one remains.
 */
#include "supabase/http_transport.h"

namespace talvine::supabase {

bool HttpRequest::hasHeader(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value)
{
    headers.removeIf([&](const auto& h) { return h.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
}

QByteArray HttpResponse::header(const QByteArray& name) const
{
    // When a response repeats a header, the first occurrence wins.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

}  // namespace talvine::supabase
