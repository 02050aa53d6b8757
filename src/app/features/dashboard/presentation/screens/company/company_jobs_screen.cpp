/*
 * Shows the company's "My Jobs" tab: an AsyncList of CompanyJobCard rows from companyJobsProvider,
 * keyed by job id, with a floating "Post Job" button placed by JobsBody. A card's edit action and
 * the button both open the post-job sheet, whose save is a JobSave owned by the screen. Status
 * toggles and deletions pass through m_queuedWrites. A write starts only when m_jobWrite is idle,
 * and each write's busy(false) step starts the next one, so writes run one after another in the
 * order they were queued. The sheet's employment types and work modes come from
 * workerJobFilterOptionsProvider once it has a value, otherwise from kFallbackOptions, and in both
 * cases "All" is removed.
 */
#include "features/dashboard/presentation/screens/company/company_jobs_screen.h"

#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/controllers/company_jobs_controller.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "features/dashboard/presentation/widgets/company/company_job_card.h"
#include "features/dashboard/presentation/widgets/company/company_jobs_style.h"
#include "features/dashboard/presentation/widgets/company/post_job_sheet_content.h"
#include "features/notifications/presentation/widgets/notification_bell_action.h"
#include "shared/models/job_contract.h"
#include "shared/models/row_reader.h"
#include "shared/widgets/app/async_list.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/glass/glass_confirm_dialog.h"
#include "shared/widgets/layout/desktop_content_wrapper.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/layout/window_resize_follower.h"
#include "shared/widgets/loading/app_skeletonizer.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/nav/dashboard_shell_scaffold.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "state/provider_container.h"

#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <vector>

namespace talvine {

namespace {

// Used for employment types and work modes while the filter options have no value. Each list
// starts with "All", which withoutAll removes before the sheet sees it.
const WorkerJobFilterOptions kFallbackOptions{
    {QStringLiteral("All")},
    {QStringLiteral("All"), QStringLiteral("Full-time"), QStringLiteral("Part-time"), QStringLiteral("Contract"),
     QStringLiteral("Freelance")},
    {QStringLiteral("All"), QStringLiteral("On-site"), QStringLiteral("Remote")}};

// Removes every "All" entry: {"All", "On-site", "Remote"} becomes {"On-site", "Remote"}.
QStringList withoutAll(QStringList values)
{
    values.removeAll(QStringLiteral("All"));
    return values;
}

// The job id as text. It is the AsyncList key, and an empty id stops a toggle or a deletion with
// an error toast before anything is queued.
QString idOf(const QJsonObject& job)
{
    return rowTextForm(job, "id");
}

// The list's faces with the "Post Job" button standing over them at the bottom right, clear of
// the floating bottom bar and of the list's scroll bar while that shows.
class JobsBody : public QWidget {
public:
    // The button is reparented as a free child outside the layout, so only place() positions it.
    // Filters on the scroll area and its vertical scroll bar re-place it when either one shows,
    // hides, resizes or moves, and the WindowResizeFollower calls place() from both of its
    // callbacks.
    JobsBody(const CompanyJobsScreenStyle& style, AsyncList* list, AppButton* button)
        : m_style(style), m_button(button), m_list(list->scrollArea())
    {
        layout::setContent(this, list);
        button->setParent(this);
        m_list->installEventFilter(this);
        m_list->verticalScrollBar()->installEventFilter(this);
        new WindowResizeFollower(
            this, [this] { place(); }, [this] { place(); });
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place();
    }
    // Only observes events: it re-places the button and then returns the base handling, so no
    // event is consumed.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Resize
            || event->type() == QEvent::Move)
            place();
        return QWidget::eventFilter(watched, event);
    }

private:
    // The bottom edge is the height minus the reserved bottom-bar height and the lift. With height
    // 600, a reservation of 80 and a lift of 16, bottom is 504, so a 44 px button sits at y 460.
    // The right edge moves left of a visible scroll bar: width 800, bar at x 788 and gap 8 give
    // right 780, so a 120 px button starts at x 660.
    void place()
    {
        const QSize size = m_button->sizeHint();
        const int bottom = height() - appBottomNavReservedHeight(this) - m_style.postButtonLift;
        int right = width();
        const QScrollBar* bar = m_list->verticalScrollBar();
        if (m_list->isVisible() && bar->isVisible())
            right = std::min(right, bar->mapTo(this, QPoint(0, 0)).x() - m_style.postButtonBarGap);
        m_button->setGeometry(right - size.width(), bottom - size.height(), size.width(), size.height());
        // Raised on each placement so the list's faces never cover it.
        m_button->raise();
    }

    const CompanyJobsScreenStyle& m_style;
    AppButton* m_button;
    QScrollArea* m_list;
};

