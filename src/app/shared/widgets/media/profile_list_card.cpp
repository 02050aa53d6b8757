/*
 * Builds a glass card row of an avatar, a column of up to three elided texts and an optional
 * trailing widget, and sizes all of it from one set of metrics picked by the desktop breakpoint
 * and the density. applyLayout is the one place that pushes those metrics into the padding, avatar
 * size, fonts, text spacers and trailing holder. Every setter and the window-resize follower call
 * it after changing state. The trailing widget lives in a TrailingHolder, which either shows it
 * live at its own size or hides it and paints an enlarged snapshot. Which one depends on whether a
 * rescale callback was given.
 */
#include "shared/widgets/media/profile_list_card.h"

#include "core/theme/app_theme.h"
#include "core/utils/app_breakpoints.h"
#include "shared/widgets/layout/window_resize_follower.h"
#include "shared/widgets/media/profile_avatar.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace talvine {
namespace {

// Pixel sizes for one layout: avatar side, card padding, avatar-to-text gap, font sizes of the
// three texts with the gaps above subtitle and meta, and the factor the trailing part is enlarged
// by.
struct CardMetrics {
    int avatar, padding, gap;
    int titleSize, subtitleGap, subtitleSize, metaGap, metaSize;
    qreal trailingScale;
};

// Desktop ignores density. On narrow windows density changes only the avatar: dense gives 40,
// regular 44. Desktop gives, for example, a 72 avatar, 24 padding and a trailing scale of 1.5.
CardMetrics metricsFor(bool desktop, ProfileListCardDensity density)
{
    if (desktop)
        return {72, 24, 22, 28, 6, 22, 4, 16, 1.5};
    return {density == ProfileListCardDensity::dense ? 40 : 44, 16, 12, 15, 2, 13, 2, 11, 1.0};
}

// Holds the trailing part. At scale 1 the part shows (and takes input) itself; scaled (desktop
// widths) the holder paints it enlarged around its centre instead. Graphics effects cannot be
// nested inside the glass card's shadow, so the scaled look is painted, not an effect.
class TrailingHolder : public QWidget {
public:
    // Translucent so the glass card behind shows through the holder.
    explicit TrailingHolder(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }
    void setChild(QWidget* child)
    {
        m_child = child;
        if (child) {
            // Reparenting makes the holder own the child, and the event filter lets the holder
            // notice when the child's size hint may have changed.
            child->setParent(this);
            child->installEventFilter(this);
        }
        place();
    }
    void setScale(qreal scale)
    {
        m_scale = scale;
        place();
    }
    // The reserved size is the child's hint times the scale: a 40x20 child at scale 1.5 asks for
    // 60x30.
    QSize sizeHint() const override
    {
        if (!m_child)
            return {0, 0};
        const QSize hint = m_child->sizeHint();
        return {qRound(hint.width() * m_scale), qRound(hint.height() * m_scale)};
    }
    // Keeping the minimum equal to the hint stops the row layout from squeezing the holder below
    // the scaled size.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // place is queued rather than called here, so the child finishes the layout or update it
        // is handling before its hint is read again.
        if (watched == m_child && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::UpdateRequest))
            QMetaObject::invokeMethod(
                this, [this] { place(); }, Qt::QueuedConnection);
        return QWidget::eventFilter(watched, event);
    }
    void resizeEvent(QResizeEvent*) override { place(); }
    void paintEvent(QPaintEvent*) override
    {
        // At scale 1 the live child paints itself, so there is nothing to draw here.
        if (!m_child || m_scale == 1.0)
            return;
        const QSize hint = m_child->sizeHint();
        // The pixmap is rendered at device pixel ratio times scale so the enlarged image stays
        // sharp: at ratio 2 and scale 1.5, a 40x20 hint gives a 120x60 pixmap.
        const qreal dpr = devicePixelRatioF() * m_scale;
        QPixmap pixmap((QSizeF(hint) * dpr).toSize());
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        // DrawChildren without DrawWindowBackground leaves the transparent fill in place, so only
        // the child's own painting lands in the snapshot.
        m_child->render(&pixmap, QPoint(), QRegion(), QWidget::DrawChildren);
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF shown = QSizeF(hint) * m_scale;
        // The enlarged image is centred in the holder, matching where place centres the live
        // child.
        painter.drawPixmap(QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown),
                           pixmap, QRectF(pixmap.rect()));
    }

private:
    void place()
    {
        if (!m_child)
            return;
        const QSize hint = m_child->sizeHint();
        // The child keeps its own unscaled hint, centred. It is visible only at scale 1, so a
        // scaled snapshot never sits on top of a live copy.
        m_child->setGeometry((width() - hint.width()) / 2, (height() - hint.height()) / 2, hint.width(), hint.height());
        m_child->setVisible(m_scale == 1.0);
        // updateGeometry makes the row layout re-read the scaled hint after a scale or child
        // change.
        updateGeometry();
        update();
    }

    QWidget* m_child = nullptr;
    qreal m_scale = 1.0;
};

}  // namespace

