/*
 * Shows the worker's applications in an AsyncList whose face follows workerApplicationsProvider,
 * narrowed by the status picked in a row of pills. showApplications reads the provider, keeps only
 * the rows whose normalized status matches the pill when the value is data, and hands the result
 * to the list with key, build and update callbacks that make or refresh AppsApplicationCards. Each
 * card's buttons call back into the screen: view opens the job detail sheet, chat pushes a
 * conversation route, and withdraw asks through m_confirmAction, then sends through
 * m_withdrawAction and toasts the outcome.
 */
#include "features/dashboard/presentation/screens/worker/worker_apps_screen.h"

#include "core/routes/app_location.h"
#include "core/routes/router_provider.h"
#include "core/theme/app_spacing.h"
#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "features/dashboard/presentation/widgets/application_accent_bar.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_map_detail_sheet.h"
#include "features/dashboard/presentation/widgets/worker/worker_jobs_style.h"
#include "features/notifications/presentation/widgets/notification_bell_action.h"
#include "router/router.h"
#include "shared/models/job_contract.h"
#include "shared/models/row_reader.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/app/async_list.h"
#include "shared/widgets/app/async_view_state.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/form/app_choice_group.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/glass/glass_confirm_dialog.h"
#include "shared/widgets/layout/desktop_content_wrapper.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/loading/app_skeletonizer.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/status/application_status_badge.h"
#include "state/provider_container.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include <functional>

namespace talvine {

namespace {

// "All" turns filtering off; every other label goes through normalizeApplicationStatus and is
// compared with each row's normalized status.
const QStringList kFilters{QStringLiteral("All"), QStringLiteral("Applied"), QStringLiteral("Interview"),
                           QStringLiteral("Offer"), QStringLiteral("Rejected")};
// The colour of an action, in the style of the theme it paints with.
using ActionColor = QColor WorkerTabsStyle::*;

// A square action of an application card: the icon on a rounded square tinted with the
// action's colour (the theme's muted icon colour by default), its label as the tooltip.
class ApplicationActionIconButton : public AppClickable {
public:
    ApplicationActionIconButton(const AppIcon& icon, const QString& label,
                                ActionColor color = &WorkerTabsStyle::actionColor)
        : m_icon(icon), m_color(color)
    {
        // Only the fixed size and ink radius come from the light style here; the colours are read
        // per theme in paintEvent.
        const WorkerTabsStyle& s = workerTabsStyle().light;  // its sizes
        setObjectName(QStringLiteral("applicationAction"));
        setFixedSize(s.actionSize, s.actionSize);
        setInkRadius(int(s.actionRadius));
        setToolTip(label);
        setAccessibleName(label);
    }
    QString label() const { return accessibleName(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const WorkerTabsStyle& s = workerTabsStyle().of(this);
        // m_color is a pointer to a member, so the same button reads, for example, withdrawColor
        // out of whichever theme's style is active when it paints.
        const QColor color = s.*m_color;
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), s.actionRadius, s.actionRadius);
        // The square is filled with the action colour at actionTint alpha, the icon goes over it
        // in the full colour, and the hover and press ink is painted last.
        painter.fillPath(box, withAlpha(color, s.actionTint));
        m_icon.paint(painter, QRectF(rect()), s.actionIcon, color);
        paintInteraction(painter);
    }

private:
    AppIcon m_icon;
    ActionColor m_color;
};

// One application: the status bar, the job, its company and place, the date, the status badge
// and the actions the application allows.
class AppsApplicationCard : public GlassCard {
public:
    // Each card gets its own copy of these callbacks. View and chat receive the row's jobs object;
    // withdraw receives the application id and the status the card was shown with.
    struct Actions {
        std::function<void(const QJsonObject& job)> view;
        std::function<void(const QString& id, const QJsonValue& status)> withdraw;
        std::function<void(const QJsonObject& job)> chat;
    };

