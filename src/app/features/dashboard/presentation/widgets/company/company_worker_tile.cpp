#include "features/dashboard/presentation/widgets/company/company_worker_tile.h"

#include "core/theme/app_theme.h"
#include "core/utils/app_breakpoints.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/button/app_bookmark_toggle.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/layout/window_resize_follower.h"
#include "shared/widgets/layout/wrap_layout.h"
#include "shared/widgets/media/profile_avatar.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace talvine {

namespace {

// The sizes of one layout.
struct TileSizes {
    int padding;
    int avatar;
    int nameGap;
    qreal name;
    int professionGap;
    qreal profession;
    int locationGap;
    int pin;
    qreal location;
    int skillsGap;
    int pillSpacing;
    int buttonHeight;
};

const TileSizes& sizesOf(CompanyWorkerTile::Layout layout)
{
    static const TileSizes desktop{16, 80, 12, 22, 6, 14.5, 10, 16, 14, 12, 10, 44};
    static const TileSizes regular{8, 64, 7, 16, 5, 11, 7, 12, 10, 10, 6, 34};
    static const TileSizes compact{8, 52, 5, 13.5, 3, 10, 5, 11, 9.5, 7, 6, 30};
    switch (layout) {
    case CompanyWorkerTile::Layout::desktop:
        return desktop;
    case CompanyWorkerTile::Layout::compact:
        return compact;
    case CompanyWorkerTile::Layout::regular:
        break;
    }
    return regular;
}

QString textOf(const QJsonObject& worker, const char* key)
{
    return rowrules::stringOrNull(worker.value(QLatin1String(key))).value_or(QString());
}

QColor highSurfaceOf(const QWidget* context)
{
    return AppTheme::of(context).colorScheme.surfaceContainerHigh;
}

// The bookmark's icon and square for the desktop and narrow tiles.
void sizeSaveButton(AppBookmarkToggle* save, bool desktop)
{
    save->setIconSize(desktop ? 24 : 16, desktop ? 44 : 30);
}

// The bookmark at the tile's corner: filled in the theme's primary colour while saved; a change
// fades the new icon in while it grows from 0.88.
AppBookmarkToggle* newWorkerSaveButton()
{
    auto* save
        = new AppBookmarkToggle({.duration = 160,
                                 .fadeOut = MotionCurves::cubic(0.32, 0, 0.67, 0),
                                 .growFrom = 0.88,
                                 .savedColor = [](const QWidget* w) { return AppTheme::of(w).colorScheme.primary; },
                                 .saveText = QStringLiteral("Save worker"),
                                 .removeText = QStringLiteral("Remove from saved workers")});
    save->setObjectName(QStringLiteral("workerSaveButton"));
    sizeSaveButton(save, false);
    return save;
}

// "Profile" and "Message": icon and label centred on a rounded box, filled with the primary
// colour for the primary action, with the high surface for the other.
class WorkerActionButton : public AppClickable {
public:
    WorkerActionButton(const QString& label, const AppIcon& icon, bool primary)
        : m_label(label), m_icon(icon), m_primary(primary)
    {
        setAccessibleName(label);
        setInkRadius(16);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void setSizes(bool desktop, int height)
    {
        m_desktop = desktop;
        setFixedHeight(height);
        updateGeometry();
        update();
    }

    QSize sizeHint() const override { return {0, height()}; }
    QSize minimumSizeHint() const override { return {0, height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.45);
        const AppColorScheme& scheme = AppTheme::of(this).colorScheme;
        const QColor fill = m_primary ? scheme.primary : highSurfaceOf(this);
        const QColor border = m_primary ? withAlpha(scheme.primary, 0.82) : withAlpha(scheme.outline, 0.22);
        const QColor ink = m_primary ? scheme.onPrimary : AppTheme::primaryTextColorOf(this);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(box, 16, 16);

        const int iconSize = m_desktop ? 16 : 10;
        const int gap = m_desktop ? 6 : 3;
        const QFont font = kitFont(m_desktop ? 14.5 : 10.5, 700);
        const QFontMetricsF metrics(font);
        const qreal room = std::max<qreal>(0, width() - 12 - iconSize - gap);
        const QString label = metrics.elidedText(m_label, Qt::ElideRight, room);
        const qreal contentWidth = iconSize + gap + metrics.horizontalAdvance(label);
        qreal x = (width() - contentWidth) / 2;
        m_icon.paint(painter, QRectF(x, (height() - iconSize) / 2.0, iconSize, iconSize), iconSize, ink);
        x += iconSize + gap;
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, label);
        painter.setOpacity(1.0);
        paintInteraction(painter);
    }

private:
    QString m_label;
    AppIcon m_icon;
    bool m_primary;
    bool m_desktop = false;
};

// A skill on a small rounded pill, cut with an ellipsis at the pill's widest.
class WorkerInfoPill : public QWidget {
public:
    explicit WorkerInfoPill(const QString& text, bool desktop) : m_text(text), m_desktop(desktop)
    {
        setAccessibleName(text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    const QString& text() const { return m_text; }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        const QSizeF inner = padding();
        const qreal width = std::min<qreal>(maxWidth(), metrics.horizontalAdvance(m_text) + 2 * inner.width() + 1);
        return {int(std::ceil(width)), int(std::ceil(metrics.height() + 2 * inner.height()))};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(withAlpha(AppTheme::of(this).colorScheme.outline, 0.18), 1));
        painter.setBrush(QColor::fromRgba(0x149CA3AF));
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        const QSizeF inner = padding();
        const QRectF textBox = QRectF(rect()).adjusted(inner.width(), 0, -inner.width(), 0);
        const QFontMetricsF metrics(font());
        painter.setFont(font());
        painter.setPen(AppTheme::subtleTextColorOf(this));
        painter.drawText(textBox, Qt::AlignCenter, metrics.elidedText(m_text, Qt::ElideRight, textBox.width()));
    }

private:
    QFont font() const { return kitFont(m_desktop ? 12 : 9, 600); }
    QSizeF padding() const { return m_desktop ? QSizeF(10, 5) : QSizeF(7, 3); }
    int maxWidth() const { return m_desktop ? 120 : 86; }

