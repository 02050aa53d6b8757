#pragma once

#include "shared/widgets/button/app_button_style.h"
#include "shared/widgets/paint/app_icon.h"

#include <QAbstractButton>

namespace talvine {

class SpinnerTicker;

// What AppButton and AppIconButton share: variant, size, loading and selected states, the leading
// icon, the style computed from the theme, hover/press/focus tracking and the painting of the box.
// A disabled button (setEnabled(false), the kit's "no action") and a loading one ignore pointer
// and keyboard activation; Enter, Return and Space activate a focused button.
class AppButtonBase : public QAbstractButton {
    Q_OBJECT
public:
    void setVariant(AppButtonVariant variant);
    AppButtonVariant variant() const { return m_variant; }
    void setSize(AppButtonSize size);
    AppButtonSize size() const { return m_size; }
    void setAppIcon(const AppIcon& icon);
    AppIcon appIcon() const { return m_icon; }
    // While loading the button shows a spinner in place of its content and looks disabled.
    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Applied after the computed style.
    void setStyleDelta(AppButtonStyleDelta delta);

    // The style of the current theme, variant, size and delta.
    AppButtonStyle currentStyle() const;
    // Whether the button paints (and behaves) disabled now.
    bool looksDisabled() const { return !isEnabled() || m_loading; }

protected:
    AppButtonBase(AppButtonVariant variant, AppButtonSize size, QWidget* parent);
    virtual bool isIconOnly() const = 0;
    // Paints the content inside the padding box.
    virtual void paintContent(QPainter& painter, const QRectF& contentRect, const AppButtonStyle& style) = 0;

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    static AppButtonStyle resolveStyle(const QWidget* context, bool iconOnly, const AppButtonStyleDelta& delta,
                                       AppButtonSize size, AppButtonVariant variant);

    AppButtonVariant m_variant;
    AppButtonSize m_size;
    AppIcon m_icon;
    bool m_loading = false;
    bool m_selected = false;
    bool m_keyboardFocus = false;
    AppButtonStyleDelta m_delta;
    SpinnerTicker* m_spinner;
};

}  // namespace talvine