    AppsApplicationCard(const QJsonObject& application, Actions actions, const WorkerTabsStyle& s)
        : GlassCard(GlassIntensity::medium, s.cardPadding), m_actions(std::move(actions))
    {
        setObjectName(QStringLiteral("applicationCard"));
        m_bar = new ApplicationAccentBar(QColor(), s.barSize);
        m_title = new AppText(QString(), s.cardTitle);
        m_place = new AppText(QString(), s.cardPlace);
        m_place->setElide(true);
        m_date = new AppText(QString(), s.cardDate);
        m_badge = new ApplicationStatusBadge;
        using namespace layout;
        // The bar, a text column that takes the spare width, and the badge pinned to the top edge.
        QWidget* top = row({m_bar, fill(column({m_title, gap(s.cardLineGap), m_place, gap(s.cardLineGap), m_date})),
                            aligned(m_badge, Qt::AlignTop)},
                           {.spacing = s.cardSpacing, .cross = Qt::AlignVCenter});
        // The actions row starts with one stretch at index 0, so each appended button sits after
        // it at the right end; setRow's cleanup depends on that stretch staying first.
        m_actionsRow = new QWidget;
        m_actionsBox
            = layout::setRow(m_actionsRow, {stretch()}, {.padding = s.actionsPadding, .spacing = s.actionsSpacing});
        contentLayout()->addWidget(column({top, m_actionsRow}));
        setRow(application);
    }

    // setRow serves as both the build and the update step. The list keys cards by id, so a changed
    // row rewrites texts, colour and buttons in the existing card.
    void setRow(const QJsonObject& row)
    {
        m_row = row;
        const QJsonValue jobValue = row.value(QStringLiteral("jobs"));
        // A row without a jobs object still shows the "Unknown" title, date and status, but gets
        // no actions row at all.
        const bool hasJob = jobValue.isObject();
        const QJsonObject job = jobValue.toObject();
        m_title->setText(
            rowrules::stringOrNull(job.value(QStringLiteral("title"))).value_or(QStringLiteral("Unknown")));
        QStringList place;
        // Empty parts are dropped, so a company with no location shows only the company name with
        // no separator; with both, the two are joined by " · ".
        for (const char* key : {"company_name", "location"}) {
            if (const QString part = rowText(job, key); !part.isEmpty())
                place << part;
        }
        m_place->setText(place.join(QStringLiteral(" \u00B7 ")));
        m_place->setVisible(!place.isEmpty());
        const QJsonValue created = row.value(QStringLiteral("created_at"));
        // Only a string created_at counts, cut to its first ten characters; any other type leaves
        // the date line hidden.
        const QString date = created.isString() ? created.toString().left(10) : QString();
        m_date->setText(date);
        m_date->setVisible(!date.isEmpty());
        const QJsonValue status = row.value(QStringLiteral("status"));
        m_bar->setColor(ApplicationStatusBadge::colorFor(normalizeApplicationStatusPresentation(status).colorCode));
        m_badge->setStatus(status);

        // Removes every button after the stretch. Deleting the widget also drops its clicked
        // connection, so running setRow again never doubles the actions.
        while (m_actionsBox->count() > 1) {
            QLayoutItem* item = m_actionsBox->takeAt(1);
            delete item->widget();
            delete item;
        }
        m_actionsRow->setVisible(hasJob);
        if (!hasJob)
            return;
        // View is always offered. Withdraw is offered only when the normalized status is
        // "applied", and it captures the id and the raw status. Chat is offered only when
        // conversation_started is true and the status is interview or offer.
        const QString normalized = normalizeApplicationStatus(status);
        add(new ApplicationActionIconButton(AppIcon::material(QStringLiteral("visibility")),
                                            QStringLiteral("View job details")),
            [this, job] { m_actions.view(job); });
        if (normalized == QLatin1String("applied")) {
            const QString id = rowTextForm(row, "id");
            add(new ApplicationActionIconButton(AppIcon::material(QStringLiteral("remove_circle_outline")),
                                                QStringLiteral("Withdraw application"),
                                                &WorkerTabsStyle::withdrawColor),
                [this, id, status] { m_actions.withdraw(id, status); });
        }
        if (rowrules::isTrue(row.value(QStringLiteral("conversation_started")))
            && (normalized == QLatin1String("interview") || normalized == QLatin1String("offer"))) {
            add(new ApplicationActionIconButton(AppIcon::material(QStringLiteral("chat_bubble_outline")),
                                                QStringLiteral("Open chat"), &WorkerTabsStyle::chatColor),
                [this, job] { m_actions.chat(job); });
        }
    }

private:
    void add(ApplicationActionIconButton* button, std::function<void()> action)
    {
        // Appends after the stretch and the earlier buttons, so the order is view, withdraw, chat.
        layout::append(m_actionsBox, {button});
        connect(button, &AppClickable::clicked, this, std::move(action));
    }

