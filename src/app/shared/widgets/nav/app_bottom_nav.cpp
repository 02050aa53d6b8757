/*
 * Lays out and paints the floating bottom bar. The content box, inset 2 at the sides and 6 above
 * and below, is split into equal slots, one per item. Buttons and the selection pill sit 4 in from
 * each slot's sides. Painting layers the blurred backdrop, a translucent surface fill, the pill at
 * NavBar's current position and a hairline border, all in a pill shape. Resizes re-place the
 * buttons and refresh the shadow, whose radius follows the height.
 */
#include "shared/widgets/nav/app_bottom_nav.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/glass/glass_shadow_effect.h"
#include "shared/widgets/nav/nav_button.h"
#include "shared/widgets/nav/nav_colors.h"

#include <QPainter>
#include <QPainterPath>

namespace talvine {
namespace {

// Every use caps this at half the height, so ends are fully round whatever the bar's size.
constexpr qreal kRadius = 296;  // a pill at any width
constexpr qreal kBlurSigma = 16;

}  // namespace

AppBottomNav::AppBottomNav(const QList<AppBottomNavItem>& items, int currentIndex, QWidget* parent)
    : NavBar(items, currentIndex, NavButton::Shape::bottom, parent)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    refreshShadow();
}

QSize AppBottomNav::sizeHint() const
{
    // 72 per item plus 4 for the two side paddings of 2: four items give 292 wide.
    return {int(items().size()) * 72 + 4, kHeight};
}

QRectF AppBottomNav::contentRect() const
{
    // Inner padding of 2 at the sides and 6 above and below.
    return QRectF(rect()).adjusted(2, 6, -2, -6);
}

QRectF AppBottomNav::pillRectFor(int index) const
{
    const QRectF content = contentRect();
    // An empty item list gives a slot of 0, avoiding division by zero, and the width is clamped at
    // 0.
    const qreal slot = items().isEmpty() ? 0 : content.width() / items().size();
    // Example: width 292 gives content 288; with four items each slot is 72, so index 1 starts at
    // 2 + 72 + 4 = 78 and is 64 wide.
    return QRectF(content.left() + index * slot + 4, content.top(), std::max<qreal>(0, slot - 8), content.height());
}

QRectF AppBottomNav::pillRect() const
{
    const QRectF content = contentRect();
    const qreal slot = items().isEmpty() ? 0 : content.width() / items().size();
    // pillPosition is a real number, so a value between two indices places the pill between their
    // slots.
    const qreal position = pillPosition();
    return QRectF(content.left() + position * slot + 4, content.top(), std::max<qreal>(0, slot - 8), content.height());
}

void AppBottomNav::layoutButtons()
{
    const QRectF content = contentRect();
    const qreal slot = items().isEmpty() ? 0 : content.width() / items().size();
    for (int i = 0; i < buttons().size(); ++i) {
        // Each button sits 4 in from the sides of its slot.
        const QRectF r(content.left() + i * slot + 4, content.top(), std::max<qreal>(0, slot - 8), content.height());
        buttons()[i]->setGeometry(
            QRect(qRound(r.left()), int(r.top()), qRound(r.right()) - qRound(r.left()), int(r.height())));
    }
}

void AppBottomNav::refreshShadow()
{
    const AppColorScheme& s = AppTheme::of(this).colorScheme;
    // Falls back to black when the scheme has no valid shadow colour.
    const QColor colour = s.shadow.isValid() ? s.shadow : QColor(Qt::black);
    shadow()->setShadows({BoxShadow{withAlpha(colour, 0.12), QPointF(0, 8), 22, 0}},
                         std::min<qreal>(kRadius, height() / 2.0));
}

void AppBottomNav::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
    refreshShadow();
}

void AppBottomNav::paintEvent(QPaintEvent*)
{
    if (m_blur.isCapturing())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppColorScheme& s = AppTheme::of(this).colorScheme;
    const QRectF box(rect());
    const qreal r = std::min(kRadius, box.height() / 2);
    QPainterPath pill;
    pill.addRoundedRect(box, r, r);
    m_blur.paint(p, pill, kBlurSigma, AppTheme::backgroundColorOf(this));
    // An 80% surface over the blurred backdrop gives the frosted look.
    p.fillPath(pill, withAlpha(s.surface, 0.80));
    // The selection pill, under the buttons.
    QPainterPath selection;
    selection.addRoundedRect(pillRect(), 100, 100);
    p.fillPath(selection, navSelectionPillColor(this));
    // A 1 px border all round.
    QPainterPath border;
    // The half-pixel inset centres the 1 px pen on whole pixels, so the border stays crisp and
    // inside the widget.
    border.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), r - 0.5, r - 0.5);
    p.setPen(QPen(withAlpha(s.outline, 0.18), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(border);
}

}  // namespace talvine
