/*
 * Merges the message rows of one conversation by id and puts them in order. mergeChatMessages
 * folds the present rows, then the new rows, into one list, using a hash from id to list position
 * to find repeats. It ends by calling sortChatMessages, whose comparator is
 * chatMessageSortsBefore.
 */
#include "features/chat/presentation/controllers/chat_message_merge.h"

#include "shared/models/row_reader.h"

#include <QHash>

#include <algorithm>

namespace talvine {

QString chatMessageId(const QJsonObject& row)
{
    return rowTextForm(row, QLatin1StringView("id"));
}

QList<QJsonObject> mergeChatMessages(const QList<QJsonObject>& present, const QList<QJsonObject>& rows)
{
    QList<QJsonObject> merged;
    merged.reserve(present.size() + rows.size());
    QHash<QString, qsizetype> positions;
    positions.reserve(present.size() + rows.size());
    // Folds in one row. A new id is appended and its index recorded. A known id overlays its
    // fields onto the kept entry in place, so {id:7,text:a} then {id:7,read:true} gives
    // {id:7,text:a,read:true}.
    const auto take = [&](const QJsonObject& row) {
        const QString id = chatMessageId(row);
        if (id.isEmpty())
            return;
        const auto found = positions.constFind(id);
        if (found == positions.constEnd()) {
            positions.insert(id, merged.size());
            merged.append(row);
            return;
        }
        QJsonObject& entry = merged[*found];
        for (auto it = row.constBegin(); it != row.constEnd(); ++it)
            entry.insert(it.key(), it.value());
    };
    for (const QJsonObject& row : present)
        take(row);
    for (const QJsonObject& row : rows)
        take(row);
    // The sort runs last because new ids were appended at the end and an overlay may change
    // created_at.
    sortChatMessages(merged);
    return merged;
}

bool chatMessageSortsBefore(const QJsonObject& a, const QJsonObject& b)
{
    const auto created = QLatin1StringView("created_at");
    // Times compare as text, so ISO stamps written in one format order by time; equal or absent
    // times fall through to the id.
    const int byTime = rowTextForm(a, created).compare(rowTextForm(b, created));
    if (byTime != 0)
        return byTime < 0;
    return chatMessageId(a) < chatMessageId(b);
}

void sortChatMessages(QList<QJsonObject>& rows)
{
    // stable_sort keeps the input order of rows whose time text and id text are both equal.
    std::stable_sort(rows.begin(), rows.end(), chatMessageSortsBefore);
}

}  // namespace talvine
