#pragma once

#include "shared/widgets/button/app_button_style.h"

#include <QColor>
#include <QFont>
#include <QMargins>

#include <functional>

class QWidget;

namespace talvine {

// The look of a kit text field, computed from its preset and the theme (fills, borders, padding,
// icon colours and the fonts and colours of its texts). AppTextField and AppTextFormField use it;
// a caller's AppFieldStyleDelta is applied after it.
struct AppFieldStyle {
    enum class Preset { standard, email, password, search, multiline, message };

    struct Border {
        QColor color;
        qreal width = 1;
    };

    qreal radius = 16;
    QColor fill, focusedFill, disabledFill;
    Border border, focusedBorder, disabledBorder, errorBorder, errorDisabledBorder;
    QMargins contentPadding;
    QColor iconColor, focusedIconColor, disabledIconColor;
    int iconSize = 16;
    QFont textFont;
    qreal textLineHeight = 1.35;
    QColor textColor, disabledTextColor;
    QFont hintFont;
    QColor hintColor;
    QColor counterColor;
    QFont labelFont;
    QColor labelColor, errorLabelColor, disabledLabelColor;
    QFont descriptionFont;
    QColor descriptionColor;
    QFont errorFont;
    QColor errorColor, disabledErrorColor;
    // The look of the password field's show/hide button (the kit's toggle style) and its padding.
    AppButtonStyleDelta toggleButtonStyle;
    QMargins toggleButtonPadding;

    // Error and disabled outrank focused; error while disabled outranks both.
    const Border& borderFor(bool focused, bool disabled, bool error) const;
    QColor fillFor(bool focused, bool disabled) const;
    QColor iconColorFor(bool focused, bool disabled) const;

    static AppFieldStyle resolve(const QWidget* context, Preset preset);
};

using AppFieldStyleDelta = std::function<void(AppFieldStyle&)>;

// "_AppFieldPreset.standard" ...
QString toString(AppFieldStyle::Preset preset);

}  // namespace talvine
