#include "core/localization/toolkit_translations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace talvine {
namespace {

struct Installed {
    QString language;
    std::unique_ptr<QTranslator> translator;
};

Installed& installed()
{
    static Installed current;
    return current;
}

}  // namespace

void ToolkitTranslations::use(const QString& languageCode)
{
    Installed& current = installed();
    const QString wanted = languageCode == QLatin1String("en") ? QString() : languageCode;
    if (current.language == wanted || !QCoreApplication::instance())
        return;
    auto next = std::make_unique<QTranslator>();
    // "qt" is Qt's catalogue of catalogues: it loads those of every Qt module, qtbase among them.
    const bool found = !wanted.isEmpty()
        && next->load(QLocale(wanted), QStringLiteral("qt"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (current.translator)
        QCoreApplication::removeTranslator(current.translator.get());
    current = Installed{};
    if (found) {
        QCoreApplication::installTranslator(next.get());
        current = Installed{wanted, std::move(next)};
    }
    // Installing or removing a translator posts a language change to every window; the app tells
    // its widgets itself, at once, when its language changes.
    QCoreApplication::removePostedEvents(nullptr, QEvent::LanguageChange);
}

QString ToolkitTranslations::language()
{
    return installed().language;
}

}  // namespace talvine
