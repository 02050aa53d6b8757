/*
 * Small helpers over message rows. chatMessageKey joins four columns in a fixed order.
 * countNewIncomingMessages counts only the rows past the previous list's length, so it assumes new
 * rows are appended at the end. chatJumpToLatestLabel picks the pill's wording.
 */
#include "features/chat/presentation/widgets/chat_scroll_behavior.h"

#include "shared/models/row_value_rules.h"

#include <QStringList>

namespace talvine {

QString chatMessageKey(const QJsonObject& row)
{
    QStringList parts;
    for (const char* column : {"id", "created_at", "sender_id", "content"})
        parts.append(rowrules::textForm(row.value(QLatin1StringView(column))).value_or(QStringLiteral("null")));
    return parts.join(QLatin1Char('|'));
}

int countNewIncomingMessages(const QString& ownId, const QList<QJsonObject>& next, const QList<QJsonObject>& previous)
{
    int count = 0;
    // With previous holding 10 rows and next holding 13, indices 10 to 12 are checked; a shorter
    // next checks none.
    for (qsizetype i = previous.size(); i < next.size(); ++i) {
        const std::optional<QString> sender = rowrules::textForm(next.at(i).value(QLatin1StringView("sender_id")));
        // Rows without a sender are not counted, and neither are the user's own.
        if (sender && *sender != ownId)
            ++count;
    }
    return count;
}

QString chatJumpToLatestLabel(int count)
{
    if (count < 1)
        return QStringLiteral("Jump to latest");
    if (count == 1)
        return QStringLiteral("1 new message");
    return QStringLiteral("%1 new messages").arg(count);
}

}  // namespace talvine
