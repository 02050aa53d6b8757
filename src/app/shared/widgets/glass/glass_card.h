#pragma once

// A rounded (16) glass card; with setTappable(true) it reacts to the pointer: the theme's glass
// hover overlay while hovered, the press overlay while pressed, clipped to the corners, and
// emits tapped() on a click.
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
    bool isTappable() const { return m_tappable; }
    bool isPressed() const { return m_pressed; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_tappable = false;
    bool m_pressed = false;
    bool m_hovered = false;
};

}  // namespace talvine
