/*
 * Builds the profile screen parts with kit fonts and inline sizes: a failed-load face with a retry
 * button, a titled glass section card, a label and value row, a brand-blue chip and a labelled
 * chip row. Text colours are set as functions of the widget, so they follow the theme of the
 * window the text sits in. Every row label comes from labelText at ProfileInfoRow::kLabelWidth, so
 * values of info rows and chip rows start in one column.
 */
#include "features/dashboard/presentation/widgets/company/profile_detail_parts.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace talvine {

namespace {

QColor chipTextColor(const QWidget* context)
{
    // One fixed colour is used for the dark brightness and another for every other brightness.
    return AppTheme::brightnessOf(context) == Brightness::dark ? QColor(0xFFE7EEFF) : QColor(0xFF152033);
}

AppText* labelText(const QString& label)
{
    // The colour is taken from the function set on the next line, resolved against the widget the
    // text is drawn on.
    auto* text = new AppText(label, kitFont(13), QColor());
    text->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
    // The fixed width makes the value column start at the same x in every row, whatever the
    // label's length.
    text->setFixedWidth(ProfileInfoRow::kLabelWidth);
    return text;
}

}  // namespace

AppText* profileSecondaryLine(const QString& text, int size)
{
    auto* line = new AppText(text, kitFont(size), QColor());
    line->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
    return line;
}

DetailErrorState::DetailErrorState(QWidget* parent) : QWidget(parent)
{
    using namespace layout;
    // The message starts empty and is filled by setMessage once the failure text is known.
    m_message = new AppText(QString(), TextRole::secondary, Qt::AlignHCenter);
    m_retry = new AppButton(QStringLiteral("Retry"), AppButtonVariant::primary, AppButtonSize::md);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    // A click is only forwarded as retryRequested, so the screen that owns this face decides how
    // to reload.
    connect(m_retry, &AppButton::clicked, this, &DetailErrorState::retryRequested);
    // The stretches above and below centre the message and button vertically, with 24-pixel
    // margins all round.
    setColumn(this, {stretch(), m_message, gap(16), aligned(m_retry, Qt::AlignHCenter), stretch()},
              {.padding = QMargins(24, 24, 24, 24)});
}

void DetailErrorState::setMessage(const QString& message)
{
    m_message->setText(message);
}

ProfileSectionCard::ProfileSectionCard(const QString& title, const QList<QWidget*>& rows, QWidget* parent)
    : QWidget(parent)
{
    using namespace layout;
    m_title = new AppText(title, kitFont(16, 700), QColor());
    m_title->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
    auto* body = new QWidget;
    // The rows are stacked with no margin or spacing; each row brings its own padding, 6 pixels
    // above and below for info rows.
    auto* box = new QVBoxLayout(body);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    for (QWidget* row : rows)
        box->addWidget(row);
    // The title sits 12 pixels over the rows inside a medium glass card padded 16 pixels on every
    // side.
    setContent(this, card(GlassIntensity::medium, QMargins(16, 16, 16, 16), column({m_title, gap(12), body})));
}

QString ProfileSectionCard::title() const
{
    return m_title->text();
}

ProfileInfoRow::ProfileInfoRow(const QString& label, const QString& value, QWidget* parent) : QWidget(parent)
{
    using namespace layout;
    m_label = labelText(label);
    m_value = new AppText(value, kitFont(14, 600), QColor());
    m_value->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
    // The label is top-aligned and the value fills the rest of the width, so a value of several
    // lines wraps beside a label that stays on its first line.
    setRow(this, {aligned(m_label, Qt::AlignTop), fill(m_value)}, {.padding = QMargins(0, 6, 0, 6)});
}

QString ProfileInfoRow::label() const
{
    return m_label->text();
}

QString ProfileInfoRow::value() const
{
    return m_value->text();
}

ProfileChip::ProfileChip(const QString& text, Shape shape, QWidget* parent)
    : QWidget(parent), m_text(text), m_shape(shape)
{
    setAccessibleName(text);
}

QSize ProfileChip::sizeHint() const
{
    const QFontMetrics metrics(kitFont(13, 600));
    // There are 10 pixels of padding on each side plus one pixel, and 7 above and below; a
    // 60-pixel text gives a width of 81.
    return {metrics.horizontalAdvance(m_text) + 2 * 10 + 1, metrics.height() + 2 * 7};
}

void ProfileChip::paintEvent(QPaintEvent*)
{
    const QColor blue = AppTheme::of(this).brand.blue;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Pill ends are semicircles; tags have a fixed 14-pixel corner radius.
    const qreal radius = m_shape == Shape::pill ? box.height() / 2 : 14;
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    // The fill is the theme's brand blue at 10% alpha, and the outline is the same blue at 14% for
    // pills and 16% for tags.
    painter.fillPath(path, withAlpha(blue, 0.10));
    painter.setPen(QPen(withAlpha(blue, m_shape == Shape::pill ? 0.14 : 0.16), 1));
    painter.drawPath(path);
    painter.setFont(kitFont(13, 600));
    painter.setPen(chipTextColor(this));
    // Here the text is centred but not elided, so it is clipped if the chip is narrower than its
    // sizeHint.
    painter.drawText(QRectF(rect()), Qt::AlignCenter, m_text);
}

ProfileChipRow::ProfileChipRow(const QString& label, const QStringList& items, ProfileChip::Shape shape,
                               QWidget* parent)
    : QWidget(parent), m_label(label), m_items(items)
{
    using namespace layout;
    if (items.isEmpty()) {
        setContent(this, new ProfileInfoRow(label, QStringLiteral("-")));
        return;
    }
    // Chips keep 8 pixels apart both across and between wrapped lines.
    auto* chips = wrap(8, 8, {});
    for (const QString& item : items)
        chips->layout()->addWidget(new ProfileChip(item, shape));
    // The label comes from labelText, so it has the same fixed width as an info row's label.
    setRow(this, {aligned(labelText(label), Qt::AlignTop), fill(chips)}, {.padding = QMargins(0, 6, 0, 6)});
}

}  // namespace talvine
