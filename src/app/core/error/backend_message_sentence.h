#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace talvine {

// One row of a describer's table: a message containing any of the substrings reads as the
// sentence.
struct MessageSentenceRule {
    QStringList substrings;
    QString sentence;
};

// The sentence for a backend message: the message, lower-cased, is tested against the rules in
// order and the first rule with a substring in it gives its sentence. With no match the
// lower-cased message is shown with only its first letter upper-cased, or the fallback when it
// is empty.
QString describeBackendMessage(const QString& message, const QList<MessageSentenceRule>& rules,
                               const QString& fallback);

// The text with its first character upper-cased and the rest unchanged; empty stays empty.
QString capitalizeFirst(const QString& text);

}  // namespace talvine
