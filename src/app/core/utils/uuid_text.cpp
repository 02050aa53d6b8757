#include "core/utils/uuid_text.h"

namespace talvine {

std::optional<QString> canonicalUuidText(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    QString canonical;
    canonical.reserve(36);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != QLatin1Char('-'))
                return std::nullopt;
            canonical += c;
            continue;
        }
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            canonical += c;
        else if (u >= u'a' && u <= u'f')
            canonical += c;
        else if (u >= u'A' && u <= u'F')
            canonical += QChar(u - u'A' + u'a');
        else
            return std::nullopt;
    }
    return canonical;
}

}  // namespace talvine
