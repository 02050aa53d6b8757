/*
 * Builds the company's job card. It is a glass card with a title row (the title and a glass menu
 * button) and, below it, a wrapping run that holds the status badge and up to four meta chips.
 * setJob stores the job and redraws the title, the badge and the chips; rebuildChips deletes the
 * old chips and adds one for each non-empty field. showMenu builds a popover of three
 * JobActionItem entries, and the middle entry depends on whether the job's status normalises to
 * closed. The popover's closed signal clears m_menu and returns the button to subtle glass, so
 * isMenuOpen follows the popover. Each entry copies the job and its callback, hides the menu, then
 * calls the callback.
 */
#include "features/dashboard/presentation/widgets/company/company_job_card.h"

#include "core/theme/app_spacing.h"
#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/widgets/company/company_jobs_style.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_card.h"
#include "shared/models/job_contract.h"
#include "shared/models/row_reader.h"
#include "shared/widgets/glass/app_popover.h"
#include "shared/widgets/glass/glass_surface.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/layout/wrap_layout.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/status/app_badge.h"

#include <QPainter>

#include <vector>

namespace talvine {

namespace {

// One entry of the actions menu: the icon and the label in the entry's colour.
class JobActionItem : public AppClickable {
public:
    using Color = QColor CompanyJobCardStyle::*;

