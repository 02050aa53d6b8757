/*
 * Lays out an alert as a row holding a painted icon tile and a column of title over message, on a
 * subtle glass surface with radius 16. The surface tint and the tile colours are both recomputed
 * at paint time from the current variant through accentFor and the widget's theme brightness.
 * Because of this, setVariant only stores the variant and asks for repaints. Title and message
 * changes are mirrored into the accessible name and description.
 */
#include "shared/widgets/feedback/app_alert.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace talvine {
namespace {

constexpr QRgb kSuccessGreen = 0xFF0E9F6E;
constexpr int kTileSize = 36;
constexpr int kIconSize = 18;

// The 36 by 36 icon tile.
class AlertIconTile : public QWidget {
public:
    // The tile keeps a raw pointer to its alert and reads the variant and icon from it on every
    // paint, so it holds no copy that could go stale.
    explicit AlertIconTile(AppAlert* alert) : QWidget(alert), m_alert(alert) { setFixedSize(kTileSize, kTileSize); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const bool dark = AppTheme::brightnessOf(this) == Brightness::dark;
        const QColor accent = AppAlert::accentFor(m_alert->variant(), this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The half-pixel inset keeps the 1 px stroke inside the widget; the 13.5 radius fits the
        // 35 px inset box.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 13.5, 13.5);
        // Dark themes get stronger alphas: fill 0.18 and border 0.38, against 0.12 and 0.28 in
        // light.
        painter.fillPath(path, withAlpha(accent, dark ? 0.18 : 0.12));
        painter.setPen(QPen(withAlpha(accent, dark ? 0.38 : 0.28), 1));
        painter.drawPath(path);
        // The icon is painted at kIconSize in the accent colour within the tile's full 36 px rect.
        m_alert->icon().paint(painter, QRectF(rect()), kIconSize, accent);
    }

private:
    AppAlert* m_alert;
};

}  // namespace

AppAlert::AppAlert(AppAlertVariant variant, const AppIcon& icon, const QString& title, const QString& message,
                   QWidget* parent)
    : GlassSurface(GlassIntensity::subtle, 16, parent), m_variant(variant), m_icon(icon)
{
    setPadding(QMargins(16, 14, 16, 14));
    // The lambda reads m_variant on each call, so a later setVariant changes the tint without
    // replacing the function; the accent is laid over the soft overlay surface at 0.14 in dark
    // themes and 0.08 in light.
    setTintFunction([this](const QWidget* w) {
        const bool dark = AppTheme::brightnessOf(w) == Brightness::dark;
        return over(accentFor(m_variant, w), dark ? 0.14 : 0.08, AppTheme::overlaySurfaceSoftColorOf(w));
    });
    auto* row = new QWidget(this);
    row->setAttribute(Qt::WA_TranslucentBackground);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(12);
    // Created with the alert as parent, the tile is then reparented to row when the row's layout
    // takes it.
    m_tile = new AlertIconTile(this);
    // AlignTop keeps the tile beside the title when the message wraps onto several lines.
    rowLayout->addWidget(m_tile, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    m_title = new AppText(title, kitFont(14, 700), QColor(), Qt::AlignLeft);
    // The empty QColor given to the constructor is superseded by a colour function evaluated
    // against the text widget, so the colour follows its theme.
    m_title->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
    m_message = new AppText(message, kitFont(13), QColor(), Qt::AlignLeft, 1.35);
    m_message->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
    texts->addWidget(m_title);
    texts->addWidget(m_message);
    // Stretch 1 gives the text column all spare width, leaving the tile at its fixed 36 px.
    rowLayout->addLayout(texts, 1);
    contentLayout()->addWidget(row);
    setAccessibleName(title);
    setAccessibleDescription(message);
}

QColor AppAlert::accentFor(AppAlertVariant variant, const QWidget* context)
{
    const AppColorScheme& s = AppTheme::of(context).colorScheme;
    switch (variant) {
    case AppAlertVariant::info:
        return s.primary;
    case AppAlertVariant::success:
        return QColor::fromRgba(kSuccessGreen);
    case AppAlertVariant::destructive:
        // destructive falls to the shared return after the switch, which also answers for any
        // value outside the three enumerators.
        break;
    }
    return s.error;
}

void AppAlert::setVariant(AppAlertVariant variant)
{
    m_variant = variant;
    update();
    // update() repaints the surface tint; the tile is a separate widget and needs its own update
    // to pick up the new accent.
    m_tile->update();
}

void AppAlert::setIcon(const AppIcon& icon)
{
    m_icon = icon;
    // Only the tile paints the icon, so only it is repainted.
    m_tile->update();
}

void AppAlert::setTitle(const QString& title)
{
    m_title->setText(title);
    setAccessibleName(title);
}

QString AppAlert::title() const
{
    return m_title->text();
}

void AppAlert::setMessage(const QString& message)
{
    m_message->setText(message);
    setAccessibleDescription(message);
}

QString AppAlert::message() const
{
    return m_message->text();
}

}  // namespace talvine
