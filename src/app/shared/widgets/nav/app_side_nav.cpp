/*
 * Lays out and paints the vertical navigation: a logo box on top, then rows at a fixed pitch. Each
 * button is placed exactly where the selection pill rests for its index. Extended and rail modes
 * differ in width, row height, logo height and button shape. setExtended switches all of them,
 * rebuilds the logo and re-places everything. Painting fills the page background, then a surface
 * tint, the pill and a right-edge border.
 */
#include "shared/widgets/nav/app_side_nav.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/glass/glass_shadow_effect.h"
#include "shared/widgets/nav/nav_button.h"
#include "shared/widgets/nav/nav_colors.h"
#include "shared/widgets/nav/side_nav_logo.h"

#include <QPainter>
#include <QPainterPath>

namespace talvine {
namespace {

constexpr int kLogoPadding = 24;  // above and below the logo
constexpr int kLogoGap = 16;  // between the logo block and the list
constexpr int kListPadding = 10;  // at the sides of the list
constexpr int kRowGap = 4;  // above and below each row

int logoHeight(bool extended)
{
    // Extended mode uses the taller logo box (90) and the rail the shorter (44).
    return extended ? 90 : 44;
}

}  // namespace

AppSideNav::AppSideNav(const QList<AppBottomNavItem>& items, int currentIndex, bool extended, QWidget* parent)
    : NavBar(items, currentIndex, extended ? NavButton::Shape::sideExtended : NavButton::Shape::sideRail, parent),
      m_extended(extended)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setFixedWidth(widthFor(extended));
    rebuildLogo();
    refreshShadow();
}

QSize AppSideNav::sizeHint() const
{
    // Rail example: listTop is 24 + 44 + 24 + 16 = 108, and each row takes 56 + 8, so five items
    // give 108 + 5 * 64 = 428.
    return {widthFor(m_extended), listTop() + int(items().size()) * (rowHeight() + 2 * kRowGap)};
}

void AppSideNav::setExtended(bool extended)
{
    // No work when the mode is unchanged, so the logo is not rebuilt needlessly.
    if (extended == m_extended)
        return;
    m_extended = extended;
    setFixedWidth(widthFor(extended));
    for (NavButton* b : buttons())
        b->setShape(extended ? NavButton::Shape::sideExtended : NavButton::Shape::sideRail);
    rebuildLogo();
    relayout();
    update();
}

void AppSideNav::rebuildLogo()
{
    // The old logo is replaced because its form depends on the mode; on the first call m_logo is
    // null and deleting it does nothing.
    delete m_logo;
    m_logo = createSideNavLogo(m_extended, logoHeight(m_extended), this);
    // Shown explicitly because it may be created after the bar is already visible.
    m_logo->show();
}

QRect AppSideNav::logoRect() const
{
    // Extended mode insets the logo 24 from each side, the rail 12.
    const int side = m_extended ? 24 : 12;
    return QRect(side, kLogoPadding, std::max(0, width() - 2 * side), logoHeight(m_extended));
}

int AppSideNav::listTop() const
{
    return kLogoPadding + logoHeight(m_extended) + kLogoPadding + kLogoGap;
}

QRectF AppSideNav::pillRectFor(int index) const
{
    const int pitch = rowHeight() + 2 * kRowGap;
    // Rail example, index 2: pitch 64, so y = 108 + 128 + 4 = 240, x 10, and on the 96-wide rail
    // the row is 76 wide and 56 high.
    return QRectF(kListPadding, listTop() + index * pitch + kRowGap, std::max(0, width() - 2 * kListPadding),
                  rowHeight());
}

QRectF AppSideNav::pillRect() const
{
    const qreal position = pillPosition();
    const int pitch = rowHeight() + 2 * kRowGap;
    // Same formula as pillRectFor with the real pill position, so the pill slides between rows.
    return QRectF(kListPadding, listTop() + position * pitch + kRowGap, std::max(0, width() - 2 * kListPadding),
                  rowHeight());
}

void AppSideNav::relayout()
{
    for (int i = 0; i < buttons().size(); ++i)
        buttons()[i]->setGeometry(pillRectFor(i).toRect());
    if (m_logo)
        m_logo->setGeometry(logoRect());
}

void AppSideNav::refreshShadow()
{
    const AppColorScheme& s = AppTheme::of(this).colorScheme;
    const QColor colour = s.shadow.isValid() ? s.shadow : QColor(Qt::black);
    // The shadow falls 2 to the right with radius 0, matching the bar's square edges.
    shadow()->setShadows({BoxShadow{withAlpha(colour, 0.12), QPointF(2, 0), 15, 0}}, 0);
}

void AppSideNav::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void AppSideNav::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppColorScheme& s = AppTheme::of(this).colorScheme;
    const QRectF box(rect());
    // What lies behind the bar is the page background; frosted, it stays that colour.
    p.fillRect(box, AppTheme::backgroundColorOf(this));
    p.fillRect(box, withAlpha(s.surface, 0.80));
    QPainterPath selection;
    selection.addRoundedRect(pillRect(), 12, 12);
    p.fillPath(selection, navSelectionPillColor(this));
    // The border on the right edge only.
    p.fillRect(QRectF(box.width() - 1, 0, 1, box.height()), withAlpha(s.outline, 0.18));
}

}  // namespace talvine
