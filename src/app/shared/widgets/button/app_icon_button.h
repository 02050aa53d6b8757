#pragma once

// A square button holding one icon, with the variants, sizes and states of AppButton.
//
//   auto* close = new AppIconButton(AppIcon::material("close"), AppButtonVariant::ghost, AppButtonSize::sm);
//   close->setAccessibleName("Close");
//   close->setStyleDelta([](AppButtonStyle& s) { s.radius = 999; });   // applied after the computed look

#include "shared/widgets/button/app_button_base.h"

namespace talvine {

class AppIconButton : public AppButtonBase {
    Q_OBJECT
public:
    explicit AppIconButton(const AppIcon& icon = {}, AppButtonVariant variant = AppButtonVariant::primary,
                           AppButtonSize size = AppButtonSize::md, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool isIconOnly() const override { return true; }
    void paintContent(QPainter& painter, const QRectF& contentRect, const AppButtonStyle& style) override;
};

}  // namespace talvine