    Actions m_actions;
    QJsonObject m_row;
    ApplicationAccentBar* m_bar;
    AppText* m_title;
    AppText* m_place;
    AppText* m_date;
    ApplicationStatusBadge* m_badge;
    QWidget* m_actionsRow;
    QBoxLayout* m_actionsBox;
};

}  // namespace

WorkerAppsScreen::WorkerAppsScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("WorkerAppsScreen"));
    using namespace layout;
    m_header = AppScreenHeader::nested(QStringLiteral("Applications"));
    m_header->addAction(new NotificationBellAction(m_container));

    m_filter = new AppChoiceGroup(AppChoiceGroup::Mode::single);
    m_filter->setOptions(kFilters);
    // The pills start on m_selected's initial "All".
    m_filter->setSelected({m_selected});
    QScrollArea* pills = scrollRow(m_filter);
    connect(m_filter, &AppChoiceGroup::selectionChanged, this, [this] {
        // value(0, "All") falls back to "All" when the selection comes back empty.
        m_selected = m_filter->selected().value(0, QStringLiteral("All"));
        showApplications();
    });

    // The list: the skeleton, a centred line (error or empty) and the cards.
    const WorkerTabsStyle& s = workerTabsStyle().of(this);
    // Six card skeletons followed by a stretch, so the bones pack at the top instead of spreading
    // over the height.
    std::vector<Item> bones;
    for (int i = 0; i < 6; ++i)
        bones.push_back(new ApplicationCardSkeleton);
    bones.push_back(stretch());
    m_list = new AsyncList(s.applications);
    m_list->setSkeleton(new AppSkeletonizer(column(bones, {.spacing = s.applications.spacing})));
    m_list->setEmptyText(QStringLiteral("No applications"));

    QWidget* page = column({pills, gap(s.filterGap), fill(m_list)}, {.padding = s.screenPadding});
    setColumn(this, {m_header, fill(new DesktopContentWrapper(page))});

    // Listens first, then shows the current value at once, so the screen never waits for a first
    // change to leave its initial state.
    m_container.listen(workerApplicationsProvider, this, [this](const auto&) { showApplications(); });
    showApplications();
}

WorkerAppsScreen::Face WorkerAppsScreen::face() const
{
    return m_list->faceAs(Face::list);
}

KeyedTileList* WorkerAppsScreen::list() const
{
    return m_list->rows();
}

AppText* WorkerAppsScreen::messageText() const
{
    return m_list->messageText();
}