    QString m_text;
    bool m_desktop;
};

QWidget* fixedGap()
{
    auto* gap = new QWidget;
    gap->setFixedHeight(0);
    return gap;
}

}  // namespace

CompanyWorkerTile::Layout CompanyWorkerTile::layoutFor(const QSize& size, bool desktopWindow)
{
    if (desktopWindow)
        return Layout::desktop;
    return size.height() < 210 || size.width() < 170 ? Layout::compact : Layout::regular;
}

QStringList CompanyWorkerTile::parseSkills(const QJsonValue& skills)
{
    const QString text = rowrules::textForm(skills).value_or(QString()).trimmed();
    QStringList parsed;
    QSet<QString> seen;
    static const QRegularExpression separators(QStringLiteral("[,;\\n]"));
    for (const QString& part : text.split(separators)) {
        const QString skill = part.trimmed();
        if (skill.isEmpty() || seen.contains(skill))
            continue;
        seen.insert(skill);
        parsed.append(skill);
    }
    return parsed;
}

CompanyWorkerTile::CompanyWorkerTile(const QJsonObject& worker, bool isSaved, bool savedKnown, Actions actions,
                                     QWidget* parent)
    : GlassCard(GlassIntensity::medium, QMargins(8, 8, 8, 8), parent),
      m_worker(worker),
      m_isSaved(isSaved),
      m_savedKnown(savedKnown),
      m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("companyWorkerTile"));
    using namespace layout;
    m_topGap = fixedGap();
    m_avatar = new ProfileAvatar(64);
    m_avatar->setFallbackIcon(AppIcon::material(QStringLiteral("person")));
    for (QWidget*& gap : m_gaps)
        gap = fixedGap();
    m_name = new AppText(QString(), kitFont(16, 700), QColor(), Qt::AlignHCenter);
    m_name->setColorRole(TextColorRole::primary);
    m_name->setElide(true);
    m_profession = new AppText(QString(), kitFont(11, 700, 0.4), QColor(), Qt::AlignHCenter);
    m_profession->setColorFunction([](const QWidget* w) { return AppTheme::of(w).colorScheme.primary; });
    m_profession->setElide(true);
    m_pin = new AppIconView(AppIcon::material(QStringLiteral("location_on")), 12);
    m_pin->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
    m_location = new AppText(QString(), kitFont(10, 500));
    m_location->setColorRole(TextColorRole::secondary);
    m_location->setElide(true);
    // As wide as the place needs, narrower (cut) only when the tile is.
    m_location->setSizePolicy(QSizePolicy::Preferred, m_location->sizePolicy().verticalPolicy());
    m_locationRow = row({m_pin, gap(3), m_location}, {.cross = Qt::AlignVCenter});
    m_skills = new QWidget;
    m_skillWrap = new WrapLayout(6, 6, m_skills);
    m_skillWrap->setRunAlignment(Qt::AlignHCenter);

    auto* profile
        = new WorkerActionButton(QStringLiteral("Profile"), AppIcon::material(QStringLiteral("person_outline")), false);
    auto* message = new WorkerActionButton(QStringLiteral("Message"),
                                           AppIcon::material(QStringLiteral("chat_bubble_outline")), true);
    m_profileButton = profile;
    m_messageButton = message;
    connect(profile, &AppClickable::clicked, this, [this] {
        if (m_actions.openProfile)
            m_actions.openProfile(m_worker);
    });
    connect(message, &AppClickable::clicked, this, [this] {
        if (m_actions.message)
            m_actions.message(m_worker);
    });

    QWidget* name = column({m_name});
    name->setObjectName(QStringLiteral("workerTileName"));
    m_column = column({m_topGap, stretch(), aligned(m_avatar, Qt::AlignHCenter), m_gaps[0], name, m_gaps[1],
                       m_profession, m_gaps[2], aligned(m_locationRow, Qt::AlignHCenter), m_gaps[3], m_skills,
                       stretch(), gap(6), row({fill(profile), gap(6), fill(message)})});
    m_column->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    setContentWidget(m_column);
    contentLayout()->setSizeConstraint(QLayout::SetNoConstraint);

    auto* save = newWorkerSaveButton();
    save->setParent(this);
    m_saveButton = save;
    connect(save, &AppClickable::clicked, this, &CompanyWorkerTile::handleToggleSaved);

    new WindowResizeFollower(
        this, [this] { applyLayout(); }, [this] { applyLayout(); });
    refresh();
    applyLayout();
}

