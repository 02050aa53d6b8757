/*
 * Draws one worker as a tile on the company's talent grid: avatar, name, profession, place, up to
 * two skill pills, "Profile" and "Message" buttons and a bookmark toggle in the corner. Three
 * layouts (desktop, regular, compact) share one widget tree. applyLayout() picks the layout from
 * the tile size and window kind and resizes everything to it, while refresh() writes the worker's
 * texts, visibility and button state. The saved state comes from the grid through setFields;
 * during and after a toggle, m_override holds the tile's own view of the stored state until the
 * grid's flag agrees with it. All button actions go to the callbacks in Actions, each with the
 * tile's worker object.
 */
#include "features/dashboard/presentation/widgets/company/company_worker_tile.h"

#include "core/theme/app_theme.h"
#include "core/utils/app_breakpoints.h"
#include "features/dashboard/presentation/widgets/company/company_talent_style.h"
#include "shared/models/row_reader.h"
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

#include <QBoxLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace talvine {

namespace {

const ThemedStyle<WorkerTileStyle>& styleOf(CompanyWorkerTile::Layout layout)
{
    // Regular is also the result for any value outside the three named layouts.
    switch (layout) {
    case CompanyWorkerTile::Layout::desktop:
        return desktopWorkerTileStyle();
    case CompanyWorkerTile::Layout::compact:
        return compactWorkerTileStyle();
    case CompanyWorkerTile::Layout::regular:
        break;
    }
    return regularWorkerTileStyle();
}

// What a toggle of the bookmark stored: saved, removed, or nothing it could do.
std::optional<bool> storedState(ToggleSavedWorkerResult result)
{
    // Only saved and removed tell what was stored; unauthenticated and forbidden give no answer,
    // so the tile falls back as settleToggle decides.
    switch (result) {
    case ToggleSavedWorkerResult::saved:
        return true;
    case ToggleSavedWorkerResult::removed:
        return false;
    case ToggleSavedWorkerResult::unauthenticated:
    case ToggleSavedWorkerResult::forbidden:
        break;
    }
    return std::nullopt;
}

// The bookmark at the tile's corner: filled in the theme's primary colour while saved; a change
// fades the new icon in while it grows from 0.88.
AppBookmarkToggle* newWorkerSaveButton()
{
    // The saved colour is read from the regular style for whichever theme the toggle is in.
    auto* save = new AppBookmarkToggle(
        {.duration = 160,
         .fadeOut = MotionCurves::cubic(0.32, 0, 0.67, 0),
         .growFrom = 0.88,
         .savedColor = [](const QWidget* w) { return regularWorkerTileStyle().of(w).savedColor; },
         .saveText = QStringLiteral("Save worker"),
         .removeText = QStringLiteral("Remove from saved workers")});
    const WorkerTileStyle& s = regularWorkerTileStyle().light;
    // These are the starting sizes; applyLayout() sets the bookmark sizes of the current layout.
    save->setIconSize(s.bookmarkIcon, s.bookmarkSide);
    return save;
}

// "Profile" and "Message": icon and label centred on a rounded box, filled with the primary
// colour for the primary action, with the high surface for the other.
class WorkerActionButton : public AppClickable {
public:
    // The ink radius comes from the regular style at construction, before setStyle has been
    // called.
    WorkerActionButton(const QString& label, const AppIcon& icon, bool primary)
        : m_label(label), m_icon(icon), m_primary(primary)
    {
        setAccessibleName(label);
        setInkRadius(m_style->light.buttonRadius);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // Each call fixes the height to the given layout's button height, and updateGeometry lets the
    // row pick up the new height.
    void setStyle(const ThemedStyle<WorkerTileStyle>& style)
    {
        m_style = &style;
        setFixedHeight(style.light.buttonHeight);
        updateGeometry();
        update();
    }

    // A width of 0 means the label length does not set the button width; the row shares its width
    // between the two buttons, and the label is cut to fit when painted.
    QSize sizeHint() const override { return {0, height()}; }
    QSize minimumSizeHint() const override { return {0, height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const WorkerTileStyle& s = m_style->of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(s.disabledOpacity);
        const QColor fill = m_primary ? s.primaryFill : s.otherFill;
        const QColor border = m_primary ? s.primaryBorder : s.otherBorder;
        const QColor ink = m_primary ? s.primaryInk : s.otherInk;
        // Insetting by half a pixel keeps the 1-pixel border inside the widget's rectangle.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(border, 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(box, s.buttonRadius, s.buttonRadius);

        const int iconSize = s.buttonIcon;
        const int gap = s.buttonIconGap;
        const QFont font = s.buttonLabel.font();
        const QFontMetricsF metrics(font);
        // The label's room is what is left after the side room, the icon and the gap, and never
        // less than 0. For example, a width of 140 with 46 taken by those three leaves 94 for the
        // label.
        const qreal room = std::max<qreal>(0, width() - s.buttonSideRoom - iconSize - gap);
        const QString label = metrics.elidedText(m_label, Qt::ElideRight, room);
        const qreal contentWidth = iconSize + gap + metrics.horizontalAdvance(label);
        // The icon and the cut label are centred together as one block, so a short label sits
        // closer to the middle than a long one.
        qreal x = (width() - contentWidth) / 2;
        m_icon.paint(painter, QRectF(x, (height() - iconSize) / 2.0, iconSize, iconSize), iconSize, ink);
        x += iconSize + gap;
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, label);
        // Opacity is put back to full before paintInteraction, so the press feedback is not dimmed
        // on a disabled button.
        painter.setOpacity(1.0);
        paintInteraction(painter);
    }

private:
    QString m_label;
    AppIcon m_icon;
    bool m_primary;
    const ThemedStyle<WorkerTileStyle>* m_style = &regularWorkerTileStyle();
};

// A skill on a small rounded pill, cut with an ellipsis at the pill's widest.
class WorkerInfoPill : public QWidget {
public:
    // The pill keeps a reference to the style, so the style it is given must outlive the pill;
    // applyLayout() makes new pills whenever the style changes.
    WorkerInfoPill(const QString& text, const ThemedStyle<WorkerTileStyle>& style) : m_text(text), m_style(style)
    {
        setAccessibleName(text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    const QString& text() const { return m_text; }

    QSize sizeHint() const override
    {
        // The sizes are the layout's, the same in both themes.
        const WorkerTileStyle& s = m_style.light;
        const QFontMetricsF metrics(s.pillText.font());
        const QSizeF inner = s.pillPadding;
        // The width is the text plus side padding and one pixel, capped at the style's widest
        // pill; longer skills are cut when painted.
        const qreal width = std::min<qreal>(s.pillMaxWidth, metrics.horizontalAdvance(m_text) + 2 * inner.width() + 1);
        return {int(std::ceil(width)), int(std::ceil(metrics.height() + 2 * inner.height()))};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const WorkerTileStyle& s = m_style.of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(s.pillBorder, 1));
        painter.setBrush(s.pillFill);
        // A corner radius of half the height gives the pill round ends.
        painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
        const QSizeF inner = s.pillPadding;
        const QRectF textBox = QRectF(rect()).adjusted(inner.width(), 0, -inner.width(), 0);
        const QFont font = s.pillText.font();
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(s.pillInk);
        // The text box leaves the side padding free, and the text is cut with an ellipsis to the
        // box width.
        painter.drawText(textBox, Qt::AlignCenter, metrics.elidedText(m_text, Qt::ElideRight, textBox.width()));
    }

private:
    QString m_text;
    const ThemedStyle<WorkerTileStyle>& m_style;
};

// A gap whose height starts at 0; applyLayout() gives it its layout height and refresh() or
// applyLayout() hides it with the part it leads into.
QWidget* fixedGap()
{
    auto* gap = new QWidget;
    gap->setFixedHeight(0);
    return gap;
}

}  // namespace

CompanyWorkerTile::Layout CompanyWorkerTile::layoutFor(const QSize& size, bool desktopWindow)
{
    // A desktop window always gets the desktop layout, whatever the tile size.
    if (desktopWindow)
        return Layout::desktop;
    // Otherwise a tile shorter than 210 or narrower than 170 is compact: 160 by 300 is compact,
    // and 180 by 220 is regular.
    return size.height() < 210 || size.width() < 170 ? Layout::compact : Layout::regular;
}

QStringList CompanyWorkerTile::parseSkills(const QJsonValue& skills)
{
    const QString text = rowrules::textForm(skills).value_or(QString()).trimmed();
    QStringList parsed;
    QSet<QString> seen;
    static const QRegularExpression separators(QStringLiteral("[,;\\n]"));
    // Commas, semicolons and line breaks all separate skills.
    for (const QString& part : text.split(separators)) {
        const QString skill = part.trimmed();
        // Repeats are compared after trimming with case kept, and the first one keeps its place:
        // "Qt, Go;Qt\n go" gives "Qt", "Go" and "go".
        if (skill.isEmpty() || seen.contains(skill))
            continue;
        seen.insert(skill);
        parsed.append(skill);
    }
    return parsed;
}

CompanyWorkerTile::CompanyWorkerTile(const QJsonObject& worker, bool isSaved, Actions actions, QWidget* parent)
    : GlassCard(GlassIntensity::medium, AppSpacing::all(regularWorkerTileStyle().light.padding), parent),
      m_worker(worker),
      m_isSaved(isSaved),
      m_actions(std::move(actions)),
      m_style(&regularWorkerTileStyle())
{
    setObjectName(QStringLiteral("companyWorkerTile"));
    using namespace layout;
    // Built in the regular layout; applyLayout() brings every size to the tile's own.
    const WorkerTileStyle& s = regularWorkerTileStyle().light;
    m_topGap = fixedGap();
    m_avatar = new ProfileAvatar(s.avatarSize);
    m_avatar->setFallbackIcon(AppIcon::material(QStringLiteral("person")));
    for (QWidget*& gap : m_gaps)
        gap = fixedGap();
    m_name = new AppText(QString(), s.name.font(), QColor(), Qt::AlignHCenter);
    m_name->setColorRole(TextColorRole::primary);
    m_name->setElide(true);
    m_profession = new AppText(QString(), s.profession.font(), QColor(), Qt::AlignHCenter);
    // The profession and pin colours are read through m_style when painted, so they follow the
    // current layout's style and the widget's theme.
    m_profession->setColorFunction([this](const QWidget* w) { return m_style->of(w).professionColor; });
    m_profession->setElide(true);
    m_pin = new AppIconView(AppIcon::material(QStringLiteral("location_on")), s.pinSize);
    m_pin->setColorFunction([this](const QWidget* w) { return m_style->of(w).pinColor; });
    m_location = new AppText(QString(), s.location.font());
    m_location->setColorRole(TextColorRole::secondary);
    m_location->setElide(true);
    // As wide as the place needs, narrower (cut) only when the tile is.
    m_location->setSizePolicy(QSizePolicy::Preferred, m_location->sizePolicy().verticalPolicy());
    // The pin and the place share one row, which refresh() hides as a whole when the worker has no
    // place.
    m_locationRow = row({m_pin, gap(s.pinGap), m_location}, {.cross = Qt::AlignVCenter});
    m_skills = new QWidget;
    m_skillWrap = new WrapLayout(s.pillSpacing, s.pillRunSpacing, m_skills);
    m_skillWrap->setRunAlignment(Qt::AlignHCenter);

    auto* profile
        = new WorkerActionButton(QStringLiteral("Profile"), AppIcon::material(QStringLiteral("person_outline")), false);
    auto* message = new WorkerActionButton(QStringLiteral("Message"),
                                           AppIcon::material(QStringLiteral("chat_bubble_outline")), true);
    m_profileButton = profile;
    m_messageButton = message;
    // The profile and message callbacks are optional, and each receives the worker object the tile
    // holds at the moment of the click.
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
    // The two stretches above the avatar and below the skills share the spare height, keeping the
    // content centred with the buttons at the bottom.
    m_column = column({m_topGap, stretch(), aligned(m_avatar, Qt::AlignHCenter), m_gaps[0], name, m_gaps[1],
                       m_profession, m_gaps[2], aligned(m_locationRow, Qt::AlignHCenter), m_gaps[3], m_skills,
                       stretch(), gap(s.buttonsGap), row({fill(profile), gap(s.buttonsGap), fill(message)})});
    // SetNoConstraint on both layouts keeps the column's minimum size from setting the tile's
    // minimum, so the grid can make the tile smaller than its content asks for.
    m_column->layout()->setSizeConstraint(QLayout::SetNoConstraint);
    setContentWidget(m_column);
    contentLayout()->setSizeConstraint(QLayout::SetNoConstraint);

    // The bookmark is a direct child of the tile and not part of the column, so applyLayout() and
    // resizeEvent() place it by hand at the top-right corner inside the padding.
    auto* save = newWorkerSaveButton();
    save->setParent(this);
    m_saveButton = save;
    connect(save, &AppClickable::clicked, this, &CompanyWorkerTile::handleToggleSaved);

    new WindowResizeFollower(
        this, [this] { applyLayout(); }, [this] { applyLayout(); });
    // refresh() fills in the texts and button states, then applyLayout() sets the sizes and builds
    // the skill pills.
    refresh();
    applyLayout();
}

QString CompanyWorkerTile::workerId() const
{
    // The id comes from the row's text form, and an empty id disables the profile and message
    // buttons in refresh().
    return rowTextForm(m_worker, "id");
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
    // Only items that are skill pills are read, in layout order, which gives at most two labels.
    for (int i = 0; i < m_skillWrap->count(); ++i) {
        if (auto* pill = dynamic_cast<WorkerInfoPill*>(m_skillWrap->itemAt(i)->widget()))
            labels.append(pill->text());
    }
    return labels;
}

void CompanyWorkerTile::setFields(const QJsonObject& worker, bool isSaved)
{
    // The skill pills are rebuilt only when the skills value changed; every other field is updated
    // by refresh().
    const bool skillsChanged = worker.value(QStringLiteral("skills")) != m_worker.value(QStringLiteral("skills"));
    m_worker = worker;
    m_isSaved = isSaved;
    // A kept override is dropped once the grid's new flag matches it and no toggle is running, so
    // the grid's flag is used again.
    if (m_override && *m_override == isSaved && !isBusy())
        m_override.reset();
    refresh();
    if (skillsChanged)
        applyLayout();
}

void CompanyWorkerTile::handleToggleSaved()
{
    // A click during a running toggle, or with no toggle callback, is ignored.
    if (isBusy() || !m_actions.toggleSaved)
        return;
    const bool previous = isSaved();
    const bool wanted = !previous;
    const bool flagBefore = m_isSaved;
    // The callback and worker are copied into the task, so the request keeps the worker it was
    // started for even if setFields changes the tile meanwhile.
    auto toggle = m_actions.toggleSaved;
    const QJsonObject worker = m_worker;
    m_toggle.run(
        [toggle, worker] { return toggle(worker); },
        AsyncActionSteps<ToggleSavedWorkerResult>{.busy =
                                                      [this, wanted](bool busy) {
                                                          // When the task starts, the tile shows the wanted
                                                          // state at once, before any answer.
                                                          if (busy) {
                                                              m_override = wanted;
                                                              refresh();
                                                          }
                                                      },
                                                  .done =
                                                      [this, previous, flagBefore](ToggleSavedWorkerResult result) {
                                                          if (m_actions.toggled)
                                                              m_actions.toggled(result);
                                                          // The caller hears the result first, then the tile
                                                          // settles on what was stored.
                                                          settleToggle(storedState(result), previous, flagBefore);
                                                      },
                                                  .failed =
                                                      [this, previous, flagBefore](const std::exception_ptr& error) {
                                                          if (m_actions.toggleFailed)
                                                              m_actions.toggleFailed(error);
                                                          // A failure carries no stored state, so it settles
                                                          // the same way as an unauthenticated or forbidden
                                                          // answer.
                                                          settleToggle(std::nullopt, previous, flagBefore);
                                                      }});
}

// For example, an unsaved worker whose save is forbidden: nothing was stored, the grid's flag is
// still unsaved, so the override becomes unsaved, matches the flag and is dropped.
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
    // The bookmark is redrawn from the settled state.
    refresh();
}

void CompanyWorkerTile::refresh()
{
    const QString id = workerId();
    const QString name = rowText(m_worker, "full_name");
    // A blank name is shown as "Unknown", and that text is also what the avatar receives.
    m_name->setText(name.isEmpty() ? QStringLiteral("Unknown") : name);

    QString profession = rowText(m_worker, "profession");
    if (profession.isEmpty())
        profession = rowText(m_worker, "role").replace(QLatin1Char('_'), QLatin1Char(' ')).trimmed();
    m_profession->setText(profession.toUpper());
    m_profession->setVisible(!profession.isEmpty());
    // The gap between the name and the profession goes with the profession.
    m_gaps[1]->setVisible(!profession.isEmpty());

    QStringList place;
    for (const char* key : {"city", "country"}) {
        if (const QString part = rowText(m_worker, key); !part.isEmpty())
            place.append(part);
    }
    // Only the non-blank parts of city and country are joined; with just a country there is no
    // comma.
    m_location->setText(place.join(QStringLiteral(", ")));
    m_locationRow->setVisible(!place.isEmpty());
    // The gap above the place row is hidden along with the row.
    m_gaps[2]->setVisible(!place.isEmpty());

    m_avatar->setProfile(m_name->text(), rowText(m_worker, "avatar_url"), rowText(m_worker, "updated_at"));

    // The object names carry the worker id, so each tile's buttons have their own names.
    m_saveButton->setObjectName(QStringLiteral("company-worker-save-") + id);
    m_profileButton->setObjectName(QStringLiteral("company-worker-profile-") + id);
    m_messageButton->setObjectName(QStringLiteral("company-worker-message-") + id);
    // A worker without an id is never saved; its toggle still answers (it asks to sign in again).
    m_saveButton->setSaved(!id.isEmpty() && isSaved());
    // Without an id, Profile and Message cannot act for the worker and are disabled.
    m_profileButton->setEnabled(!id.isEmpty());
    m_messageButton->setEnabled(!id.isEmpty());
}

void CompanyWorkerTile::applyLayout()
{
    // The layout depends on the current size, so a call before the tile is sized picks the layout
    // for that size.
    m_layout = layoutFor(size(), AppBreakpoints::isDesktop(this));
    m_style = &styleOf(m_layout);
    // The sizes of a layout are the same in both themes.
    const WorkerTileStyle& s = m_style->light;
    setPadding(AppSpacing::all(s.padding));
    m_topGap->setFixedHeight(s.topGap);
    m_avatar->setAvatarSize(s.avatarSize);
    m_gaps[0]->setFixedHeight(s.nameGap);
    m_gaps[1]->setFixedHeight(s.professionGap);
    m_gaps[2]->setFixedHeight(s.locationGap);
    m_gaps[3]->setFixedHeight(s.skillsGap);
    // The side margins narrow the column that wraps the name, so a long name is cut before it
    // reaches the tile edges.
    m_name->parentWidget()->layout()->setContentsMargins(s.nameSide, 0, s.nameSide, 0);
    m_name->setTextFont(s.name.font());
    m_profession->setTextFont(s.profession.font());
    m_pin->setIconSize(s.pinSize);
    m_location->setTextFont(s.location.font());

    // The first two skills, as pills of this layout.
    while (QLayoutItem* item = m_skillWrap->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_skillWrap->setSpacing(s.pillSpacing);
    // At most two skills are shown, and with none both the pill area and the gap above it are
    // hidden.
    const QStringList skills = parseSkills(m_worker.value(QStringLiteral("skills"))).mid(0, 2);
    for (const QString& skill : skills)
        m_skillWrap->addWidget(new WorkerInfoPill(skill, *m_style));
    m_skills->setVisible(!skills.isEmpty());
    m_gaps[3]->setVisible(!skills.isEmpty());

    // Both action buttons take the layout's height and colours.
    for (QWidget* button : {m_profileButton, m_messageButton})
        static_cast<WorkerActionButton*>(button)->setStyle(*m_style);
    m_saveButton->setIconSize(s.bookmarkIcon, s.bookmarkSide);
    // Once the tile has been laid out, resizeEvent only moves the bookmark until the layout
    // changes.
    m_laidOut = true;
    // The bookmark sits at the top-right corner inside the padding and is raised above the column,
    // which would otherwise cover it.
    m_saveButton->move(width() - s.padding - m_saveButton->width(), s.padding);
    m_saveButton->raise();
}

void CompanyWorkerTile::resizeEvent(QResizeEvent* event)
{
    GlassCard::resizeEvent(event);
    const Layout layout = layoutFor(size(), AppBreakpoints::isDesktop(this));
    // A new layout, or a resize before the first layout, needs a full applyLayout(); any other
    // resize only has to move the bookmark.
    if (layout != m_layout || !m_laidOut) {
        applyLayout();
        return;
    }
    const int padding = m_style->light.padding;
    m_saveButton->move(width() - padding - m_saveButton->width(), padding);
}

}  // namespace talvine
