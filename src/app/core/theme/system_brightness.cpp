#include "core/theme/system_brightness.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QStyle>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>

namespace talvine {

SystemBrightness::SystemBrightness(QObject* parent) : QObject(parent), m_current(read())
{
    // Qt sends the theme change to the windows and the palette change to the application: a filter
    // on the application sees both.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

SystemBrightness::~SystemBrightness() = default;

Brightness SystemBrightness::read()
{
    const QPlatformTheme* theme = QGuiApplicationPrivate::platformTheme();
    const QPlatformTheme::Appearance appearance = theme ? theme->appearance() : QPlatformTheme::Appearance::Unknown;
    if (appearance == QPlatformTheme::Appearance::Dark)
        return Brightness::dark;
    if (appearance == QPlatformTheme::Appearance::Light)
        return Brightness::light;
    // The palette Qt gives the windows when the app sets none: the platform's, its gaps filled by
    // the style's.
    const QStyle* style = qobject_cast<QApplication*>(QCoreApplication::instance()) ? QApplication::style() : nullptr;
    QPalette palette = style ? style->standardPalette() : QPalette(Qt::gray);
    if (const QPalette* platform = theme ? theme->palette(QPlatformTheme::SystemPalette) : nullptr)
        palette = platform->resolve(palette);
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? Brightness::dark : Brightness::light;
}

bool SystemBrightness::eventFilter(QObject* watched, QEvent* event)
{
    // Each is looked at once where Qt first delivers it (the widgets hear of it after).
    const QEvent::Type type = event->type();
    const bool themeChange = type == QEvent::ThemeChange && watched->isWindowType();
    const bool paletteChange = type == QEvent::ApplicationPaletteChange && watched == QCoreApplication::instance();
    if (themeChange || paletteChange) {
        const Brightness now = read();
        if (now != m_current) {
            m_current = now;
            emit changed(now);
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace talvine
