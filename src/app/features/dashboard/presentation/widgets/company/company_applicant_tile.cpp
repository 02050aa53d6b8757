/*
 * Shows one applicant in a company's list: a profile card with the name and job title, plus
 * trailing controls (busy spinner, status badge, chat tile and a menu tile). The menu tile opens a
 * popover with a profile link and three status entries. Picking an entry runs an async status
 * write through the container, shows a toast for the result and keeps the written status as an
 * override until a new row confirms it. refresh() is the single place that derives the visible
 * state from the row, the override, the busy flag and whether the menu is open. The trailing row's
 * layout positions are fixed, and refresh() depends on them.
 */
#include "features/dashboard/presentation/widgets/company/company_applicant_tile.h"

#include "core/routes/app_location.h"
#include "core/routes/router_provider.h"
#include "core/theme/app_theme.h"
#include "features/dashboard/dashboard_log.h"
#include "features/dashboard/presentation/controllers/application_rows.h"
#include "features/dashboard/presentation/controllers/company_talent_controller.h"
#include "features/dashboard/presentation/widgets/company/company_jobs_style.h"
#include "router/router.h"
#include "shared/models/job_contract.h"
#include "shared/models/row_reader.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/app/async_action.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/glass/app_popover.h"
#include "shared/widgets/glass/glass_surface.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_icon.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/circular_spinner.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/status/application_status_badge.h"
#include "state/provider_container.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace talvine {

namespace {

QColor statusColor(const QString& status)
{
    // The status is normalized first, so any spelling that normalizes to the same word gets the
    // same colour.
    return ApplicationStatusBadge::colorFor(normalizeApplicationStatusPresentation(status).colorCode);
}

// One entry of the status menu: a dot in the status colour and the label; the status shown now
// is marked with a tinted fill, a border and a check mark. An action entry has an icon instead.
// A change of the mark while the menu is open (a reload brings another status) animates the
// fill and the border.
class ApplicantStatusMenuItem : public AppClickable {
public:
    static constexpr int kMarkMs = 140;

    ApplicantStatusMenuItem(const ThemedStyle<ApplicantTileStyle>& style, const QString& label, const QColor& color,
                            const QString& word, const AppIcon& icon = {})
        : m_style(style),
          m_label(label),
          m_color(color),
          m_word(word),
          m_icon(icon),
          m_mark(new AnimationController(this))
    {
        setObjectName(QStringLiteral("applicantMenuItem"));
        setInkRadius(style.light.menuEntryRadius);
        setAccessibleName(label);
        m_mark->setDuration(kMarkMs);
        connect(m_mark, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
        // Action entries (those with an icon) stay uncheckable, so setMarked ignores them and they
        // never show the mark.
        if (!icon.isNull())
            return;
        setCheckable(true);
    }
    QString label() const { return m_label; }
    // The status the entry sets; empty for an action entry.
    QString word() const { return m_word; }
    bool isMarked() const { return isChecked(); }
    void setMarked(bool marked)
    {
        // Uncheckable entries and repeats of the current mark return early, so no animation
        // restarts.
        if (!isCheckable() || marked == isChecked())
            return;
        setChecked(marked);
        // A hidden entry jumps straight to the end value, so it never animates when it first
        // appears.
        if (isVisible())
            m_mark->animateTo(marked ? 1.0 : 0.0);
        else
            m_mark->setValue(marked ? 1.0 : 0.0);
        update();
    }
    QSize sizeHint() const override { return m_style.light.menuEntrySize; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ApplicantTileStyle& s = m_style.of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset keeps the 1-pixel border on whole pixels and inside the widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The fill and the border fade together with the eased mark value; at 0 nothing is drawn.
        if (const qreal mark = m_mark->curvedValue(MotionCurves::easeOutCubic()); mark > 0) {
            QPainterPath path;
            path.addRoundedRect(box, s.menuEntryRadius, s.menuEntryRadius);
            painter.fillPath(path, withAlpha(m_color, s.markFillAlpha * mark));
            painter.setPen(QPen(withAlpha(m_color, s.markBorderAlpha * mark), 1));
            painter.drawPath(path);
        }
        qreal x = s.menuEntryInset;
        const qreal mid = height() / 2.0;
        if (m_icon.isNull()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_color);
            painter.drawEllipse(QRectF(x, mid - s.dotSize / 2.0, s.dotSize, s.dotSize));
            x += s.dotSize + s.markerGap;
        } else {
            const int icon = s.entryIconSize;
            m_icon.paint(painter, QRectF(x, mid - icon / 2.0, icon, icon), icon, m_color);
            x += icon + s.markerGap;
        }
        painter.setFont(s.menuLabel.font());
        painter.setPen(s.menuLabel.colorFor(this));
        const bool marked = isMarked();
        const qreal checkLeft = width() - s.menuEntryInset - s.checkSize;
        // The label's right edge leaves room for the check. For example, with width 200, inset 12,
        // check 16 and gap 8, checkLeft is 172 and the text ends at 164; an unmarked entry's text
        // ends at 188.
        const qreal right = marked ? checkLeft - s.checkGap : width() - s.menuEntryInset;
        painter.drawText(QRectF(x, 0, right - x, height()), Qt::AlignVCenter | Qt::AlignLeft, m_label);
        if (marked)
            AppIcon::material(QStringLiteral("check"))
                .paint(painter, QRectF(checkLeft, mid - s.checkSize / 2.0, s.checkSize, s.checkSize), s.checkSize,
                       m_color);
        paintInteraction(painter, box);
    }

private:
    const ThemedStyle<ApplicantTileStyle>& m_style;
    QString m_label;
    QColor m_color;
    QString m_word;
    AppIcon m_icon;
    AnimationController* m_mark;
};

}  // namespace

