#pragma once

#include <QColor>
#include <QMargins>
#include <QString>

#include <functional>

namespace talvine {

enum class AppButtonVariant { primary, secondary, outline, ghost, destructive };
enum class AppButtonSize { xs, sm, md };

// "AppButtonVariant.primary", "AppButtonSize.md".
QString toString(AppButtonVariant variant);
QString toString(AppButtonSize size);

// The complete look of a kit button: fill and border per interaction state, content colours,
// radius, padding and icon size. AppButton and AppIconButton compute it from their variant, size
// and the theme on every paint; a caller may change it further with an AppButtonStyleDelta.
struct AppButtonStyle {
    struct Box {
        QColor fill;
        QColor border;
    };
    Box resting, hovered, pressed, selected, disabled;
    QColor foreground;
    QColor disabledForeground;
    qreal radius = 16;
    QMargins padding;
    int iconSize = 18;
    int gap = 8;  // between the leading icon and the label
    int labelWeight = 600;
    qreal borderWidth = 1;

    // Precedence: disabled, then selected, then pressed, then hovered, then resting.
    const Box& boxFor(bool isDisabled, bool isSelected, bool isPressed, bool isHovered) const
    {
        if (isDisabled)
            return disabled;
        if (isSelected)
            return selected;
        if (isPressed)
            return pressed;
        if (isHovered)
            return hovered;
        return resting;
    }
    QColor foregroundFor(bool isDisabled) const { return isDisabled ? disabledForeground : foreground; }
};

// A change applied to the computed style (after it); several are chained in order.
using AppButtonStyleDelta = std::function<void(AppButtonStyle&)>;

}  // namespace talvine