    // Sizes are read from the light variant because the shown style builder sets only colours, so
    // light and dark share every size; colours are read at paint time through m_style.of(this).
    JobActionItem(const ThemedStyle<CompanyJobCardStyle>& style, const QString& label, const AppIcon& icon, Color color)
        : m_style(style), m_icon(icon), m_color(color)
    {
        const CompanyJobCardStyle& s = style.light;
        setObjectName(QStringLiteral("jobActionItem"));
        // The label is kept only as the accessible name; paintEvent draws it from there, and
        // menuItems callers can tell entries apart by it.
        setAccessibleName(label);
        setInkRadius(s.menuEntryInkRadius);
        setFixedHeight(s.menuEntryHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const CompanyJobCardStyle& s = m_style.of(this);
        // m_color points to a QColor member, so one entry class serves edit, reopen, close and
        // remove; for example &CompanyJobCardStyle::remove gives the theme's brand red.
        const QColor color = s.*m_color;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int icon = s.menuEntryIconSize;
        // The icon is centred vertically: a 44 px entry with a 20 px icon puts its top at (44 -
        // 20) / 2 = 12.
        m_icon.paint(painter, QRectF(s.menuEntryIconLeft, (height() - icon) / 2.0, icon, icon), icon, color);
        painter.setFont(s.menuLabel.font());
        painter.setPen(color);
        // The label box starts at menuEntryLabelLeft and stops menuEntryLabelRightRoom short of
        // the right edge, on a single line.
        painter.drawText(
            QRect(s.menuEntryLabelLeft, 0, width() - s.menuEntryLabelLeft - s.menuEntryLabelRightRoom, height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, accessibleName());
        // The interaction layer is painted after the icon and label, so it lies on top of them.
        paintInteraction(painter);
    }

private:
    const ThemedStyle<CompanyJobCardStyle>& m_style;
    AppIcon m_icon;
    Color m_color;
};

// The menu button: a small glass square, strong while its menu is open.
class JobMenuButton : public GlassSurface {
public:
    // The button starts with subtle glass; setOpen switches it to strong while its menu is open.
    explicit JobMenuButton(const CompanyJobCardStyle& s) : GlassSurface(GlassIntensity::subtle, s.menuButtonRadius)
    {
        setObjectName(QStringLiteral("jobMenuButton"));
        setClickable(true);
        setInkRadius(s.menuButtonRadius);
        setFixedSize(s.menuButtonSize, s.menuButtonSize);
        setPadding(s.menuButtonPadding);
        setAccessibleName(QStringLiteral("Job actions"));
        setToolTip(accessibleName());
        auto* icon = new AppIconView(AppIcon::material(QStringLiteral("more_horiz")), s.menuButtonIconSize);
        // The icon colour is resolved from the widget each time it is asked for, so it follows the
        // widget's theme.
        icon->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
        setContentWidget(icon);
    }
    void setOpen(bool open) { setIntensity(open ? GlassIntensity::strong : GlassIntensity::subtle); }
};

}  // namespace

CompanyJobCard::CompanyJobCard(const QJsonObject& job, Actions actions, QWidget* parent)
    : CompanyJobCard(companyJobCardStyle(), job, std::move(actions), parent)
{}

// m_style is held by reference, so the style passed in must outlive the card;
// companyJobCardStyle() returns a function-local static.
CompanyJobCard::CompanyJobCard(const ThemedStyle<CompanyJobCardStyle>& style, const QJsonObject& job, Actions actions,
                               QWidget* parent)
    : GlassCard(GlassIntensity::medium, style.light.padding, parent), m_style(style), m_actions(std::move(actions))
{
    const CompanyJobCardStyle& s = style.light;
    setObjectName(QStringLiteral("CompanyJobCard"));
    m_title = new AppText(QString(), s.title);
    auto* menuButton = new JobMenuButton(s);
    m_menuButton = menuButton;
    // The click goes through toggleMenu, so a second click on the button closes an open menu.
    connect(menuButton, &AppClickable::clicked, this, [this] { toggleMenu(); });
    // The badge is not placed here; rebuildChips adds it to the wrap layout as its first item.
    m_badge = new AppBadge;
    m_meta = new QWidget;
    // The wrap layout belongs to m_meta; rebuildChips finds it again through m_meta->layout().
    auto* wrap = new WrapLayout(s.chipSpacing, s.chipSpacing, m_meta);
    wrap->setContentsMargins(0, 0, 0, 0);

    using namespace layout;
    contentLayout()->addWidget(
        column({row({fill(m_title), gap(s.titleGap), aligned(m_menuButton, Qt::AlignTop)}), gap(s.metaGap), m_meta}));
    // setJob runs last, once every widget it touches exists.
    setJob(job);
}

CompanyJobCard::~CompanyJobCard()
{
    // A menu still open is closed with the card; m_menu is a QPointer, so a popover already
    // destroyed reads as null and is skipped.
    if (m_menu)
        m_menu->close();
}

AppClickable* CompanyJobCard::menuButton() const
{
    return m_menuButton;
}

void CompanyJobCard::setJob(const QJsonObject& job)
{
    m_job = job;
    const QString title = rowText(job, "title");
    // A missing or empty title is shown as Untitled.
    m_title->setText(title.isEmpty() ? QStringLiteral("Untitled") : title);
    // The raw value is normalised to a status first, then mapped to its label and colour code.
    const StatusPresentation status
        = normalizeJobStatusPresentation(normalizeJobStatus(job.value(QStringLiteral("status"))));
    m_badge->setLabel(status.label);
    const CompanyJobCardStyle& s = m_style.of(this);
    // Only a status whose colour code is rejected takes the closed colour; every other status
    // shows the open colour.
    m_badge->setColor(status.colorCode == ColorCode::rejected ? s.closed : s.open);
    // The chips are rebuilt on every setJob, including the first one from the constructor.
    rebuildChips();
}

void CompanyJobCard::rebuildChips()
{
    // This is the WrapLayout the constructor installed on m_meta.
    auto* wrap = static_cast<WrapLayout*>(m_meta->layout());
    // Deleting a chip widget also takes it out of the layout; m_badge is not in m_chips, so it
    // survives.
    for (WorkerJobMetaChip* chip : std::as_const(m_chips))
        delete chip;
    m_chips.clear();
    // The badge is added only on the first rebuild, so it stays the first item and the new chips
    // follow it.
    if (wrap->indexOf(m_badge) < 0)
        wrap->addWidget(m_badge);
    const CompanyJobCardStyle& s = m_style.of(this);
    // Keys, icons and colours are listed in display order; the colours are read on each rebuild,
    // so a rebuild uses the current theme.
    const struct {
        const char* key;
        const char* icon;
        QColor color;
    } chips[] = {{"category", "work_outline", s.category},
                 {"location", "location_on", s.location},
                 {"type", "schedule", s.employmentType},
                 {"work_mode", "laptop_mac", s.workMode}};
    for (const auto& chip : chips) {
        const QString text = rowText(m_job, chip.key);
        // A missing or empty field gets no chip, so a job with only a title shows just the badge.
        if (text.isEmpty())
            continue;
        auto* view = new WorkerJobMetaChip(AppIcon::material(QLatin1String(chip.icon)), text, chip.color);
        wrap->addWidget(view);
        m_chips.append(view);
    }
}

QList<AppClickable*> CompanyJobCard::menuItems() const
{
    // With no menu open there are no entries.
    if (!m_menu)
        return {};
    // Entries are found by the object name that JobActionItem gives itself.
    return m_menu->findChildren<AppClickable*>(QStringLiteral("jobActionItem"));
}

void CompanyJobCard::toggleMenu()
{
    if (m_menu)
        hideMenu();
    else
        showMenu();
}

void CompanyJobCard::showMenu()
{
    // A call while the menu is open does nothing, so at most one popover exists.
    if (m_menu)
        return;
    // This picks the middle entry: a job that normalises to closed gets Reopen Job, any other
    // status gets Mark as Closed, and both call toggleStatus.
    const bool closed = normalizeJobStatus(m_job.value(QStringLiteral("status"))) == QLatin1String("closed");
    struct Entry {
        QString label;
        const char* icon;
        JobActionItem::Color color;
        // A pointer to a member of Actions, so each entry names the callback it runs.
        std::function<void(const QJsonObject&)> CompanyJobCard::Actions::*action;
    };
    const Entry entries[] = {
        {QStringLiteral("Edit Job"), "edit", &CompanyJobCardStyle::edit, &Actions::edit},
        closed ? Entry{QStringLiteral("Reopen Job"), "lock_open", &CompanyJobCardStyle::reopen, &Actions::toggleStatus}
               : Entry{QStringLiteral("Mark as Closed"), "lock", &CompanyJobCardStyle::close, &Actions::toggleStatus},
        {QStringLiteral("Delete Job"), "delete_outline", &CompanyJobCardStyle::remove, &Actions::remove},
    };
    const CompanyJobCardStyle& s = m_style.of(this);
    std::vector<layout::Item> items;
    for (const Entry& entry : entries) {
        auto* item = new JobActionItem(m_style, entry.label, AppIcon::material(QLatin1String(entry.icon)), entry.color);
        items.emplace_back(item);
        connect(item, &AppClickable::clicked, this, [this, action = entry.action] {
            // The job and the callback are copied before hideMenu runs, so the callback gets the
            // values taken at the click.
            const QJsonObject job = m_job;
            const auto callback = m_actions.*action;
            hideMenu();
            // An unset action is skipped, and the menu still closes.
            if (callback)
                callback(job);
        });
    }
    QWidget* content = layout::column(items, {.spacing = s.menuEntrySpacing});
    // The popover is anchored on the menu button; because m_menu is a QPointer, it reads as null
    // once the popover is destroyed.
    m_menu = AppPopover::open(m_menuButton, content,
                              {.neededBelow = s.menuNeededBelow, .offset = s.menuOffset, .width = s.menuWidth});
    // Every close, whether from an entry, hideMenu or the destructor, clears m_menu and sets the
    // button back to subtle.
    connect(m_menu, &AppPopover::closed, this, [this] {
        m_menu = nullptr;
        static_cast<JobMenuButton*>(m_menuButton)->setOpen(false);
    });
    static_cast<JobMenuButton*>(m_menuButton)->setOpen(true);
}

void CompanyJobCard::hideMenu()
{
    // The reset of m_menu and of the button's look is left to the closed handler set up in
    // showMenu.
    if (m_menu)
        m_menu->close();
}

}  // namespace talvine
