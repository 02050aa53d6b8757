#pragma once

// A rounded (16) glass card; with setTappable(true) it is one of the kit's clickable surfaces
// (AppClickable): the theme's glass hover overlay while hovered, the press overlay while pressed,
// clipped to the corners, the focus ring under keyboard focus (reached by Tab), and tapped() on a
// click or Enter, Return or Space.
//
//   auto* card = new GlassCard(GlassIntensity::medium, QMargins(16, 16, 16, 16));
//   card->contentLayout()->addWidget(row);
//   card->setTappable(true);
//   connect(card, &GlassCard::tapped, this, &Screen::open);

#include "shared/widgets/glass/glass_surface.h"

namespace talvine {

class GlassCard : public GlassSurface {
    Q_OBJECT
public:
    explicit GlassCard(GlassIntensity intensity = GlassIntensity::medium, const QMargins& padding = QMargins(),
                       QWidget* parent = nullptr);

    void setTappable(bool tappable);
    bool isTappable() const { return isClickable(); }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace talvine
