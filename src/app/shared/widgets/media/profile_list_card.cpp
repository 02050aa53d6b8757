#include "shared/widgets/media/profile_list_card.h"

#include "core/theme/app_theme.h"
#include "core/utils/app_breakpoints.h"
#include "shared/widgets/media/profile_avatar.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"

#include <QEvent>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace talvine {
namespace {

struct CardMetrics {
    int avatar, padding, gap;
    int titleSize, subtitleGap, subtitleSize, metaGap, metaSize;
    qreal trailingScale;
};

CardMetrics metricsFor(bool desktop, ProfileListCardDensity density)
{
    if (desktop)
        return {72, 24, 22, 28, 6, 22, 4, 16, 1.5};
    return {density == ProfileListCardDensity::dense ? 40 : 44, 16, 12, 15, 2, 13, 2, 11, 1.0};
}

// Paints a widget scaled around its centre (the trailing part on desktop widths).
class ScaleEffect : public QGraphicsEffect {
public:
    explicit ScaleEffect(QObject* parent) : QGraphicsEffect(parent) {}
    void setScale(qreal scale)
    {
        m_scale = scale;
        updateBoundingRect();
        update();
    }
    QRectF boundingRectFor(const QRectF& source) const override
    {
        const QPointF c = source.center();
        return QRectF(c.x() - source.width() * m_scale / 2, c.y() - source.height() * m_scale / 2,
                      source.width() * m_scale, source.height() * m_scale);
    }

protected:
    void draw(QPainter* painter) override
    {
        if (m_scale == 1.0) {
            drawSource(painter);
            return;
        }
        QPoint offset;
        const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
        const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->translate(centre);
        painter->scale(m_scale, m_scale);
        painter->translate(-centre);
        painter->drawPixmap(offset, pixmap);
        painter->restore();
    }

private:
    qreal m_scale = 1.0;
};

// Holds the trailing part, with room around it for its scaled look.
class TrailingHolder : public QWidget {
public:
    explicit TrailingHolder(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }
    void setChild(QWidget* child)
    {
        m_child = child;
        if (child) {
            child->setParent(this);
            child->installEventFilter(this);
            m_effect = new ScaleEffect(child);
            m_effect->setScale(m_scale);
            child->setGraphicsEffect(m_effect);
            child->show();
        }
        place();
    }
    void setScale(qreal scale)
    {
        m_scale = scale;
        if (m_child && m_effect)
            m_effect->setScale(scale);
        place();
    }
    QSize sizeHint() const override
    {
        if (!m_child)
            return {0, 0};
        const QSize hint = m_child->sizeHint();
        return {qRound(hint.width() * m_scale), qRound(hint.height() * m_scale)};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_child && event->type() == QEvent::LayoutRequest)
            place();
        return QWidget::eventFilter(watched, event);
    }
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place()
    {
        if (!m_child)
            return;
        const QSize hint = m_child->sizeHint();
        m_child->setGeometry((width() - hint.width()) / 2, (height() - hint.height()) / 2, hint.width(), hint.height());
        updateGeometry();
    }

    QWidget* m_child = nullptr;
    ScaleEffect* m_effect = nullptr;
    qreal m_scale = 1.0;
};

}  // namespace

ProfileListCard::ProfileListCard(ProfileListCardDensity density, QWidget* parent)
    : GlassCard(GlassIntensity::medium, QMargins(16, 16, 16, 16), parent), m_density(density)
{
    auto* row = new QWidget(this);
    row->setAttribute(Qt::WA_TranslucentBackground);
    m_row = new QHBoxLayout(row);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_avatar = new ProfileAvatar(44, row);
    m_row->addWidget(m_avatar, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(0);
    m_title = new AppText(QString(), kitFont(15, 600), QColor(), Qt::AlignLeft);
    m_title->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
    m_title->setElide(true);
    m_subtitle = new AppText(QString(), kitFont(13), QColor(), Qt::AlignLeft);
    m_subtitle->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
    m_subtitle->setElide(true);
    m_meta = new AppText(QString(), kitFont(11), QColor(), Qt::AlignLeft);
    m_meta->setColorFunction([](const QWidget* w) { return AppTheme::tertiaryTextColorOf(w); });
    m_meta->setElide(true);
    texts->addWidget(m_title);
    texts->addSpacing(2);
    texts->addWidget(m_subtitle);
    texts->addSpacing(2);
    texts->addWidget(m_meta);
    m_row->addLayout(texts, 1);

    m_trailingHolder = new TrailingHolder(row);
    m_row->addWidget(m_trailingHolder, 0, Qt::AlignVCenter);
    contentLayout()->addWidget(row);
    m_subtitle->hide();
    m_meta->hide();
    applyLayout();
}

void ProfileListCard::setProfile(const QString& name, const QString& avatarUrl, const QString& updatedAt)
{
    m_avatar->setProfile(name, avatarUrl, updatedAt);
}

void ProfileListCard::setTexts(const QString& title, const QString& subtitle, const QString& meta)
{
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    m_meta->setText(meta);
    m_subtitle->setVisible(!subtitle.isEmpty());
    m_meta->setVisible(!meta.isEmpty());
    applyLayout();
}

void ProfileListCard::setTrailing(QWidget* trailing)
{
    if (m_trailing && m_trailing != trailing)
        m_trailing->deleteLater();
    m_trailing = trailing;
    static_cast<TrailingHolder*>(m_trailingHolder)->setChild(trailing);
    applyLayout();
}

void ProfileListCard::setDensity(ProfileListCardDensity density)
{
    m_density = density;
    applyLayout();
}

void ProfileListCard::applyLayout()
{
    m_desktop = AppBreakpoints::isDesktop(this);
    const CardMetrics m = metricsFor(m_desktop, m_density);
    setPadding(QMargins(m.padding, m.padding, m.padding, m.padding));
    m_row->setSpacing(m.gap);
    m_avatar->setAvatarSize(m.avatar);
    m_title->setTextFont(kitFont(m.titleSize, 600));
    m_subtitle->setTextFont(kitFont(m.subtitleSize));
    m_meta->setTextFont(kitFont(m.metaSize));
    auto* texts = static_cast<QVBoxLayout*>(m_row->itemAt(1)->layout());
    texts->itemAt(1)->spacerItem()->changeSize(0, !m_subtitle->text().isEmpty() ? m.subtitleGap : 0);
    texts->itemAt(3)->spacerItem()->changeSize(0, !m_meta->text().isEmpty() ? m.metaGap : 0);
    texts->invalidate();
    static_cast<TrailingHolder*>(m_trailingHolder)->setScale(m.trailingScale);
    m_trailingHolder->setVisible(m_trailing != nullptr);
}

bool ProfileListCard::event(QEvent* event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::ParentChange) {
        QWidget* window = this->window();
        if (window != m_window) {
            if (m_window)
                m_window->removeEventFilter(this);
            m_window = window;
            if (m_window && m_window != this)
                m_window->installEventFilter(this);
        }
        applyLayout();
    }
    return GlassCard::event(event);
}

bool ProfileListCard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize && AppBreakpoints::isDesktop(this) != m_desktop)
        applyLayout();
    return GlassCard::eventFilter(watched, event);
}

}  // namespace talvine
