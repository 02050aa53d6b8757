#include "features/dashboard/presentation/widgets/worker/worker_jobs_filter_button.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/paint/box_shadow.h"
#include "shared/widgets/paint/kit_font.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace talvine {
namespace {

constexpr int kIconSize = 18;
constexpr int kBadgeMinSize = 20;
constexpr int kBadgeSidePadding = 5;
constexpr qreal kBadgeBorder = 1.5;
const BoxShadow kBadgeShadow{QColor::fromRgbF(0, 0, 0, 0.14f), QPointF(0, 4), 10, 0};

// The count pill. Its widget is larger than the pill by the shadow's reach, so the shadow is not
// cut off at the pill's edge.
class FilterCountBadge : public QWidget {
public:
    explicit FilterCountBadge(QWidget* parent) : QWidget(parent), m_font(kitFont(10, 700))
    {
        setObjectName(QStringLiteral("workerJobsFilterBadge"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setLabel(const QString& label)
    {
        m_label = label;
        resize(sizeHint());
        update();
    }
    const QString& label() const { return m_label; }
    // The pill's own size, without the shadow's room.
    QSize pillSize() const
    {
        const QFontMetrics metrics(m_font);
        return {std::max(kBadgeMinSize, metrics.horizontalAdvance(m_label) + 2 * kBadgeSidePadding), kBadgeMinSize};
    }
    int shadowRoom() const { return int(std::ceil(boxShadowExtent(kBadgeShadow))); }
    QSize sizeHint() const override { return pillSize() + QSize(2 * shadowRoom(), 2 * shadowRoom()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF pill(QPointF(shadowRoom(), shadowRoom()), QSizeF(pillSize()));
        const qreal radius = pill.height() / 2.0;
        paintBoxShadow(painter, pill, radius, kBadgeShadow);
        const AppColorScheme& scheme = AppTheme::of(this).colorScheme;
        const bool dark = AppTheme::brightnessOf(this) == Brightness::dark;
        const QRectF inner = pill.adjusted(kBadgeBorder / 2, kBadgeBorder / 2, -kBadgeBorder / 2, -kBadgeBorder / 2);
        painter.setPen(QPen(dark ? QColor(0x0A, 0x0A, 0x0F) : QColor(Qt::white), kBadgeBorder));
        painter.setBrush(scheme.primary);
        painter.drawRoundedRect(inner, inner.height() / 2.0, inner.height() / 2.0);
        painter.setFont(m_font);
        painter.setPen(scheme.onPrimary);
        painter.drawText(pill, Qt::AlignCenter, m_label);
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange)
            update();
        QWidget::changeEvent(event);
    }

private:
    QString m_label;
    QFont m_font;
};

}  // namespace

WorkerJobsFilterButton::WorkerJobsFilterButton(int activeFilterCount, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WorkerJobsFilterButton"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_button = new AppIconButton(AppIcon::material(QStringLiteral("tune")).withSize(kIconSize),
                                 AppButtonVariant::outline, AppButtonSize::md);
    m_button->setAccessibleName(QStringLiteral("Filters"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, kBadgeOverhang, kBadgeOverhang, kBadgeOverhang);
    layout->addWidget(m_button);
    m_badge = new FilterCountBadge(this);
    m_badge->hide();
    connect(m_button, &AppIconButton::clicked, this, &WorkerJobsFilterButton::pressed);
    setActiveFilterCount(activeFilterCount);
}

QString WorkerJobsFilterButton::badgeText() const
{
    return m_badge->isVisibleTo(this) ? static_cast<FilterCountBadge*>(m_badge)->label() : QString();
}

void WorkerJobsFilterButton::setActiveFilterCount(int count)
{
    m_count = std::max(0, count);
    const QString label = m_count > 0 ? QString::number(m_count) : QString();
    static_cast<FilterCountBadge*>(m_badge)->setLabel(label);
    m_badge->setVisible(!label.isEmpty());
    m_button->setAccessibleDescription(label.isEmpty() ? QString() : QStringLiteral("%1 active").arg(label));
    placeBadge();
}

void WorkerJobsFilterButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

void WorkerJobsFilterButton::placeBadge()
{
    // The pill's top-right corner stands kBadgeOverhang outside the button's top-right corner.
    auto* badge = static_cast<FilterCountBadge*>(m_badge);
    const QRect button = m_button->geometry();
    const QPoint pillTopRight(button.right() + 1 + kBadgeOverhang, button.top() - kBadgeOverhang);
    const int room = badge->shadowRoom();
    badge->move(pillTopRight.x() - badge->pillSize().width() - room, pillTopRight.y() - room);
    badge->raise();
}

}  // namespace talvine