// A square glass tile with one icon (the chat action, the menu button), drawn at a scale of its
// style's sizes.
class ApplicantActionTile : public AppClickable {
public:
    ApplicantActionTile(const ThemedStyle<ApplicantTileStyle>& style, const AppIcon& icon, const QString& name)
        : m_style(style), m_icon(icon)
    {
        setScale(1.0);
        setAccessibleName(name);
        setToolTip(name);
    }
    void setScale(qreal scale)
    {
        m_scale = scale;
        // Sizes come from the light style and are scaled, e.g. an actionSize of 40 at scale 1.25
        // gives a side of 50.
        const int side = qRound(m_style.light.actionSize * scale);
        setFixedSize(side, side);
        setInkRadius(m_style.light.actionRadius * scale);
        update();
    }
    void setIconColor(std::function<QColor(const QWidget*)> color) { m_color = std::move(color); }
    void setBorder(QColor ApplicantTileStyle::*border) { m_border = border; }
    void setStrong(bool strong)
    {
        m_strong = strong;
        update();
    }
    bool isStrong() const { return m_strong; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ApplicantTileStyle& s = m_style.of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppColorScheme& scheme = AppTheme::of(this).colorScheme;
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        // With no member pointer, or an invalid colour at that member, the theme outline is used
        // instead.
        const QColor border = m_border ? s.*m_border : QColor();
        GlassDecoration decoration = GlassSurface::decoration(
            border.isValid() ? border : scheme.outline, s.actionRadius * m_scale,
            m_strong ? GlassIntensity::strong : GlassIntensity::subtle,
            scheme.shadow.isValid() ? scheme.shadow : QColor(Qt::black), scheme.surface, std::nullopt);
        // A valid style border replaces whatever border the decoration derived.
        if (border.isValid())
            decoration.border = border;
        decoration.paint(painter, box);
        // Without an icon colour function, the style accent is used.
        m_icon.paint(painter, box, qRound(s.actionIconSize * m_scale), m_color ? m_color(this) : s.accent);
        paintInteraction(painter, box);
    }

private:
    const ThemedStyle<ApplicantTileStyle>& m_style;
    AppIcon m_icon;
    std::function<QColor(const QWidget*)> m_color;
    QColor ApplicantTileStyle::*m_border = nullptr;
    bool m_strong = false;
    qreal m_scale = 1.0;
};

