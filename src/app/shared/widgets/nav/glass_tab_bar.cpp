/*
 * Builds a frosted segmented control in two layers. GlassTabBar keeps the labels, the selected
 * index and the padding, and lays out one GlassTabBarBox inside that padding. The box is a friend
 * and reads those fields directly; it paints the blurred glass, the sliding pill and the labels,
 * and places one GlassTab over each slot to take hover, focus and taps. A tap only emits
 * selected(i): the pill and labels move when the owner calls setSelectedIndex, which passes the
 * change to the box's select(). The bar's geometry queries forward to the box and translate its
 * rectangles by the box's position.
 */
#include "shared/widgets/nav/glass_tab_bar.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/glass/glass_shadow_effect.h"
#include "shared/widgets/nav/nav_colors.h"
#include "shared/widgets/paint/backdrop_blur.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <vector>

namespace talvine {
namespace {

// Inset of the tabs from the box edge on every side, so a 44-high box leaves slots and the pill 38
// high.
constexpr int kInner = 3;
constexpr qreal kBoxRadius = 14;
constexpr qreal kPillRadius = 11;
// Durations in milliseconds. The pill slide eases with easeOutExpo and the label fade with
// easeOutCubic.
constexpr int kPillMs = 380;
constexpr int kLabelMs = 300;
constexpr qreal kBlurSigma = 16;
// Alpha of onSurface for a tab's hover ink and press ink.
constexpr qreal kHoverInk = 0.04;
constexpr qreal kPressInk = 0.08;

// One tab's tappable area over the box: the ink of hover and press, the keyboard focus ring, and
// activation by a click, Enter, Return or Space. The box paints the pill and the label under it.
class GlassTab : public AppClickable {
public:
    GlassTab(const QString& label, QWidget* parent) : AppClickable(parent)
    {
        // The ink uses the pill's radius, so the hover and press shapes match the pill that sits
        // behind the tab.
        setInkRadius(kPillRadius);
        // Only the selected tab is checked; the box sets this in its constructor and in select().
        setCheckable(true);
        setAccessibleRole(QAccessible::PageTab);
        setAccessibleName(label);
    }

protected:
    QColor hoverInk() const override { return withAlpha(AppTheme::of(this).colorScheme.onSurface, kHoverInk); }
    QColor pressInk() const override { return withAlpha(AppTheme::of(this).colorScheme.onSurface, kPressInk); }
};

}  // namespace

// The glass box itself: paints the box, the pill and the labels under the tabs' tappable areas.
class GlassTabBarBox : public QWidget {
public:
    explicit GlassTabBarBox(GlassTabBar* bar)
        : QWidget(bar), m_bar(bar), m_pill(new AnimationController(this)), m_shadow(new GlassShadowEffect(this))
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedHeight(GlassTabBar::kBoxHeight);
        m_pill->setDuration(kPillMs);
        // Value 1 means the slide is finished, so the pill rests on the selected index and
        // pillRect() equals tabRect(index) until the first select().
        m_pill->setValue(1);
        m_pillFrom = m_pillTo = bar->m_index;
        connect(m_pill, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
        for (int i = 0; i < bar->m_tabs.size(); ++i) {
            auto* tab = new GlassTab(bar->m_tabs[i], this);
            tab->setChecked(i == bar->m_index);
            // A tap only reports the index; the pill moves when the owner answers with
            // setSelectedIndex.
            connect(tab, &AppClickable::clicked, bar, [bar, i] { emit bar->selected(i); });
            m_tabs.push_back(tab);
            auto* label = new AnimationController(this);
            label->setDuration(kLabelMs);
            connect(label, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
            m_labels.push_back(label);
        }
        // One font for each weight the animated label can round to; paintEvent picks one of these
        // three by labelWeight().
        for (int weight : {500, 600, 700})
            m_fonts.push_back(kitFont(13.5, weight, -0.2));
        setGraphicsEffect(m_shadow);
        refreshShadow();
    }

    QRectF innerRect() const { return QRectF(rect()).adjusted(kInner, kInner, -kInner, -kInner); }
    // Each tab gets an equal share of the inner width: a 300-wide box gives 294 inside, or 147 per
    // tab with two tabs. With no tabs it is 0, which avoids dividing by zero.
    qreal tabWidth() const { return m_bar->m_tabs.isEmpty() ? 0 : innerRect().width() / m_bar->m_tabs.size(); }
    QRectF tabRect(int index) const
    {
        const QRectF inner = innerRect();
        return QRectF(inner.left() + index * tabWidth(), inner.top(), tabWidth(), inner.height());
    }
    // Places the pill between m_pillFrom and m_pillTo, in tab units, by the curved progress. For
    // example, from 0 to 2 at t 0.5 puts it on slot 1, one tab width right of the inner left.
    QRectF pillRect() const
    {
        const qreal t = m_pill->curvedValue(MotionCurves::easeOutExpo());
        const qreal position = m_pillFrom + (m_pillTo - m_pillFrom) * t;
        const QRectF inner = innerRect();
        return QRectF(inner.left() + position * tabWidth(), inner.top(), tabWidth(), inner.height());
    }
    bool isPillMoving() const { return m_pill->isAnimating(); }

    // An index out of range reads as unselected (0).
    qreal labelProgress(int index) const
    {
        if (index < 0 || index >= int(m_labels.size()))
            return 0;
        return m_labels[size_t(index)]->curvedValue(MotionCurves::easeOutCubic());
    }
    QColor labelColor(int index) const
    {
        // The colour runs from onSurface at 0.55 to white as the progress goes from 0 to 1.
        const QColor unselected = withAlpha(AppTheme::of(this).colorScheme.onSurface, 0.55);
        return lerpColor(unselected, QColor(Qt::white), labelProgress(index));
    }
    // The weight goes from 500 unselected to 700 selected; a progress of 0.5 gives 600.
    int labelWeight(int index) const { return qRound(500 + 200 * labelProgress(index)); }

    // Converts the pill's current left edge back into tab units, so a change during a slide
    // continues from where the pill is instead of jumping. The from argument is used only while
    // the tab width is 0. The pill controller then restarts from 0, each label fades toward 1 or
    // 0, and the checked state moves to the new tab.
    void select(int from, int to)
    {
        const qreal w = tabWidth();
        m_pillFrom = w > 0 ? (pillRect().left() - innerRect().left()) / w : from;
        m_pillTo = to;
        m_pill->setValue(0);
        m_pill->forward();
        for (int i = 0; i < int(m_labels.size()); ++i) {
            m_labels[size_t(i)]->animateTo(i == to ? 1.0 : 0.0);
            m_tabs[size_t(i)]->setChecked(i == to);
        }
        update();
    }

    // Only the accessible names are stored per tab; the painted labels are read from m_tabs on
    // every paint.
    void relabel()
    {
        for (int i = 0; i < int(m_tabs.size()); ++i)
            m_tabs[size_t(i)]->setAccessibleName(m_bar->m_tabs[i]);
        update();
    }

    AppClickable* tab(int index) const
    {
        return index >= 0 && index < int(m_tabs.size()) ? m_tabs[size_t(index)] : nullptr;
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        // The backdrop is set to the bar's parent on every show, so the blur samples whatever the
        // bar sits on at that time.
        m_blur.setBackdrop(m_bar->parentWidget());
        if (!m_shown) {
            // On first display the selected label comes in from the unselected look.
            m_shown = true;
            for (int i = 0; i < int(m_labels.size()); ++i) {
                m_labels[size_t(i)]->setValue(0);
                if (i == m_bar->m_index)
                    m_labels[size_t(i)]->forward();
            }
        }
    }

    void changeEvent(QEvent* event) override
    {
        // A palette change can switch the theme, so the shadow colour is rebuilt and the box
        // repainted.
        if (event->type() == QEvent::PaletteChange) {
            refreshShadow();
            update();
        }
        QWidget::changeEvent(event);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The slots depend on the width, so every resize moves each tappable area back over its
        // slot.
        for (int i = 0; i < int(m_tabs.size()); ++i)
            m_tabs[size_t(i)]->setGeometry(tabRect(i).toAlignedRect());
    }

    void paintEvent(QPaintEvent*) override
    {
        // Paints in this order: the blurred backdrop clipped to the rounded box, a 0.78 surface
        // veil, the pill, the labels, then a hairline border. Nothing is drawn while m_blur is
        // capturing.
        if (m_blur.isCapturing())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const AppColorScheme& s = AppTheme::of(this).colorScheme;
        const bool dark = AppTheme::brightnessOf(this) == Brightness::dark;
        const QRectF box(rect());
        QPainterPath shape;
        shape.addRoundedRect(box, kBoxRadius, kBoxRadius);
        m_blur.paint(p, shape, kBlurSigma, AppTheme::backgroundColorOf(this));
        p.fillPath(shape, withAlpha(s.surface, 0.78));

        // The pill: a top-left to bottom-right gradient of the brand blues.
        const QRectF pill = pillRect();
        QLinearGradient gradient(pill.topLeft(), pill.bottomRight());
        // In dark mode both gradient stops are partly transparent (0.85 and 0.70); in light mode
        // they are opaque.
        gradient.setColorAt(0, dark ? withAlpha(QColor::fromRgb(kNavBrandBlue), 0.85) : QColor::fromRgb(kNavBrandBlue));
        gradient.setColorAt(1, dark ? withAlpha(QColor::fromRgb(0xFF1C88FF), 0.70) : QColor::fromRgb(0xFF1C88FF));
        QPainterPath pillPath;
        pillPath.addRoundedRect(pill, kPillRadius, kPillRadius);
        p.fillPath(pillPath, gradient);

        for (int i = 0; i < m_bar->m_tabs.size(); ++i) {
            const QRectF tab = tabRect(i);
            const int weight = labelWeight(i);
            // Uses the nearest prepared font: below 550 the 500 weight, below 650 the 600,
            // otherwise 700. An animated weight of 620, for example, uses the 600 font.
            const QFont& font = m_fonts[weight < 550 ? 0 : (weight < 650 ? 1 : 2)];
            p.setFont(font);
            p.setPen(labelColor(i));
            // Leaves 6 px of side padding inside each slot; a label too wide for it is cut with an
            // ellipsis.
            const QRectF text = tab.adjusted(6, 0, -6, 0);
            p.drawText(text, Qt::AlignCenter | Qt::TextSingleLine,
                       QFontMetricsF(font).elidedText(m_bar->m_tabs[i], Qt::ElideRight, text.width()));
        }

        QPainterPath border;
        // The border is inset by half a pixel so the 1 px stroke falls on whole pixels inside the
        // box. The radius shrinks by the same amount to stay concentric.
        border.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kBoxRadius - 0.5, kBoxRadius - 0.5);
        p.setPen(QPen(withAlpha(s.outline, 0.18), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(border);
    }

private:
    void refreshShadow()
    {
        const AppColorScheme& s = AppTheme::of(this).colorScheme;
        // Falls back to black when the scheme has no valid shadow colour; the shadow is drawn at
        // 0.10 alpha, offset 4 px down.
        const QColor shadow = s.shadow.isValid() ? s.shadow : QColor(Qt::black);
        m_shadow->setShadows({BoxShadow{withAlpha(shadow, 0.10), QPointF(0, 4), 16, 0}}, kBoxRadius);
    }

    GlassTabBar* m_bar;
    AnimationController* m_pill;
    GlassShadowEffect* m_shadow;
    std::vector<GlassTab*> m_tabs;
    std::vector<AnimationController*> m_labels;
    std::vector<QFont> m_fonts;
    BackdropBlur m_blur{this};
    qreal m_pillFrom = 0;
    qreal m_pillTo = 0;
    bool m_shown = false;
};

GlassTabBar::GlassTabBar(const QStringList& tabs, int selectedIndex, const QMargins& padding, QWidget* parent)
    : QWidget(parent), m_tabs(tabs), m_index(selectedIndex), m_padding(padding)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The box sits in a vertical layout whose margins are the padding. With the fixed vertical
    // policy, the bar's height stays at the padding plus kBoxHeight.
    m_box = new GlassTabBarBox(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(padding);
    layout->addWidget(m_box);
}

QSize GlassTabBar::sizeHint() const
{
    // Allows 120 per tab, counting at least one tab. With padding of 16 left and right and two
    // tabs this gives 272 wide, by 44 plus the vertical padding.
    return {m_padding.left() + m_padding.right() + 120 * int(std::max<qsizetype>(1, m_tabs.size())),
            m_padding.top() + m_padding.bottom() + kBoxHeight};
}

QSize GlassTabBar::minimumSizeHint() const
{
    // Only the padding and the box inset are required, so tabs may shrink to zero width while
    // their labels elide.
    return {m_padding.left() + m_padding.right() + 2 * kInner, m_padding.top() + m_padding.bottom() + kBoxHeight};
}

void GlassTabBar::setTabs(const QStringList& tabs)
{
    // Ignored when the count differs, since the box keeps one tappable area per original tab, or
    // when nothing changed.
    if (tabs.size() != m_tabs.size() || tabs == m_tabs)
        return;
    m_tabs = tabs;
    m_box->relabel();
}

void GlassTabBar::setSelectedIndex(int index)
{
    // The same index returns early; otherwise the box slides from the pill's current place to the
    // new index.
    if (index == m_index)
        return;
    const int from = m_index;
    m_index = index;
    m_box->select(from, index);
}

QRectF GlassTabBar::boxRect() const
{
    return QRectF(m_box->geometry());
}

QRectF GlassTabBar::tabRect(int index) const
{
    // Box rectangles are in the box's coordinates; translating by its position gives the bar's
    // coordinates.
    return m_box->tabRect(index).translated(m_box->pos());
}

QRectF GlassTabBar::pillRect() const
{
    return m_box->pillRect().translated(m_box->pos());
}

QRectF GlassTabBar::pillRectFor(int index) const
{
    // At rest the pill fills exactly its tab's slot, so the resting rectangle is the tab
    // rectangle.
    return tabRect(index);
}

bool GlassTabBar::isPillMoving() const
{
    return m_box->isPillMoving();
}

qreal GlassTabBar::labelProgress(int index) const
{
    return m_box->labelProgress(index);
}

QColor GlassTabBar::labelColor(int index) const
{
    return m_box->labelColor(index);
}

int GlassTabBar::labelWeight(int index) const
{
    return m_box->labelWeight(index);
}

AppClickable* GlassTabBar::tab(int index) const
{
    return m_box->tab(index);
}

}  // namespace talvine
