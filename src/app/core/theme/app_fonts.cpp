#include "core/theme/app_fonts.h"
#include "core/logging/log_categories.h"

#include <QDir>
#include <QFontDatabase>

namespace talvine {

bool AppFonts::registerBundledFonts()
{
    static const bool registered = [] {
        bool ok = true;
        const QStringList files = QDir(QStringLiteral(":/fonts")).entryList(QDir::Files, QDir::Name);
        if (files.isEmpty())
            ok = false;
        for (const QString& file : files) {
            if (QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/") + file) < 0) {
                qCWarning(lcApp, "Could not load the bundled font %s", qPrintable(file));
                ok = false;
            }
        }
        return ok && QFontDatabase::hasFamily(textFamily()) && QFontDatabase::hasFamily(iconFamily());
    }();
    return registered;
}

QString AppFonts::textFamily()
{
    return QStringLiteral("Inter");
}

QString AppFonts::iconFamily()
{
    return QStringLiteral("Material Icons");
}

QFont AppFonts::textFont(qreal pixelSize, int weight, qreal letterSpacing)
{
    registerBundledFonts();
    QFont font(textFamily());
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setWeight(QFont::Weight(std::clamp(weight, 100, 900)));
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont AppFonts::iconFont(int pixelSize)
{
    QFont f(iconFamily());
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

}  // namespace talvine
