/*
 * Decides where the sign-in flow may send a browser, and builds redirect addresses that carry
 * query and error items. isAllowed parses strictly and accepts the talvine scheme, http or https
 * to localhost or a loopback IP on any port, or exactly the site's scheme, host and port. resolve
 * falls back to the site address, and the static helpers only rewrite an address.
 */
#include "auth/redirect_policy.h"

#include <QHostAddress>

namespace talvine::backend {

bool RedirectPolicy::isAllowed(const QString& address) const
{
    const QUrl url(address, QUrl::StrictMode);
    // A relative address has no scheme and is refused here, so it falls back to the site.
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("talvine"))
        return true;
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    if (!url.userInfo().isEmpty())
        return false;
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost"))
        return true;
    QHostAddress ip;
    if (ip.setAddress(host) && ip.isLoopback())
        return true;
    const QUrl site(m_siteUrl);
    return scheme == site.scheme().toLower() && host == site.host().toLower() && url.port(-1) == site.port(-1);
}

QString RedirectPolicy::resolve(const QString& address) const
{
    // An empty address goes straight to the site address without being parsed.
    return !address.isEmpty() && isAllowed(address) ? address : m_siteUrl;
}

QString RedirectPolicy::withQuery(const QString& address, const QList<std::pair<QString, QString>>& items)
{
    QUrl url(address);
    QUrlQuery query(url);
    // Keys and values are percent-encoded first, so an & or = inside a value stays data in the
    // FullyEncoded query.
    for (const auto& [key, value] : items)
        query.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(key)),
                           QString::fromUtf8(QUrl::toPercentEncoding(value)));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

QString RedirectPolicy::withError(const QString& address, const QString& error, const QString& errorCode,
                                  const QString& description)
{
    const QList<std::pair<QString, QString>> items{{QStringLiteral("error"), error},
                                                   {QStringLiteral("error_code"), errorCode},
                                                   {QStringLiteral("error_description"), description}};
    QUrl url(withQuery(address, items));
    QUrlQuery fragment;
    for (const auto& [key, value] : items)
        fragment.addQueryItem(key, QString::fromUtf8(QUrl::toPercentEncoding(value)));
    // The empty sb item is appended after the three error items as a bare trailing marker.
    fragment.addQueryItem(QStringLiteral("sb"), QString());
    url.setFragment(fragment.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded);
}

}  // namespace talvine::backend
