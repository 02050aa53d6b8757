#include "core/theme/app_fonts.h"
#include "clock/startup_marks.h"
#include "core/logging/log_categories.h"

#include <QDir>
#include <QFontDatabase>
#include <QFuture>
#include <QResource>
#include <QtConcurrent/QtConcurrentRun>

namespace talvine {

namespace {

// Adds every font of the ":/fonts" resource folder to the font database; true when the text and
// icon families are among them.
bool registerFontResources()
{
    bool ok = true;
    QStringList families;
    const QStringList files = QDir(QStringLiteral(":/fonts")).entryList(QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // The bytes stay where the resource keeps them for the life of the process.
        const QResource font(QStringLiteral(":/fonts/") + file);
        const QByteArray data = font.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char*>(font.data()), font.size())
            : font.uncompressedData();
        const int id = QFontDatabase::addApplicationFontFromData(data);
        if (id < 0) {
            qCWarning(lcApp, "Could not load the bundled font %s", qPrintable(file));
            ok = false;
        }
        families += QFontDatabase::applicationFontFamilies(id);
    }
    // The system's fonts are listed here too, off the UI thread: the first font looked up would
    // list them there.
    QFontDatabase::families();
    startup::mark("fonts registered");
    return ok && families.contains(AppFonts::textFamily()) && families.contains(AppFonts::iconFamily());
}

QFuture<bool>& registration()
{
    static QFuture<bool> future;
    return future;
}

}  // namespace

void AppFonts::startRegisteringBundledFonts()
{
    static const bool started = [] {
        registration() = QtConcurrent::run(registerFontResources);
        return true;
    }();
    Q_UNUSED(started);
}

bool AppFonts::registerBundledFonts()
{
    static const bool registered = [] {
        startRegisteringBundledFonts();
        const bool ok = registration().result();
        startup::mark("fonts (first text)");
        return ok;
    }();
    return registered;
}

bool AppFonts::bundledFontsRegistered()
{
    return registration().isFinished();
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
