#pragma once

#include <QFont>
#include <QString>

namespace talvine {

// The fonts bundled with the application (Inter for text, Material Icons for icons).
class AppFonts {
public:
    AppFonts() = delete;

    // Starts registering the bundled fonts on a pool thread (the font database may be filled from
    // any thread), so the work runs beside the rest of the start; later calls do nothing.
    static void startRegisteringBundledFonts();
    // Registers the bundled fonts with the font database, or waits for the registration started
    // before; later calls do nothing. True when every bundled font is available.
    static bool registerBundledFonts();
    // Whether the registration started before has ended (registerBundledFonts() then waits for
    // nothing).
    static bool bundledFontsRegistered();

    static QString textFamily();  // "Inter"
    static QString iconFamily();  // "Material Icons"

    // The text font at a pixel size and weight (100..900, as in CSS), with optional letter
    // spacing in pixels.
    static QFont textFont(qreal pixelSize, int weight = 400, qreal letterSpacing = 0);
    // The icon font at a pixel size; draw an icon by its ligature name ("check", "error", ...).
    static QFont iconFont(int pixelSize);
};

}  // namespace talvine
