#pragma once

// The looks the job map's parts share: the brand blue of pins, controls and the position, the
// green of the selected pin, and the fill and border of the controls over the map by brightness.

#include "core/theme/app_theme.h"

#include <QColor>
#include <QWidget>

namespace talvine::jobmap {

inline const QColor kBlue{0xFF2F6BFF};
inline const QColor kGreen{0xFF0E9F6E};

inline QColor controlFill(bool dark)
{
    return QColor::fromRgba(dark ? 0xF20D1422 : 0xF9FFFFFF);
}

inline QColor controlBorder(bool dark)
{
    return QColor::fromRgba(dark ? 0x2C94B3FF : 0x1C2F6BFF);
}

inline bool isDarkWidget(const QWidget* widget)
{
    return AppTheme::brightnessOf(widget) == Brightness::dark;
}

}  // namespace talvine::jobmap