CompanyApplicantTile::CompanyApplicantTile(state::ProviderContainer& container, const QJsonObject& row, QWidget* parent)
    : CompanyApplicantTile(applicantTileStyle(), container, row, parent)
{}

CompanyApplicantTile::CompanyApplicantTile(const ThemedStyle<ApplicantTileStyle>& style,
                                           state::ProviderContainer& container, const QJsonObject& row, QWidget* parent)
    : ProfileListCard(ProfileListCardDensity::dense, parent), m_style(style), m_container(container)
{
    const ApplicantTileStyle& s = style.light;
    setObjectName(QStringLiteral("companyApplicantTile"));
    // The spinner starts in the accent colour; refresh() recolours it to the status.
    m_spinner = new CircularSpinner(s.spinnerSize, s.spinnerStroke, style.of(this).accent);
    m_badge = new ApplicationStatusBadge;
    m_chat = new ApplicantActionTile(style, AppIcon::material(QStringLiteral("chat_bubble_outline")),
                                     QStringLiteral("Message"));
    m_chat->setObjectName(QStringLiteral("applicantChatButton"));
    m_chat->setBorder(&ApplicantTileStyle::chatBorder);
    m_more = new ApplicantActionTile(style, AppIcon::material(QStringLiteral("more_horiz")), QStringLiteral("Status"));
    m_more->setObjectName(QStringLiteral("applicantMenuButton"));
    m_more->setIconColor([](const QWidget* w) { return AppTheme::mutedIconColorOf(w); });
    using layout::gap;
    // refresh() addresses this row by position (1 and 3 are the gaps around the badge, 5 the gap
    // before the menu tile), so the order must not change.
    setTrailing(
        layout::row({m_spinner, gap(s.trailingGap), m_badge, gap(s.trailingGap), m_chat, gap(s.actionGap), m_more},
                    {.cross = Qt::AlignVCenter}));
    // The controls stay live on desktop widths: they are drawn larger instead of as a picture.
    setTrailingInteractive([this](qreal scale) { scaleControls(scale); });
    connect(this, &GlassCard::tapped, this, &CompanyApplicantTile::openApplicantDetail);
    connect(m_chat, &AppClickable::clicked, this, &CompanyApplicantTile::openChat);
    connect(m_more, &AppClickable::clicked, this, &CompanyApplicantTile::toggleMenu);
    // setRow ends in refresh(), which fills in the card and the controls.
    setRow(row);
}

CompanyApplicantTile::~CompanyApplicantTile()
{
    // The menu goes with its button; it must not call back into a tile that is being destroyed.
    if (m_menu) {
        disconnect(m_menu, nullptr, this, nullptr);
        m_menu->close();
    }
}

void CompanyApplicantTile::setRow(const QJsonObject& row)
{
    m_row = row;
    // The override is dropped once the row reports the written status. Until then it keeps the new
    // status visible over a stale row.
    if (m_override && normalizeApplicationStatus(row.value(QStringLiteral("status"))) == *m_override)
        m_override.reset();
    refresh();
}

QString CompanyApplicantTile::status() const
{
    // A pending override wins over the row's status.
    return m_override ? *m_override : normalizeApplicationStatus(m_row.value(QStringLiteral("status")));
}

QString CompanyApplicantTile::applicationId() const
{
    return textOrEmpty(m_row.value(QStringLiteral("id")));
}

QString CompanyApplicantTile::workerId() const
{
    return textOrEmpty(m_row.value(QStringLiteral("users")).toObject().value(QStringLiteral("id")));
}

QString CompanyApplicantTile::name() const
{
    const QString full = rowText(m_row.value(QStringLiteral("users")).toObject(), "full_name");
    return full.isEmpty() ? QStringLiteral("Unknown") : full;
}