QString CompanyWorkerTile::workerId() const
{
    return rowrules::textForm(m_worker.value(QStringLiteral("id"))).value_or(QString());
}

AppClickable* CompanyWorkerTile::saveButton() const
{
    return m_saveButton;
}

AppClickable* CompanyWorkerTile::profileButton() const
{
    return static_cast<AppClickable*>(m_profileButton);
}

AppClickable* CompanyWorkerTile::messageButton() const
{
    return static_cast<AppClickable*>(m_messageButton);
}

QStringList CompanyWorkerTile::skillLabels() const
{
    QStringList labels;
    for (int i = 0; i < m_skillWrap->count(); ++i) {
        if (auto* pill = dynamic_cast<WorkerInfoPill*>(m_skillWrap->itemAt(i)->widget()))
            labels.append(pill->text());
    }
    return labels;
}

void CompanyWorkerTile::setFields(const QJsonObject& worker, bool isSaved, bool savedKnown)
{
    const bool skillsChanged = worker.value(QStringLiteral("skills")) != m_worker.value(QStringLiteral("skills"));
    m_worker = worker;
    m_isSaved = isSaved;
    m_savedKnown = savedKnown;
    if (m_override && *m_override == isSaved && !isBusy())
        m_override.reset();
    refresh();
    if (skillsChanged)
        applyLayout();
}

void CompanyWorkerTile::handleToggleSaved()
{
    if (isBusy() || !m_actions.toggleSaved)
        return;
    const bool previous = isSaved();
    const bool wanted = !previous;
    const bool flagBefore = m_isSaved;
    auto toggle = m_actions.toggleSaved;
    const QJsonObject worker = m_worker;
    m_toggle.run([toggle, worker, wanted] { return toggle(worker, wanted); },
                 AsyncActionSteps<std::optional<bool>>{
                     .busy =
                         [this, wanted](bool busy) {
                             if (busy) {
                                 m_override = wanted;
                                 refresh();
                             }
                         },
                     .done = [this, previous,
                              flagBefore](std::optional<bool> stored) { settleToggle(stored, previous, flagBefore); },
                     .failed = [this, previous, flagBefore](
                                   const std::exception_ptr&) { settleToggle(std::nullopt, previous, flagBefore); }});
}

