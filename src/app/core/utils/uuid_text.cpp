/*
 * Checks the 36-character 8-4-4-4-12 layout position by position: hyphens at indexes 8, 13, 18 and
 * 23, and hexadecimal digits everywhere else.
 */
#include "core/utils/uuid_text.h"

namespace talvine {

bool isUuidText(QStringView text)
{
    // The length is checked first, so the index checks below can rely on there being exactly 36
    // characters.
    if (text.size() != 36)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != QLatin1Char('-'))
                return false;
        } else if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                     || (c >= QLatin1Char('A') && c <= QLatin1Char('F')))) {
            return false;
        }
    }
    return true;
}

}  // namespace talvine
