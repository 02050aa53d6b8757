#pragma once

// The application's standard button: a label with an optional leading icon, in five variants
// (primary, secondary, outline, ghost, destructive) and three sizes (xs, sm, md), styled from the
// theme in light and dark alike.
//
//   auto* send = new AppButton(l10n.continueWithGoogle(), AppButtonVariant::primary, AppButtonSize::md);
//   send->setExpand(true);                          // take the full width the parent offers
//   send->setAppIcon(AppIcon::material("arrow_back"));
//   send->setLabelPixelSize(16);                    // instead of the size's 14
//   connect(send, &AppButton::clicked, this, &Screen::send);
//   send->setLoading(true);     // spinner instead of the label; ignores clicks until cleared
//   send->setEnabled(false);    // "no action": disabled look, no clicks
// Focused buttons activate on Enter, Return and Space.

#include "shared/widgets/button/app_button_base.h"

#include <optional>

namespace talvine {

class AppButton : public AppButtonBase {
    Q_OBJECT
public:
    explicit AppButton(const QString& label = {}, AppButtonVariant variant = AppButtonVariant::primary,
                       AppButtonSize size = AppButtonSize::md, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return text(); }
    // With expand the button fills the width of its parent.
    void setExpand(bool expand);
    bool expands() const { return m_expand; }
    // Overrides the colour of the label and icon (e.g. ghost buttons in the primary colour).
    void setForegroundOverride(const QColor& color);
    // The label's pixel size instead of its button size's (nothing: the size's again). The
    // button's height follows the label's line.
    void setLabelPixelSize(std::optional<int> pixelSize);
    // The label's pixel size in use.
    int currentLabelPixelSize() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The label's pixel size for a button size.
    static int labelPixelSize(AppButtonSize size);

protected:
    bool isIconOnly() const override { return false; }
    void paintContent(QPainter& painter, const QRectF& contentRect, const AppButtonStyle& style) override;

private:
    bool m_expand = false;
    QColor m_foregroundOverride;
    std::optional<int> m_labelPixelSize;
};

}  // namespace talvine
