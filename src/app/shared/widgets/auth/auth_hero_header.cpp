/*
 * Builds the centred header block of the sign-in screens: the brand logo, a painted tagline pill,
 * an optional caller-supplied widget, the title and the subtitle, stacked in a zero-spacing column
 * with fixed gaps between them. The constructor's typewriter flag decides which title widget
 * exists: exactly one of m_typewriter and m_title is created, and setTexts and changeEvent branch
 * on which one it is. The AppText labels get their colour from functions that read the theme of
 * the widget they are given. The TypewriterText is handed a fixed colour instead, so changeEvent
 * pushes the theme's onSurface to it again on each palette change. m_titleText keeps the title
 * apart from both widgets, so title() answers the same way in either mode.
 */
#include "shared/widgets/auth/auth_hero_header.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/animation/typewriter_text.h"
#include "shared/widgets/brand/app_brand_logo.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace talvine {
namespace {

// One string serves the pill's size hint, its painted text and its accessible name, so these three
// cannot disagree.
const QString kTagline = QStringLiteral("THE FUTURE OF HIRING");

QFont taglineFont()
{
    return kitFont(11, 600, 1.2);
}

// The fully rounded tagline pill.
class TaglinePill : public QWidget {
public:
    explicit TaglinePill(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setAccessibleName(kTagline);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(taglineFont());
        // The hint is the text's advance plus 24 across and 12 down, which gives 12 on each side
        // and 6 above and below. For example, text 150.3 wide and 15.2 high rounds up to 151 by 16
        // and gives a 175 by 28 pill.
        return {int(std::ceil(metrics.horizontalAdvance(kTagline))) + 24, int(std::ceil(metrics.height())) + 12};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppColorScheme& s = AppTheme::of(this).colorScheme;
        const bool dark = s.brightness == Brightness::dark;
        // An invalid primaryContainer in the scheme falls back to primary, so the fill always has
        // a colour to work from.
        const QColor container = s.primaryContainer.isValid() ? s.primaryContainer : s.primary;
        const QColor outline = s.outline.isValid() ? s.outline : s.onBackground;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 0.3 inset is half of the 0.6 pen used below, so the stroke stays inside the widget's
        // bounds and is not clipped.
        const QRectF box = QRectF(rect()).adjusted(0.3, 0.3, -0.3, -0.3);
        QPainterPath pill;
        // A corner radius of half the height turns both ends into full semicircles.
        pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
        // The fill is faint on dark themes (alpha 0.12) and nearly solid on light ones (0.72); the
        // outline follows the same split with 0.24 and 0.52.
        painter.fillPath(pill, withAlpha(container, dark ? 0.12 : 0.72));
        painter.setPen(QPen(withAlpha(outline, dark ? 0.24 : 0.52), 0.6));
        painter.drawPath(pill);
        painter.setFont(taglineFont());
        painter.setPen(s.primary);
        // The text is centred in the full widget rect rather than the inset box, so it lines up
        // with the padding the size hint reserved.
        painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine, kTagline);
    }
};

QColor onSurfaceAt(const QWidget* w, qreal alpha)
{
    return withAlpha(AppTheme::of(w).colorScheme.onSurface, alpha);
}

}  // namespace

AuthHeroHeader::AuthHeroHeader(const QString& title, const QString& subtitle, bool typewriter, QWidget* leading,
                               QWidget* parent)
    : QWidget(parent), m_titleText(title), m_leading(leading)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The logo is 52 high and uses the long form. It is left-aligned inside its own box, while the
    // column centres that box.
    m_logo = new AppBrandLogo(52, true, this);
    m_logo->setLogoAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(m_logo, 0, Qt::AlignHCenter);
    column->addSpacing(20);
    m_tagline = new TaglinePill(this);
    column->addWidget(m_tagline, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    if (leading) {
        // Reparenting the leading widget makes the header its owner, so it is destroyed with the
        // header.
        leading->setParent(this);
        column->addWidget(leading, 0, Qt::AlignHCenter);
        column->addSpacing(20);
    }
    const QFont titleFont = kitFont(26, 700);
    // This colour is read once, at construction, and only the typewriter uses it; changeEvent
    // keeps it current afterwards.
    const QColor titleColour = AppTheme::of(this).colorScheme.onSurface;
    if (typewriter) {
        m_typewriter = new TypewriterText(title, titleFont, titleColour, kTitleDelayMs, this);
        column->addWidget(m_typewriter);
    } else {
        // The label is given an invalid colour because its colour comes from the function set on
        // the next line, which reads the theme of the widget passed in.
        m_title = new AppText(title, titleFont, QColor(), Qt::AlignHCenter);
        m_title->setColorFunction([](const QWidget* w) { return AppTheme::of(w).colorScheme.onSurface; });
        column->addWidget(m_title);
    }
    column->addSpacing(8);
    m_subtitle = new AppText(subtitle, kitFont(14), QColor(), Qt::AlignHCenter, 1.4);
    // By default the subtitle is onSurface at 0.72 alpha; setSubtitleStyle can replace this
    // function.
    m_subtitle->setColorFunction([](const QWidget* w) { return onSurfaceAt(w, 0.72); });
    column->addWidget(m_subtitle);
}

void AuthHeroHeader::setTexts(const QString& title, const QString& subtitle)
{
    // The title is stored here too, so title() works without asking whichever widget holds it.
    m_titleText = title;
    // Only one title widget exists, so exactly one of these two calls runs.
    if (m_typewriter)
        m_typewriter->setText(title);
    else
        m_title->setText(title);
    m_subtitle->setText(subtitle);
}

QString AuthHeroHeader::subtitle() const
{
    return m_subtitle->text();
}

void AuthHeroHeader::setSubtitleStyle(const QFont& font, qreal lineHeight, AppText::ColorFunction color)
{
    m_subtitle->setTextFont(font);
    m_subtitle->setLineHeight(lineHeight);
    m_subtitle->setColorFunction(std::move(color));
}

void AuthHeroHeader::changeEvent(QEvent* event)
{
    // Only the typewriter needs repainting in the new colour; the AppText labels already get
    // theirs from their colour functions.
    if (event->type() == QEvent::PaletteChange && m_typewriter)
        m_typewriter->setColor(AppTheme::of(this).colorScheme.onSurface);
    QWidget::changeEvent(event);
}

}  // namespace talvine