// Builds style.skeletonCards card skeletons followed by a stretch that pushes them to the top.
// They use the list's spacing and are wrapped in one AppSkeletonizer.
QWidget* jobsSkeleton(const CompanyJobsScreenStyle& style)
{
    std::vector<layout::Item> cards;
    for (int i = 0; i < style.skeletonCards; ++i)
        cards.emplace_back(new CompanyJobCardSkeleton);
    cards.push_back(layout::stretch());
    return new AppSkeletonizer(layout::column(cards, {.spacing = style.list.spacing}));
}

}  // namespace

CompanyJobsScreen::CompanyJobsScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("CompanyJobsScreen"));
    using namespace layout;
    const CompanyJobsScreenStyle& s = companyJobsScreenStyle();
    m_header = AppScreenHeader::nested(QStringLiteral("My Jobs"));
    m_header->addAction(new NotificationBellAction(m_container));

    m_list = new AsyncList(s.list);
    m_list->setSkeleton(jobsSkeleton(s));
    m_list->setEmptyText(QStringLiteral("No jobs posted yet"));
    auto* emptyIcon = new AppIconView(AppIcon::material(QStringLiteral("work_off")), s.emptyIconSize);
    emptyIcon->setColorFunction([](const QWidget* w) { return AppTheme::mutedIconColorOf(w); });
    m_list->setEmptyIcon(emptyIcon);

    m_post = new AppButton(QStringLiteral("Post Job"), AppButtonVariant::primary, AppButtonSize::md);
    m_post->setAppIcon(AppIcon::material(QStringLiteral("add")));
    // std::nullopt opens the sheet for a new job; a card's edit action passes its row instead.
    connect(m_post, &AppButton::clicked, this, [this] { showPostJobSheet(std::nullopt); });

    QWidget* page = column({fill(new JobsBody(s, m_list, m_post))}, {.padding = s.pagePadding});
    setColumn(this, {m_header, fill(new DesktopContentWrapper(page))});

    // Every change of companyJobsProvider re-renders the list through showJobs. The direct call at
    // the end of the constructor renders the current state.
    m_container.listen(companyJobsProvider, this, [this](const auto&) { showJobs(); });
    // The sheet's choices come from the filter options as soon as they have loaded.
    m_container.listen(workerJobFilterOptionsProvider, this, [](const auto&) {});
    showJobs();
}

CompanyJobsScreen::Face CompanyJobsScreen::face() const
{
    return m_list->faceAs(Face::list);
}

KeyedTileList* CompanyJobsScreen::list() const
{
    return m_list->rows();
}

AppText* CompanyJobsScreen::messageText() const
{
    return m_list->messageText();
}

// Read on each call, so a sheet opened after the options load gets the stored lists instead of the
// fallback.
QStringList CompanyJobsScreen::employmentTypes() const
{
    const auto options = m_container.read(workerJobFilterOptionsProvider);
    return withoutAll(options.hasValue() ? options.value()->employmentTypes : kFallbackOptions.employmentTypes);
}

QStringList CompanyJobsScreen::workModes() const
{
    const auto options = m_container.read(workerJobFilterOptionsProvider);
    return withoutAll(options.hasValue() ? options.value()->workModes : kFallbackOptions.workModes);
}

void CompanyJobsScreen::showJobs()
{
    const auto jobs = m_container.read(companyJobsProvider);
    // The card actions call back into this screen: edit opens the sheet with the job, and toggle
    // and remove go through the write queue.
    const CompanyJobCard::Actions actions{.edit = [this](const QJsonObject& job) { showPostJobSheet(job); },
                                          .toggleStatus = [this](const QJsonObject& job) { toggleJobStatus(job); },
                                          .remove = [this](const QJsonObject& job) { deleteJob(job); }};
    // Every reload shows the skeleton again, whatever was shown before it.
    m_list->setValue(
        jobs.isLoading() ? state::AsyncValue<QList<QJsonObject>>::loading() : jobs, idOf,
        [actions](const QJsonObject& row) { return new CompanyJobCard(row, actions); },
        [](CompanyJobCard& card, const QJsonObject& row) { card.setJob(row); });
}

// The types and modes are read when the sheet opens; the sheet receives those lists as they were
// at that moment. The lambda captures a pointer to the container, the lists, the job and the save
// by value.
AppBottomSheet* CompanyJobsScreen::showPostJobSheet(const std::optional<QJsonObject>& existingJob)
{
    state::ProviderContainer* container = &m_container;
    const QStringList types = employmentTypes();
    const QStringList modes = workModes();
    const bool editing = existingJob.has_value();
    // The save is this screen's, not the sheet's: the refresh and the toast follow a stored job
    // even when the sheet was closed before the write ended.
    auto* save = new JobSave(
        m_container, [container] { refreshJobProviders(*container); }, this);
    // The success toast appears only for a stored write, worded by whether an existing job was
    // passed in.
    connect(save, &JobSave::ended, this, [this, editing](bool written) {
        if (written)
            AppToast::showSuccess(this, editing ? QStringLiteral("Job updated") : QStringLiteral("Job published"));
    });
    return AppBottomSheet::open(this, [=](AppBottomSheet*) -> QWidget* {
        return new PostJobSheetContent(*container, PostJobSheetContent::industries(), types, modes, existingJob, save);
    });
}