QWidget* CompanyApplicantTile::chatButton() const
{
    return m_chat;
}

QWidget* CompanyApplicantTile::menuButton() const
{
    return m_more;
}

void CompanyApplicantTile::scaleControls(qreal scale)
{
    const ApplicantTileStyle& s = m_style.light;
    m_spinner->setDiameter(qRound(s.spinnerSize * scale), s.spinnerStroke * scale);
    m_badge->setScale(scale);
    m_chat->setScale(scale);
    m_more->setScale(scale);
    refresh();
}

void CompanyApplicantTile::refresh()
{
    const QJsonObject applicant = m_row.value(QStringLiteral("users")).toObject();
    setProfile(name(), rowText(applicant, "avatar_url"), rowText(applicant, "updated_at"));
    setTexts(name(), rowText(m_row.value(QStringLiteral("jobs")).toObject(), "title"));
    // Without an application id there is nothing to open, so the card is not tappable.
    setTappable(!applicationId().isEmpty());
    const QString shown = status();
    m_badge->setStatus(shown);
    m_spinner->setColor(statusColor(shown));
    m_spinner->setVisible(m_busy);
    // The gap after the spinner goes with it.
    const ApplicantTileStyle& s = m_style.of(this);
    const qreal scale = trailingScale();
    // The gap after the spinner collapses to 0 while not busy. For example, with trailingGap 8 at
    // scale 1.5 it is 12 when busy.
    m_spinner->parentWidget()->layout()->itemAt(1)->spacerItem()->changeSize(m_busy ? qRound(s.trailingGap * scale) : 0,
                                                                             0);
    m_spinner->parentWidget()->layout()->itemAt(3)->spacerItem()->changeSize(qRound(s.trailingGap * scale), 0);
    m_spinner->parentWidget()->layout()->invalidate();
    // The chat tile and its following gap disappear when the row has no worker id.
    m_chat->setVisible(!workerId().isEmpty());
    m_chat->parentWidget()->layout()->itemAt(5)->spacerItem()->changeSize(
        workerId().isEmpty() ? 0 : qRound(s.actionGap * scale), 0);
    // The menu tile looks strong only while its menu is open.
    m_more->setStrong(isMenuOpen());
    // An open menu follows the status shown.
    if (m_menu) {
        for (AppClickable* entry : m_menu->findChildren<AppClickable*>(QStringLiteral("applicantMenuItem"))) {
            if (auto* item = dynamic_cast<ApplicantStatusMenuItem*>(entry))
                item->setMarked(!item->word().isEmpty() && item->word() == shown);
        }
    }
}

void CompanyApplicantTile::toggleMenu()
{
    if (isMenuOpen())
        hideMenu();
    else
        showMenu();
}

void CompanyApplicantTile::showMenu()
{
    // No menu opens during a status write, and a second open is ignored.
    if (m_busy || isMenuOpen())
        return;
    const ApplicantTileStyle& s = m_style.of(this);
    std::vector<layout::Item> entries;
    const QString shown = status();
    // The profile entry exists only when there is a worker to open.
    if (!workerId().isEmpty()) {
        auto* view = new ApplicantStatusMenuItem(m_style, QStringLiteral("View Profile"), s.accent, QString(),
                                                 AppIcon::material(QStringLiteral("person_outline")));
        connect(view, &AppClickable::clicked, this, [this] {
            hideMenu();
            openWorkerProfile();
        });
        entries.emplace_back(view);
    }
    const struct {
        const char* label;
        const char* word;
    } statuses[] = {{"Move to Interview", "interview"}, {"Mark as Offer", "offer"}, {"Reject", "rejected"}};
    for (const auto& entry : statuses) {
        const QString word = QLatin1String(entry.word);
        auto* item = new ApplicantStatusMenuItem(m_style, QLatin1String(entry.label), statusColor(word), word);
        item->setMarked(shown == word);
        connect(item, &AppClickable::clicked, this, [this, word] { updateStatus(word); });
        entries.emplace_back(item);
    }
    // The trailing refresh() after opening makes the menu tile strong.
    QWidget* content = layout::column(entries, {.spacing = s.menuEntrySpacing});
    m_menu = AppPopover::open(m_more, content, {.neededBelow = s.menuNeededBelow});
    m_menu->setObjectName(QStringLiteral("applicantStatusMenu"));
    // However the popover closes, the tile forgets it and refreshes, so the menu tile drops its
    // strong look.
    connect(m_menu, &AppPopover::closed, this, [this] {
        m_menu = nullptr;
        refresh();
    });
    refresh();
}

