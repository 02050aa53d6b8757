#include "shared/widgets/nav/app_side_nav.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/glass/glass_shadow_effect.h"
#include "shared/widgets/nav/nav_button.h"
#include "shared/widgets/nav/nav_colors.h"
#include "shared/widgets/nav/side_nav_logo.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace talvine {
namespace {

constexpr int kPillMs = 220;
constexpr int kLogoPadding = 24;   // above and below the logo
constexpr int kLogoGap = 16;       // between the logo block and the list
constexpr int kListPadding = 10;   // at the sides of the list
constexpr int kRowGap = 4;         // above and below each row

int logoHeight(bool extended)
{
    return extended ? 90 : 44;
}

}  // namespace

AppSideNav::AppSideNav(const QList<AppBottomNavItem>& items, int currentIndex, bool extended, QWidget* parent)
    : QWidget(parent), m_items(items), m_index(currentIndex), m_extended(extended), m_pillFrom(currentIndex),
      m_pillTo(currentIndex), m_pill(new AnimationController(this)), m_shadow(new GlassShadowEffect(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    setFixedWidth(widthFor(extended));
    m_pill->setDuration(kPillMs);
    m_pill->setValue(1);
    connect(m_pill, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    const NavButton::Shape shape = extended ? NavButton::Shape::sideExtended : NavButton::Shape::sideRail;
    for (int i = 0; i < m_items.size(); ++i) {
        auto* b = new NavButton(m_items[i], shape, this);
        b->setItemSelected(i == m_index, false);
        connect(b, &QAbstractButton::clicked, this, [this, i] { emit selected(i); });
        m_buttons.append(b);
    }
    rebuildLogo();
    setGraphicsEffect(m_shadow);
    refreshShadow();
}

NavButton* AppSideNav::button(int index) const
{
    return m_buttons.value(index);
}

QSize AppSideNav::sizeHint() const
{
    return {widthFor(m_extended), listTop() + int(m_items.size()) * (rowHeight() + 2 * kRowGap)};
}

void AppSideNav::setExtended(bool extended)
{
    if (extended == m_extended)
        return;
    m_extended = extended;
    setFixedWidth(widthFor(extended));
    for (NavButton* b : m_buttons)
        b->setShape(extended ? NavButton::Shape::sideExtended : NavButton::Shape::sideRail);
    rebuildLogo();
    relayout();
    update();
}

void AppSideNav::rebuildLogo()
{
    delete m_logo;
    m_logo = createSideNavLogo(m_extended, logoHeight(m_extended), this);
    m_logo->show();
}

QRect AppSideNav::logoRect() const
{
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
    return QRectF(kListPadding, listTop() + index * pitch + kRowGap, std::max(0, width() - 2 * kListPadding), rowHeight());
}

QRectF AppSideNav::pillRect() const
{
    const qreal t = m_pill->curvedValue(MotionCurves::easeOutCubic());
    const qreal position = m_pillFrom + (m_pillTo - m_pillFrom) * t;
    const int pitch = rowHeight() + 2 * kRowGap;
    return QRectF(kListPadding, listTop() + position * pitch + kRowGap, std::max(0, width() - 2 * kListPadding),
                  rowHeight());
}

bool AppSideNav::isPillMoving() const
{
    return m_pill->isAnimating();
}

void AppSideNav::setCurrentIndex(int index)
{
    if (index == m_index)
        return;
    const int pitch = rowHeight() + 2 * kRowGap;
    m_pillFrom = (pillRect().top() - listTop() - kRowGap) / pitch;
    m_pillTo = index;
    m_index = index;
    m_pill->setValue(0);
    m_pill->forward();
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setItemSelected(i == index);
    update();
}

void AppSideNav::relayout()
{
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setGeometry(pillRectFor(i).toRect());
    if (m_logo)
        m_logo->setGeometry(logoRect());
}

void AppSideNav::refreshShadow()
{
    const AppColorScheme& s = AppTheme::of(this).colorScheme;
    const QColor shadow = s.shadow.isValid() ? s.shadow : QColor(Qt::black);
    m_shadow->setShadows({BoxShadow{withAlpha(shadow, 0.12), QPointF(2, 0), 15, 0}}, 0);
}

void AppSideNav::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void AppSideNav::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        refreshShadow();
        update();
    }
    QWidget::changeEvent(event);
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