// The new status is derived with toggledJobStatus from the card's status at the moment of the
// click, before the write waits in the queue.
void CompanyJobsScreen::toggleJobStatus(const QJsonObject& job)
{
    const QString id = idOf(job);
    if (id.isEmpty()) {
        AppToast::showError(this, QStringLiteral("This job could not be updated"));
        return;
    }
    const QString status = toggledJobStatus(job.value(QStringLiteral("status")));
    state::ProviderContainer* container = &m_container;
    // When its turn comes, the write runs on m_jobWrite. busy(false) starts the next queued write.
    // done shows an error toast for false, otherwise "closed" gives "Job marked as closed" and any
    // other status "Job reopened". failed words the error with describeJobMutationError.
    queueJobWrite([this, container, id, status] {
        m_jobWrite.run([container, id, status] { return setJobStatus(*container, id, status); },
                       AsyncActionSteps<bool>{
                           .busy =
                               [this](bool busy) {
                                   if (!busy)
                                       startNextJobWrite();
                               },
                           .done =
                               [this, status](bool written) {
                                   if (!written)
                                       AppToast::showError(this, QStringLiteral("This job could not be updated"));
                                   else if (status == QLatin1String("closed"))
                                       AppToast::showSuccess(this, QStringLiteral("Job marked as closed"));
                                   else
                                       AppToast::showSuccess(this, QStringLiteral("Job reopened"));
                               },
                           .failed =
                               [this](const std::exception_ptr& error) {
                                   AppToast::showError(this, describeJobMutationError(error));
                               }});
    });
}

// The confirmation dialog runs at once on m_deleteQuestion, outside the write queue. Only a
// confirmed answer queues the deletion, and an untitled job is named "this job" in the question.
void CompanyJobsScreen::deleteJob(const QJsonObject& job)
{
    const QString id = idOf(job);
    if (id.isEmpty()) {
        AppToast::showError(this, QStringLiteral("This job could not be deleted"));
        return;
    }
    const QString title = rowText(job, "title");
    const QString named = title.isEmpty() ? QStringLiteral("this job") : title;
    // The question is asked at once; the deletion then waits for its turn among the writes.
    m_deleteQuestion.run(
        [this, named] {
            return showGlassConfirmDialog(this, QStringLiteral("Delete job?"),
                                          QStringLiteral("Are you sure you want to delete \"") + named
                                              + QStringLiteral("\"? This action cannot be undone."),
                                          QStringLiteral("Delete"));
        },
        AsyncActionSteps<bool>{.done = [this, id](bool confirmed) {
            if (confirmed)
                writeDeletion(id);
        }});
}

void CompanyJobsScreen::writeDeletion(const QString& id)
{
    state::ProviderContainer* container = &m_container;
    queueJobWrite([this, container, id] {
        // Qualified with talvine:: because, inside this member function, the unqualified name
        // would find the member CompanyJobsScreen::deleteJob.
        m_jobWrite.run([container, id] { return talvine::deleteJob(*container, id); },
                       AsyncActionSteps<bool>{.busy =
                                                  [this](bool busy) {
                                                      if (!busy)
                                                          startNextJobWrite();
                                                  },
                                              .done =
                                                  [this](bool deleted) {
                                                      if (deleted)
                                                          AppToast::showSuccess(this, QStringLiteral("Job deleted"));
                                                      else
                                                          AppToast::showError(
                                                              this, QStringLiteral("This job could not be deleted"));
                                                  },
                                              .failed =
                                                  [this](const std::exception_ptr& error) {
                                                      AppToast::showError(this, describeJobMutationError(error));
                                                  }});
    });
}

// When a write is already running, the new one waits; the running write's busy(false) step calls
// startNextJobWrite. For example, deleting job B while job A's toggle is running queues B until A
// ends.
void CompanyJobsScreen::queueJobWrite(std::function<void()> write)
{
    m_queuedWrites.push_back(std::move(write));
    if (!m_jobWrite.isRunning())
        startNextJobWrite();
}

// Does nothing while a write runs or when the queue is empty. Otherwise it moves the front write
// out of the queue before calling it, so the call starts with the queue already shortened.
void CompanyJobsScreen::startNextJobWrite()
{
    if (m_jobWrite.isRunning() || m_queuedWrites.empty())
        return;
    std::function<void()> write = std::move(m_queuedWrites.front());
    m_queuedWrites.pop_front();
    write();
}

}  // namespace talvine
