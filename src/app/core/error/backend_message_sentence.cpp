/*
 * Maps raw backend messages to readable sentences through an ordered table of substring rules,
 * else shows the message lower-cased with a capital first letter.
 */
#include "core/error/backend_message_sentence.h"

namespace talvine {

QString describeBackendMessage(const QString& message, const QList<MessageSentenceRule>& rules, const QString& fallback)
{
    const QString lower = message.toLower();
    for (const MessageSentenceRule& rule : rules) {
        for (const QString& substring : rule.substrings) {
            if (lower.contains(substring))
                return rule.sentence;
        }
    }
    // For example, "Duplicate KEY" matching no rule shows as "Duplicate key".
    return lower.isEmpty() ? fallback : capitalizeFirst(lower);
}

QString capitalizeFirst(const QString& text)
{
    if (text.isEmpty())
        return text;
    return text.front().toUpper() + text.mid(1);
}

}  // namespace talvine
