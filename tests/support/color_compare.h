#pragma once

// Colour comparison for the checks of pictures: channel by channel, within a tolerance.
//
//   QVERIFY(nearColor(image.pixelColor(4, 4), expected));

#include <QColor>

#include <cstdlib>

namespace talvine::testing {

inline bool nearColor(const QColor& a, const QColor& b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace talvine::testing
