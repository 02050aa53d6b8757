/*
 * Keeps signed tokens out of what a cache stores or shows. storedCacheKey drops the fragment and
 * swaps the query for the first 32 hex digits of its SHA-256. displayAddress drops user info,
 * query and fragment.
 */
#include "imagecache/cache_address.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace talvine::imagecache {

QString storedCacheKey(const QString& key)
{
    QString text = key;
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        text.truncate(hash);
    const qsizetype query = text.indexOf(QLatin1Char('?'));
    if (query < 0)
        return text;
    // A key kept already stays as it is.
    static const QRegularExpression kept(QStringLiteral("^sha256=[0-9a-f]{32}$"));
    // A stored key run through again comes back unchanged, since its query already matches this
    // pattern.
    if (kept.match(QStringView(text).mid(query + 1)).hasMatch())
        return text;
    const QByteArray digest
        = QCryptographicHash::hash(text.mid(query + 1).toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    return text.left(query) + QStringLiteral("?sha256=") + QString::fromLatin1(digest);
}

QString displayAddress(const QUrl& url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

}  // namespace talvine::imagecache
