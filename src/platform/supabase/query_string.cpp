/*
 * Builds the REST request URL. buildUrl joins the base path and the resource path with exactly one
 * slash and sets the query from encodeQuery, which percent-encodes each key and each value
 * separately.
 */
#include "supabase/query_string.h"

namespace talvine::supabase {

QString encodeQuery(const QueryItems& items)
{
    QByteArray out;
    for (const auto& [key, value] : items) {
        if (!out.isEmpty())
            out.append('&');
        out.append(QUrl::toPercentEncoding(key));
        out.append('=');
        out.append(QUrl::toPercentEncoding(value));
    }
    return QString::fromLatin1(out);
}

QUrl buildUrl(const QUrl& base, const QString& path, const QueryItems& items)
{
    QUrl url = base;
    QString joined = url.path(QUrl::FullyEncoded);
    if (!joined.endsWith(QLatin1Char('/')))
        joined.append(QLatin1Char('/'));
    QString tail = path;
    // Leading slashes of the path are dropped, so base /rest/v1 and path /jobs give /rest/v1/jobs.
    while (tail.startsWith(QLatin1Char('/')))
        tail.remove(0, 1);
    url.setPath(joined + tail, QUrl::StrictMode);
    if (!items.isEmpty())
        url.setQuery(encodeQuery(items), QUrl::StrictMode);
    return url;
}

}  // namespace talvine::supabase
