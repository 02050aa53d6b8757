/*
 * Writes a name as SQL identifier text: one scan decides whether any character needs escaping, and
 * only then is the name rebuilt escape by escape.
 */
#include "rest/sql_text.h"

namespace talvine::backend::rest {

QString quoteIdentifier(const QString& name)
{
    bool plain = true;
    for (const QChar c : name)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_')) {
            plain = false;
            break;
        }
    if (plain)
        return QLatin1Char('"') + name + QLatin1Char('"');
    QString out = QStringLiteral("U&\"");
    // Iterates code points rather than UTF-16 units, so a character past 0xFFFF becomes one
    // six-digit \+ escape (U+1F600 gives \+01f600), while a space gives \0020.
    const QList<uint> codes = name.toUcs4();
    for (const uint code : codes) {
        const bool plainChar = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z')
            || (code >= '0' && code <= '9') || code == '_';
        if (plainChar)
            out += QChar(char16_t(code));
        else if (code <= 0xFFFF)
            out += QStringLiteral("\\%1").arg(code, 4, 16, QLatin1Char('0'));
        else
            out += QStringLiteral("\\+%1").arg(code, 6, 16, QLatin1Char('0'));
    }
    out += QLatin1Char('"');
    return out;
}

}  // namespace talvine::backend::rest
