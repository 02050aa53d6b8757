#pragma once

#include "core/localization/app_localizations.h"

#include <QString>

namespace talvine {

// A text a widget keeps to show again later, in the language of the moment: a key of the text
// table, read anew each time it is shown, or words without a key (a server's message, a text
// with an address in it), shown as they came.
class LocalizedText {
public:
    static LocalizedText key(const char* key)
    {
        LocalizedText text;
        text.m_key = QString::fromLatin1(key);
        return text;
    }
    static LocalizedText verbatim(QString words)
    {
        LocalizedText text;
        text.m_words = std::move(words);
        return text;
    }

    QString in(const AppLocalizations& l10n) const { return m_key.isEmpty() ? m_words : l10n.translate(m_key); }

    bool operator==(const LocalizedText&) const = default;

private:
    LocalizedText() = default;

    QString m_key;
    QString m_words;
};

}  // namespace talvine
