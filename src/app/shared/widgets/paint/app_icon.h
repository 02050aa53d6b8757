#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace talvine {

// An icon of the kit: a glyph of the outline icon font by its ligature name ("check", "error",
// "person_search"), a short text drawn as a glyph in the text font (the "G" of Google sign-in), or
// a shape given as SVG path data on the icon font's 24-unit grid, filled in the icon's colour (for
// the forms the font lacks, such as an outlined home).
//
//   AppIcon::material("arrow_back")
//   AppIcon::text("G").withSize(32)     // its own size instead of the size its host gives
//   AppIcon::shape("M12 3 2 12h3v8h14v-8h3z")
struct AppIcon {
    enum class Kind { none, material, text, shape };
    Kind kind = Kind::none;
    QString name;
    int size = 0;  // 0: the host's icon size

    static AppIcon material(const QString& ligature) { return {Kind::material, ligature, 0}; }
    static AppIcon text(const QString& glyph) { return {Kind::text, glyph, 0}; }
    // Path data ("d" of an SVG path) on a 24 by 24 grid; its subpaths fill even-odd.
    static AppIcon shape(const QString& pathData) { return {Kind::shape, pathData, 0}; }
    AppIcon withSize(int px) const { return {kind, name, px}; }

    bool isNull() const { return kind == Kind::none || name.isEmpty(); }
    // The pixel size to draw at when the host offers `hostSize`.
    int pixelSize(int hostSize) const { return size > 0 ? size : hostSize; }

    // Draws the icon centred in `rect` at `pixelSize` in `color`.
    void paint(QPainter& painter, const QRectF& rect, int pixelSize, const QColor& color) const;

    bool operator==(const AppIcon&) const = default;
};

}  // namespace talvine