void WorkerAppsScreen::showApplications()
{
    auto applications = m_container.read(workerApplicationsProvider);
    // With a list to show, the list shows the applications of the chosen status.
    if (asyncViewStateOf(applications) == AsyncViewState::data) {
        // An example: with "Offer" picked, wanted is the normalized "Offer" and only rows whose
        // status normalizes to the same word are kept.
        QList<QJsonObject> shown;
        const QString wanted = normalizeApplicationStatus(m_selected);
        for (const QJsonObject& row : *applications.value()) {
            if (m_selected == QLatin1String("All")
                || normalizeApplicationStatus(row.value(QStringLiteral("status"))) == wanted)
                shown.append(row);
        }
        // Only a data value is rewritten. Skeleton and error values pass through unchanged, so the
        // filter never hides loading or failure, and a filter with no matches reaches the list as
        // data with no rows.
        applications = state::AsyncValue<QList<QJsonObject>>::data(std::move(shown));
    }
    // The cards are the screen's own children: their taps never outlive it.
    const AppsApplicationCard::Actions actions{
        .view = [this](const QJsonObject& job) { openWorkerJobDetailSheet(this, job); },
        .withdraw = [this](const QString& id, const QJsonValue& status) { withdraw(id, status); },
        .chat = [this](const QJsonObject& job) { openChat(job); }};
    // The build callback uses the style of the theme active when showApplications runs.
    const WorkerTabsStyle& s = workerTabsStyle().of(this);
    m_list->setValue(
        applications, [](const QJsonObject& row) { return rowTextForm(row, "id"); },
        [actions, &s](const QJsonObject& row) { return new AppsApplicationCard(row, actions, s); },
        [](AppsApplicationCard& card, const QJsonObject& row) { card.setRow(row); });
}

void WorkerAppsScreen::withdraw(const QString& applicationId, const QJsonValue& status)
{
    // One withdrawal at a time, from the question to the answer.
    if (m_withdrawAction.isRunning())
        return;
    // The dialog runs through m_confirmAction; only a true answer goes on to sendWithdrawal, and
    // any other answer ends the flow silently.
    m_confirmAction.run(
        [this] {
            return showGlassConfirmDialog(
                this, QStringLiteral("Withdraw application?"),
                QStringLiteral("This will remove your application from the employer view. You can only do this while "
                               "the application is still in the applied stage."),
                QStringLiteral("Withdraw"));
        },
        AsyncActionSteps<bool>{.done = [this, applicationId, status](bool confirmed) {
            if (confirmed)
                sendWithdrawal(applicationId, status);
        }});
}

void WorkerAppsScreen::sendWithdrawal(const QString& applicationId, const QJsonValue& status)
{
    // The work callback holds only the container pointer and the copied id and status; the screen
    // itself is touched only in the done and failed steps.
    state::ProviderContainer* container = &m_container;
    m_withdrawAction.run(
        [container, applicationId, status] { return withdrawApplication(*container, applicationId, status); },
        AsyncActionSteps<WithdrawApplicationResult>{
            .done =
                [this](WithdrawApplicationResult result) {
                    // Each result has its own toast: success for a withdrawal, and an error naming
                    // the reason for a lost session, an invalid application or a status past the
                    // applied stage.
                    switch (result) {
                    case WithdrawApplicationResult::withdrawn:
                        AppToast::showSuccess(this, QStringLiteral("Application withdrawn"));
                        break;
                    case WithdrawApplicationResult::unauthenticated:
                        AppToast::showError(this, QStringLiteral("Please sign in again"));
                        break;
                    case WithdrawApplicationResult::invalidApplication:
                        AppToast::showError(this, QStringLiteral("This application could not be withdrawn"));
                        break;
                    case WithdrawApplicationResult::forbidden:
                        AppToast::showError(this, QStringLiteral("Only applied applications can be withdrawn"));
                        break;
                    }
                },
            .failed =
                [this](const std::exception_ptr& error) {
                    // A thrown error becomes toast text through describeWithdrawApplicationError.
                    AppToast::showError(this, describeWithdrawApplicationError(error));
                }});
}

void WorkerAppsScreen::openChat(const QJsonObject& job)
{
    // An empty or missing company name becomes "Company" for the conversation route.
    QString name = rowText(job, "company_name");
    if (name.isEmpty())
        name = QStringLiteral("Company");
    const QString location = conversationLocation(
        rowTextForm(job, "company_id"), name, rowText(job, "company_avatar_url"), rowText(job, "company_updated_at"));
    // When no router is provided, the tap does nothing.
    if (router::Router* router = m_container.read(appRouterProvider))
        router->push(location);
}

}  // namespace talvine
