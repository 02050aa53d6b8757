#include "features/dashboard/presentation/widgets/company/company_job_card.h"

#include "core/theme/app_spacing.h"
#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_card.h"
#include "shared/models/job_contract.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/glass/app_popover.h"
#include "shared/widgets/glass/glass_surface.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/layout/wrap_layout.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"
#include "shared/widgets/status/app_badge.h"

#include <QPainter>
#include <QVBoxLayout>

namespace talvine {

namespace {

const QColor kBlue(0xFF2F6BFF);
const QColor kGreen(0xFF0E9F6E);
const QColor kViolet(0xFF6E5BFF);
const QColor kRed(0xFFDC4C64);

QString textOf(const QJsonObject& job, const char* key)
{
    return rowrules::stringOrNull(job.value(QLatin1String(key))).value_or(QString());
}

// One entry of the actions menu: the icon and the label in the entry's colour.
class JobActionItem : public AppClickable {
public:
    JobActionItem(const QString& label, const AppIcon& icon, const QColor& color) : m_icon(icon), m_color(color)
    {
        setObjectName(QStringLiteral("jobActionItem"));
        setAccessibleName(label);
        setInkRadius(12);
        setFixedHeight(44);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        m_icon.paint(painter, QRectF(12, (height() - 20) / 2.0, 20, 20), 20, m_color);
        painter.setFont(kitFont(14, 600));
        painter.setPen(m_color);
        painter.drawText(QRect(44, 0, width() - 52, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         accessibleName());
        paintInteraction(painter);
    }

private:
    AppIcon m_icon;
    QColor m_color;
};

// The menu button: a small glass square, strong while its menu is open.
class JobMenuButton : public GlassSurface {
public:
    JobMenuButton() : GlassSurface(GlassIntensity::subtle, 14)
    {
        setObjectName(QStringLiteral("jobMenuButton"));
        setClickable(true);
        setInkRadius(14);
        setFixedSize(36, 36);
        setPadding(QMargins(8, 8, 8, 8));
        setAccessibleName(QStringLiteral("Job actions"));
        setToolTip(accessibleName());
        auto* icon = new AppIconView(AppIcon::material(QStringLiteral("more_horiz")), 20);
        icon->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
        setContentWidget(icon);
    }
    void setOpen(bool open) { setIntensity(open ? GlassIntensity::strong : GlassIntensity::subtle); }
};

}  // namespace

CompanyJobCard::CompanyJobCard(const QJsonObject& job, Actions actions, QWidget* parent)
    : GlassCard(GlassIntensity::medium, QMargins(16, 16, 16, 16), parent), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("CompanyJobCard"));
    m_title = new AppText(QString(), kitFont(16, 600));
    m_title->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
    auto* menuButton = new JobMenuButton;
    m_menuButton = menuButton;
    connect(menuButton, &AppClickable::clicked, this, [this] { toggleMenu(); });
    m_badge = new AppBadge;
    m_meta = new QWidget;
    auto* wrap = new WrapLayout(AppSpacing::md, AppSpacing::md, m_meta);
    wrap->setContentsMargins(0, 0, 0, 0);

    using namespace layout;
    contentLayout()->addWidget(column(
        {row({fill(m_title), gap(AppSpacing::md), aligned(m_menuButton, Qt::AlignTop)}), gap(AppSpacing::lg), m_meta}));
    setJob(job);
}

CompanyJobCard::~CompanyJobCard()
{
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
    const std::optional<QString> title = rowrules::stringOrNull(job.value(QStringLiteral("title")));
    m_title->setText(title.value_or(QStringLiteral("Untitled")));
    const StatusPresentation status
        = normalizeJobStatusPresentation(normalizeJobStatus(job.value(QStringLiteral("status"))));
    m_badge->setLabel(status.label);
    m_badge->setColor(status.colorCode == ColorCode::rejected ? kRed : kGreen);
    rebuildChips();
}

void CompanyJobCard::rebuildChips()
{
    auto* wrap = static_cast<WrapLayout*>(m_meta->layout());
    for (WorkerJobMetaChip* chip : std::as_const(m_chips))
        delete chip;
    m_chips.clear();
    if (wrap->indexOf(m_badge) < 0)
        wrap->addWidget(m_badge);
    const struct {
        const char* key;
        const char* icon;
        QColor color;
    } chips[] = {{"category", "work_outline", kBlue},
                 {"location", "location_on", kBlue},
                 {"type", "schedule", kGreen},
                 {"work_mode", "laptop_mac", kViolet}};
    for (const auto& chip : chips) {
        const QString text = textOf(m_job, chip.key);
        if (text.isEmpty())
            continue;
        auto* view = new WorkerJobMetaChip(AppIcon::material(QLatin1String(chip.icon)), text, chip.color);
        wrap->addWidget(view);
        m_chips.append(view);
    }
}

QList<AppClickable*> CompanyJobCard::menuItems() const
{
    if (!m_menu)
        return {};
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
    if (m_menu)
        return;
    const bool closed = normalizeJobStatus(m_job.value(QStringLiteral("status"))) == QLatin1String("closed");
    struct Entry {
        QString label;
        const char* icon;
        QColor color;
        std::function<void(const QJsonObject&)> CompanyJobCard::Actions::*action;
    };
    const Entry entries[] = {
        {QStringLiteral("Edit Job"), "edit", kBlue, &Actions::edit},
        closed ? Entry{QStringLiteral("Reopen Job"), "lock_open", kGreen, &Actions::toggleStatus}
               : Entry{QStringLiteral("Mark as Closed"), "lock", kViolet, &Actions::toggleStatus},
        {QStringLiteral("Delete Job"), "delete_outline", kRed, &Actions::remove},
    };
    auto* content = new QWidget;
    auto* box = new QVBoxLayout(content);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(AppSpacing::xxs);
    for (const Entry& entry : entries) {
        auto* item = new JobActionItem(entry.label, AppIcon::material(QLatin1String(entry.icon)), entry.color);
        box->addWidget(item);
        connect(item, &AppClickable::clicked, this, [this, action = entry.action] {
            const QJsonObject job = m_job;
            const auto callback = m_actions.*action;
            hideMenu();
            if (callback)
                callback(job);
        });
    }
    m_menu
        = AppPopover::open(m_menuButton, content, {.neededBelow = kMenuNeededBelow, .offset = 10, .width = kMenuWidth});
    connect(m_menu, &AppPopover::closed, this, [this] {
        m_menu = nullptr;
        static_cast<JobMenuButton*>(m_menuButton)->setOpen(false);
    });
    static_cast<JobMenuButton*>(m_menuButton)->setOpen(true);
}

void CompanyJobCard::hideMenu()
{
    if (m_menu)
        m_menu->close();
}

}  // namespace talvine
