/*
 * Splits a location string into a canonical path and decoded query parameters, and keeps the raw
 * query text to rebuild the uri.
 */
#include "router/router_state.h"

#include <QUrl>

namespace talvine::router {

namespace {

// Turns '+' into a space before percent-decoding, so an encoded plus ("%2B") still comes out as
// '+'.
QString decodeQueryComponent(QString text)
{
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(text.toUtf8());
}

}  // namespace

ParsedLocation parseLocation(const QString& location)
{
    QString rest = location.trimmed();
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        rest.truncate(hash);
    QString query;
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        query = rest.mid(question + 1);
        rest.truncate(question);
    }
    // Example: " chat/42/?name=Ann#top" gives path "/chat/42", query name=Ann and uri
    // "/chat/42?name=Ann"; an empty location gives "/".
    if (!rest.startsWith(QLatin1Char('/')))
        rest.prepend(QLatin1Char('/'));
    while (rest.size() > 1 && rest.endsWith(QLatin1Char('/')))
        rest.chop(1);

    ParsedLocation parsed;
    parsed.path = rest;
    // A pair without '=' maps its name to an empty value, and a repeated name keeps its last value
    // because insert overwrites.
    for (const QString& pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const QString name = decodeQueryComponent(equals < 0 ? pair : pair.left(equals));
        const QString value = equals < 0 ? QString() : decodeQueryComponent(pair.mid(equals + 1));
        parsed.query.insert(name, value);
    }
    parsed.uri = query.isEmpty() ? rest : rest + QLatin1Char('?') + query;
    return parsed;
}

}  // namespace talvine::router
