#pragma once

#include <QFont>
#include <QString>

namespace talvine {

// The fonts bundled with the application (Inter for text, Material Icons for icons).
class AppFonts {
public:
    AppFonts() = delete;

    // Registers the bundled fonts with the font database; later calls do nothing. True when every
    // bundled font is available.
    static bool registerBundledFonts();

    static QString textFamily();  // "Inter"
    static QString iconFamily();  // "Material Icons"

    // The text font at a pixel size and weight (100..900, as in CSS), with optional letter
    // spacing in pixels.
    static QFont textFont(qreal pixelSize, int weight = 400, qreal letterSpacing = 0);
    // The icon font at a pixel size; draw an icon by its ligature name ("check", "error", ...).
    static QFont iconFont(int pixelSize);
};

}  // namespace talvine
