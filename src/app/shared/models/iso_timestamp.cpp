/*
 * Turns backend ISO-8601 text into UTC epoch milliseconds: one regular expression splits date,
 * time, fraction and offset, which are checked as a real date and time, combined, then shifted by
 * the offset; the QDateTime form wraps that number.
 */
#include "shared/models/iso_timestamp.h"

#include <QRegularExpression>

namespace talvine {

std::optional<qint64> parseIsoTimestampMillis(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d))"
                                                           R"((?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
                                                           R"(( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    // Absent time groups read as 0, so a bare date gives midnight UTC.
    const QTime time(number(4), number(5), number(6));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    qint64 millis = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    // Only the first three fraction digits count, padded on the right: ".5" adds 500 ms and
    // ".1239" adds 123.
    if (const QString fraction = match.captured(7); !fraction.isEmpty())
        millis += fraction.left(3).leftJustified(3, QLatin1Char('0')).toInt();
    if (!match.captured(9).isEmpty()) {
        const int hours = number(10);
        const int minutes = number(11);
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        const qint64 offset = (qint64(hours) * 60 + minutes) * 60 * 1000;
        // UTC is local time minus its offset: "+02:00" subtracts 7,200,000 ms and "-02:00" adds
        // it; "Z" leaves group 9 empty and applies none.
        millis += match.captured(9) == QLatin1String("-") ? offset : -offset;
    }
    return millis;
}

std::optional<QDateTime> parseIsoTimestamp(const QString& text)
{
    const std::optional<qint64> millis = parseIsoTimestampMillis(text);
    if (!millis)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*millis, Qt::UTC);
}

}  // namespace talvine