void CompanyApplicantTile::hideMenu()
{
    if (!m_menu)
        return;
    AppPopover* menu = m_menu;
    // m_menu is cleared before close(), so the following refresh() already treats the menu as
    // gone, whenever the closed signal arrives.
    m_menu = nullptr;
    menu->close();
    refresh();
}

void CompanyApplicantTile::updateStatus(const QString& status)
{
    const QString word = normalizeApplicationStatus(status);
    // The menu closes even when the write is then refused.
    hideMenu();
    if (m_busy)
        return;
    const QString alreadyText = QStringLiteral("Application is already marked as ")
        + normalizeApplicationStatusPresentation(word).label.toLower();
    // Choosing the status already shown only shows an info toast and writes nothing.
    if (this->status() == word) {
        AppToast::showInfo(this, alreadyText);
        return;
    }
    state::ProviderContainer* container = &m_container;
    const QString id = applicationId();
    // The write and its invalidations go on through the container if the tile goes meanwhile.
    m_update.run([container, id, word] { return updateCompanyApplicantStatus(*container, id, word); },
                 {.busy =
                      [this](bool busy) {
                          // The busy flag shows the spinner and blocks the menu until the write
                          // ends.
                          m_busy = busy;
                          refresh();
                      },
                  .done =
                      [this, word, alreadyText](CompanyApplicantStatusUpdateResult result) {
                          switch (result) {
                          case CompanyApplicantStatusUpdateResult::updated:
                              // The written status shows at once through the override, until
                              // setRow brings a row that agrees.
                              m_override = word;
                              AppToast::showSuccess(this, messageForApplicantStatus(word));
                              break;
                          case CompanyApplicantStatusUpdateResult::unchanged:
                              AppToast::showInfo(this, alreadyText);
                              break;
                          case CompanyApplicantStatusUpdateResult::unauthenticated:
                              AppToast::showError(this, QStringLiteral("Please sign in again to update status"));
                              break;
                          case CompanyApplicantStatusUpdateResult::invalidApplication:
                              AppToast::showError(this, QStringLiteral("This application could not be updated"));
                              break;
                          }
                      },
                  .failed =
                      [this](const std::exception_ptr& error) {
                          AppToast::showError(this, describeApplicantStatusError(error));
                      }});
}

void CompanyApplicantTile::push(const QString& location)
{
    // Without a router the navigation is skipped.
    if (router::Router* router = m_container.read(appRouterProvider))
        router->push(location);
}

void CompanyApplicantTile::openApplicantDetail()
{
    const QString id = applicationId();
    // The detail route is company/applicants/<application id>, opened only when an id exists.
    if (!id.isEmpty())
        push(buildAppLocation({QStringLiteral("company"), QStringLiteral("applicants"), id}));
}

void CompanyApplicantTile::openWorkerProfile()
{
    const QString id = workerId();
    if (!id.isEmpty())
        push(buildAppLocation({QStringLiteral("company"), QStringLiteral("workers"), id}));
}

void CompanyApplicantTile::openChat()
{
    const QString id = workerId();
    if (id.isEmpty())
        return;
    const QJsonObject applicant = m_row.value(QStringLiteral("users")).toObject();
    // The worker's name, avatar and update time go into the conversation location so the chat can
    // show them.
    push(conversationLocation(id, name(), rowText(applicant, "avatar_url"), rowText(applicant, "updated_at")));
}

}  // namespace talvine