void CompanyWorkerTile::settleToggle(std::optional<bool> stored, bool previous, bool flagBefore)
{
    // What was stored, whatever the click meant. Without an answer: what the tile showed before,
    // unless the grid's flag changed meanwhile (the saved ids were read again), which is newer.
    if (stored)
        m_override = stored;
    else if (m_isSaved != flagBefore)
        m_override.reset();
    else
        m_override = previous;
    // The grid's flag takes over again once it agrees.
    if (m_override && *m_override == m_isSaved)
        m_override.reset();
    refresh();
}

void CompanyWorkerTile::refresh()
{
    const QString id = workerId();
    const QString name = textOf(m_worker, "full_name");
    m_name->setText(name.isEmpty() ? QStringLiteral("Unknown") : name);

    QString profession = textOf(m_worker, "profession");
    if (profession.isEmpty())
        profession = rowrules::stringOrNull(m_worker.value(QStringLiteral("role")))
                         .value_or(QString())
                         .replace(QLatin1Char('_'), QLatin1Char(' '))
                         .trimmed();
    m_profession->setText(profession.toUpper());
    m_profession->setVisible(!profession.isEmpty());
    m_gaps[1]->setVisible(!profession.isEmpty());

    QStringList place;
    for (const char* key : {"city", "country"}) {
        if (const QString part = textOf(m_worker, key); !part.isEmpty())
            place.append(part);
    }
    m_location->setText(place.join(QStringLiteral(", ")));
    m_locationRow->setVisible(!place.isEmpty());
    m_gaps[2]->setVisible(!place.isEmpty());

    m_avatar->setProfile(m_name->text(), textOf(m_worker, "avatar_url"), textOf(m_worker, "updated_at"));

    auto* save = m_saveButton;
    save->setSaved(!id.isEmpty() && isSaved());
    // An override is what this tile's own toggle stored: it works from that while the ids reload.
    save->setEnabled(!id.isEmpty() && (m_savedKnown || m_override.has_value()));
    m_profileButton->setEnabled(!id.isEmpty());
    m_messageButton->setEnabled(!id.isEmpty());
}

void CompanyWorkerTile::applyLayout()
{
    m_layout = layoutFor(size(), AppBreakpoints::isDesktop(this));
    const TileSizes& s = sizesOf(m_layout);
    const bool desktop = m_layout == Layout::desktop;
    const bool compact = m_layout == Layout::compact;
    setPadding(QMargins(s.padding, s.padding, s.padding, s.padding));
    m_topGap->setFixedHeight(compact ? 0 : 2);
    m_avatar->setAvatarSize(s.avatar);
    m_gaps[0]->setFixedHeight(s.nameGap);
    m_gaps[1]->setFixedHeight(s.professionGap);
    m_gaps[2]->setFixedHeight(s.locationGap);
    m_gaps[3]->setFixedHeight(s.skillsGap);
    const int side = compact ? 14 : 18;
    m_name->parentWidget()->layout()->setContentsMargins(side, 0, side, 0);
    m_name->setTextFont(kitFont(s.name, 700));
    m_profession->setTextFont(kitFont(s.profession, 700, 0.4));
    m_pin->setIconSize(s.pin);
    m_location->setTextFont(kitFont(s.location, 500));

    // The first two skills, as pills of this layout.
    while (QLayoutItem* item = m_skillWrap->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_skillWrap->setSpacing(s.pillSpacing);
    const QStringList skills = parseSkills(m_worker.value(QStringLiteral("skills"))).mid(0, 2);
    for (const QString& skill : skills)
        m_skillWrap->addWidget(new WorkerInfoPill(skill, desktop));
    m_skills->setVisible(!skills.isEmpty());
    m_gaps[3]->setVisible(!skills.isEmpty());

    for (QWidget* button : {m_profileButton, m_messageButton})
        static_cast<WorkerActionButton*>(button)->setSizes(desktop, s.buttonHeight);
    sizeSaveButton(m_saveButton, desktop);
    m_laidOut = true;
    m_saveButton->move(width() - s.padding - m_saveButton->width(), s.padding);
    m_saveButton->raise();
}

void CompanyWorkerTile::resizeEvent(QResizeEvent* event)
{
    GlassCard::resizeEvent(event);
    const Layout layout = layoutFor(size(), AppBreakpoints::isDesktop(this));
    if (layout != m_layout || !m_laidOut) {
        applyLayout();
        return;
    }
    const TileSizes& s = sizesOf(m_layout);
    m_saveButton->move(width() - s.padding - m_saveButton->width(), s.padding);
}

}  // namespace talvine