// The 16 padding given to GlassCard is replaced by the metrics as soon as applyLayout runs at the
// end of the constructor.
ProfileListCard::ProfileListCard(ProfileListCardDensity density, QWidget* parent)
    : GlassCard(GlassIntensity::medium, QMargins(16, 16, 16, 16), parent), m_density(density)
{
    auto* row = new QWidget(this);
    row->setAttribute(Qt::WA_TranslucentBackground);
    m_row = new QHBoxLayout(row);
    m_row->setContentsMargins(0, 0, 0, 0);
    // The one gap of the row is the avatar's; the trailing part follows the texts directly.
    m_row->setSpacing(0);
    // 44 and the 12 gap below are first values only; applyLayout sets both from the metrics.
    m_avatar = new ProfileAvatar(44, row);
    m_row->addWidget(m_avatar, 0, Qt::AlignVCenter);
    m_avatarGap = new QSpacerItem(12, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_row->addItem(m_avatarGap);

    auto* texts = new QVBoxLayout;
    // Kept so applyLayout can reach the spacers this column holds at indices 1 and 3.
    m_texts = texts;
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
    // This spacer is item 1 and the next is item 3 of the column; applyLayout resizes them by
    // index, so the insertion order must stay.
    texts->addSpacing(2);
    texts->addWidget(m_subtitle);
    texts->addSpacing(2);
    texts->addWidget(m_meta);
    // Stretch 1 gives the text column all spare width, so long texts elide rather than push the
    // trailing part out.
    m_row->addLayout(texts, 1);

    m_trailingHolder = new TrailingHolder(row);
    m_row->addWidget(m_trailingHolder, 0, Qt::AlignVCenter);
    contentLayout()->addWidget(row);
    // Subtitle and meta stay hidden until setTexts gives them non-empty text.
    m_subtitle->hide();
    m_meta->hide();
    applyLayout();
    // The layout follows the window's breakpoint.
    new WindowResizeFollower(
        this, [this] { applyLayout(); },
        [this] {
            // A resize re-applies the layout only when the desktop test disagrees with the one
            // last applied, so resizes within one breakpoint do no work.
            if (AppBreakpoints::isDesktop(this) != m_desktop)
                applyLayout();
        });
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
    // An empty subtitle or meta is hidden, and applyLayout then zeroes the spacer above it.
    m_subtitle->setVisible(!subtitle.isEmpty());
    m_meta->setVisible(!meta.isEmpty());
    applyLayout();
}

void ProfileListCard::setTrailing(QWidget* trailing)
{
    // The previous part is deleted later only when a different widget is passed, so setting the
    // same widget again keeps it. A null argument removes the part and hides the holder.
    if (m_trailing && m_trailing != trailing)
        m_trailing->deleteLater();
    m_trailing = trailing;
    // The holder reparents the widget, so the card's widget tree owns it from here on.
    static_cast<TrailingHolder*>(m_trailingHolder)->setChild(trailing);
    applyLayout();
}

void ProfileListCard::setTrailingInteractive(std::function<void(qreal scale)> rescale)
{
    m_rescaleTrailing = std::move(rescale);
    // The callback runs at once with the current scale, so the part matches the present layout
    // before any later change.
    if (m_rescaleTrailing)
        m_rescaleTrailing(m_trailingScale);
    applyLayout();
}

qreal ProfileListCard::trailingScale() const
{
    return m_trailingScale;
}

void ProfileListCard::setDensity(ProfileListCardDensity density)
{
    m_density = density;
    applyLayout();
}

void ProfileListCard::applyLayout()
{
    // Stored so the resize follower can tell when the breakpoint side flips.
    m_desktop = AppBreakpoints::isDesktop(this);
    const CardMetrics m = metricsFor(m_desktop, m_density);
    setPadding(QMargins(m.padding, m.padding, m.padding, m.padding));
    m_avatarGap->changeSize(m.gap, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_avatar->setAvatarSize(m.avatar);
    m_title->setTextFont(kitFont(m.titleSize, 600));
    m_subtitle->setTextFont(kitFont(m.subtitleSize));
    m_meta->setTextFont(kitFont(m.metaSize));
    QVBoxLayout* texts = m_texts;
    // A gap appears only above a non-empty text: on desktop with a subtitle this spacer is 6 high,
    // and without one it is 0.
    texts->itemAt(1)->spacerItem()->changeSize(0, !m_subtitle->text().isEmpty() ? m.subtitleGap : 0);
    texts->itemAt(3)->spacerItem()->changeSize(0, !m_meta->text().isEmpty() ? m.metaGap : 0);
    texts->invalidate();
    m_row->invalidate();
    // Compared before overwriting, so the rescale callback fires only when the scale actually
    // changes.
    const bool rescaled = m.trailingScale != m_trailingScale;
    m_trailingScale = m.trailingScale;
    // An interactive part stays live at scale 1 in the holder and scales itself through the
    // callback; a plain part is enlarged by the holder's painting.
    static_cast<TrailingHolder*>(m_trailingHolder)->setScale(m_rescaleTrailing ? 1.0 : m_trailingScale);
    if (rescaled && m_rescaleTrailing)
        m_rescaleTrailing(m_trailingScale);
    // Without a trailing part the holder is hidden, so it adds no width to the row.
    m_trailingHolder->setVisible(m_trailing != nullptr);
}

}  // namespace talvine
