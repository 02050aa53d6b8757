/*
 * Sizes an icon-only button to its icon plus the style's padding and paints, centred in the
 * content box, either the icon in the state's foreground or, while loading, a fixed 16 px spinner.
 */
#include "shared/widgets/button/app_icon_button.h"

#include "shared/widgets/paint/circular_spinner.h"

#include <QPainter>

namespace talvine {
namespace {

constexpr int kSpinnerSize = 16;
constexpr qreal kSpinnerStroke = 1.8;

}  // namespace

AppIconButton::AppIconButton(const AppIcon& icon, AppButtonVariant variant, AppButtonSize size, QWidget* parent)
    : AppButtonBase(variant, size, parent)
{
    setAppIcon(icon);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize AppIconButton::sizeHint() const
{
    const AppButtonStyle style = currentStyle();
    const int iconPx = appIcon().pixelSize(style.iconSize);
    // With a 18 px icon and padding 8 on each side, the hint is 34 × 34.
    return {iconPx + style.padding.left() + style.padding.right(),
            iconPx + style.padding.top() + style.padding.bottom()};
}

void AppIconButton::paintContent(QPainter& painter, const QRectF& contentRect, const AppButtonStyle& style)
{
    const QPointF c = contentRect.center();
    // Loading replaces the icon with the spinner, centred on the same point.
    if (isLoading()) {
        CircularSpinner::paint(
            painter, QRectF(c.x() - kSpinnerSize / 2.0, c.y() - kSpinnerSize / 2.0, kSpinnerSize, kSpinnerSize),
            kSpinnerStroke, style.foreground);
        return;
    }
    const int iconPx = appIcon().pixelSize(style.iconSize);
    appIcon().paint(painter, QRectF(c.x() - iconPx / 2.0, c.y() - iconPx / 2.0, iconPx, iconPx), iconPx,
                    style.foregroundFor(looksDisabled()));
}

}  // namespace talvine
