#pragma once

#include <QString>

namespace talvine {

// Qt's own texts (a text field's context menu, the toolkit's dialogs and buttons) in the app's
// language: Qt's translations for that language, from where Qt keeps them, take the place of the
// last ones. English needs none; a language Qt has no translations for keeps Qt's English.
class ToolkitTranslations {
public:
    ToolkitTranslations() = delete;

    // Installs Qt's translations for the language code ("tr") in the application.
    static void use(const QString& languageCode);
    // The language of the installed translations; empty while none are.
    static QString language();
};

}  // namespace talvine
