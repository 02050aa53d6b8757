#pragma once

// The frosted card that holds a form on the screens before the workspace: the backdrop behind
// it blurred (sigma 16), a translucent vertical gradient, a thin border, a soft shadow, a gloss
// over the top part and a highlight line along the top edge.
//
//   auto* card = new AuthGlassCard({heading, gap(AppSpacing::sm), line, gap(AppSpacing::xxl), button});
//   card->contentLayout()->addWidget(more);

#include "shared/widgets/layout/layout_builders.h"

#include <QImage>
#include <QWidget>

class QVBoxLayout;

namespace talvine {

class GlassShadowEffect;

class AuthGlassCard : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kRadius = 18;
    static constexpr qreal kBlurSigma = 16;

    explicit AuthGlassCard(QWidget* parent = nullptr, int padding = 24, qreal radius = kRadius);
    // The card holding a column of `items`.
    explicit AuthGlassCard(std::initializer_list<layout::Item> items, int padding = 24);

    QVBoxLayout* contentLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshShadow();
    // The blurred backdrop behind the card, or a null image when there is no backdrop.
    QImage blurredBackdrop();

    qreal m_radius;
    QVBoxLayout* m_layout;
    GlassShadowEffect* m_shadow;
    QImage m_blurred;
    QRect m_blurredRect;
    quint64 m_blurredVersion = 0;
};

}  // namespace talvine
