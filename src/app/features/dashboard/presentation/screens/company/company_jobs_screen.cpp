#include "features/dashboard/presentation/screens/company/company_jobs_screen.h"

#include "core/theme/app_spacing.h"
#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/controllers/company_jobs_controller.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "features/dashboard/presentation/widgets/company/company_job_card.h"
#include "features/dashboard/presentation/widgets/company/post_job_sheet_content.h"
#include "features/notifications/presentation/widgets/notification_bell_action.h"
#include "shared/models/job_contract.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/glass/glass_confirm_dialog.h"
#include "shared/widgets/layout/desktop_content_wrapper.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/layout/window_resize_follower.h"
#include "shared/widgets/loading/app_skeletonizer.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/nav/dashboard_shell_scaffold.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "state/provider_container.h"

#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace talvine {

namespace {

// Room under the last card for the "Post Job" button.
constexpr int kPostButtonRoom = 76;
constexpr int kPostButtonLift = 12;
// Between the button and the list's scroll bar.
constexpr int kPostButtonBarGap = 8;

const WorkerJobFilterOptions kFallbackOptions{
    {QStringLiteral("All")},
    {QStringLiteral("All"), QStringLiteral("Full-time"), QStringLiteral("Part-time"), QStringLiteral("Contract"),
     QStringLiteral("Freelance")},
    {QStringLiteral("All"), QStringLiteral("On-site"), QStringLiteral("Remote")}};

QStringList withoutAll(QStringList values)
{
    values.removeAll(QStringLiteral("All"));
    return values;
}

QString idOf(const QJsonObject& job)
{
    return rowrules::textForm(job.value(QStringLiteral("id"))).value_or(QString());
}

// The list's faces with the "Post Job" button standing over them at the bottom right, clear of
// the floating bottom bar and of the list's scroll bar while that shows.
class JobsBody : public QWidget {
public:
    JobsBody(QWidget* faces, AppButton* button, QScrollArea* list) : m_button(button), m_list(list)
    {
        layout::setContent(this, faces);
        button->setParent(this);
        list->installEventFilter(this);
        list->verticalScrollBar()->installEventFilter(this);
        new WindowResizeFollower(
            this, [this] { place(); }, [this] { place(); });
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        place();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Resize
            || event->type() == QEvent::Move)
            place();
        return QWidget::eventFilter(watched, event);
    }

private:
    void place()
    {
        const QSize size = m_button->sizeHint();
        const int bottom = height() - appBottomNavReservedHeight(this) - kPostButtonLift;
        int right = width();
        const QScrollBar* bar = m_list->verticalScrollBar();
        if (m_list->isVisible() && bar->isVisible())
            right = std::min(right, bar->mapTo(this, QPoint(0, 0)).x() - kPostButtonBarGap);
        m_button->setGeometry(right - size.width(), bottom - size.height(), size.width(), size.height());
        m_button->raise();
    }

    AppButton* m_button;
    QScrollArea* m_list;
};

}  // namespace

CompanyJobsScreen::CompanyJobsScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("CompanyJobsScreen"));
    using namespace layout;
    m_header = AppScreenHeader::nested(QStringLiteral("My Jobs"));
    m_header->addAction(new NotificationBellAction(m_container));

    auto* bones = new QWidget;
    auto* bonesBox = new QVBoxLayout(bones);
    bonesBox->setContentsMargins(0, 0, 0, 0);
    bonesBox->setSpacing(AppSpacing::md);
    for (int i = 0; i < 5; ++i)
        bonesBox->addWidget(new CompanyJobCardSkeleton);
    bonesBox->addStretch(1);
    m_message = new AppText(QString(), TextRole::secondary, Qt::AlignCenter);
    auto* emptyIcon = new AppIconView(AppIcon::material(QStringLiteral("work_off")), 48);
    emptyIcon->setColorFunction([](const QWidget* w) { return AppTheme::mutedIconColorOf(w); });
    m_emptyIcon = emptyIcon;
    m_list = new KeyedTileList;
    m_list->setSpacing(AppSpacing::md);
    m_faces = new QWidget;
    auto* stack = new QStackedLayout(m_faces);
    stack->addWidget(new AppSkeletonizer(bones));
    stack->addWidget(
        column({stretch(), aligned(emptyIcon, Qt::AlignHCenter), gap(AppSpacing::lg), m_message, stretch()}));
    QScrollArea* listArea = scrollColumn({m_list});
    stack->addWidget(listArea);

    m_post = new AppButton(QStringLiteral("Post Job"), AppButtonVariant::primary, AppButtonSize::md);
    m_post->setAppIcon(AppIcon::material(QStringLiteral("add")));
    connect(m_post, &AppButton::clicked, this, [this] { showPostJobSheet(std::nullopt); });

    QWidget* page = column({fill(new JobsBody(m_faces, m_post, listArea))}, {.padding = QMargins(16, 8, 16, 0)});
    setColumn(this, {m_header, fill(new DesktopContentWrapper(page))});
    new WindowResizeFollower(
        this, [this] { showJobs(); }, [this] { showJobs(); });

    m_container.listen(companyJobsProvider, this, [this](const auto&) { showJobs(); });
    // The sheet's choices come from the filter options as soon as they have loaded.
    m_container.listen(workerJobFilterOptionsProvider, this, [](const auto&) {});
    showJobs();
}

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
    auto* stack = static_cast<QStackedLayout*>(m_faces->layout());
    const auto jobs = m_container.read(companyJobsProvider);
    if (jobs.isLoading()) {
        m_face = Face::skeleton;
        stack->setCurrentIndex(0);
        return;
    }
    if (jobs.hasError()) {
        m_face = Face::error;
        m_message->setText(QStringLiteral("Error: ") + jobs.errorMessage());
        m_emptyIcon->hide();
        stack->setCurrentIndex(1);
        return;
    }
    const QList<QJsonObject>& rows = *jobs.value();
    if (rows.isEmpty()) {
        m_face = Face::empty;
        m_message->setText(QStringLiteral("No jobs posted yet"));
        m_emptyIcon->show();
        stack->setCurrentIndex(1);
        return;
    }
    m_face = Face::list;
    QPointer<CompanyJobsScreen> self(this);
    const CompanyJobCard::Actions actions{.edit =
                                              [self](const QJsonObject& job) {
                                                  if (self)
                                                      self->showPostJobSheet(job);
                                              },
                                          .toggleStatus =
                                              [self](const QJsonObject& job) {
                                                  if (self)
                                                      self->toggleJobStatus(job);
                                              },
                                          .remove =
                                              [self](const QJsonObject& job) {
                                                  if (self)
                                                      self->deleteJob(job);
                                              }};
    m_list->setRows(
        rows, idOf, [actions](const QJsonObject& row) { return new CompanyJobCard(row, actions); },
        [](CompanyJobCard& card, const QJsonObject& row) { card.setJob(row); });
    m_list->setContentsMargins(0, 0, 0, appBottomNavReservedHeight(this) + kPostButtonRoom);
    stack->setCurrentIndex(2);
}

AppBottomSheet* CompanyJobsScreen::showPostJobSheet(const std::optional<QJsonObject>& existingJob)
{
    state::ProviderContainer* container = &m_container;
    const QStringList types = employmentTypes();
    const QStringList modes = workModes();
    const bool editing = existingJob.has_value();
    QPointer<CompanyJobsScreen> self(this);
    return AppBottomSheet::open(this, [=](AppBottomSheet*) -> QWidget* {
        return new PostJobSheetContent(
            *container, PostJobSheetContent::industries(), types, modes, existingJob, [container, self, editing] {
                refreshJobProviders(*container);
                if (self)
                    AppToast::showSuccess(self,
                                          editing ? QStringLiteral("Job updated") : QStringLiteral("Job published"));
            });
    });
}

void CompanyJobsScreen::toggleJobStatus(const QJsonObject& job)
{
    const QString id = idOf(job);
    if (id.isEmpty()) {
        AppToast::showError(this, QStringLiteral("This job could not be updated"));
        return;
    }
    const QString status = toggledJobStatus(job.value(QStringLiteral("status")));
    state::ProviderContainer* container = &m_container;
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

void CompanyJobsScreen::deleteJob(const QJsonObject& job)
{
    const QString id = idOf(job);
    if (id.isEmpty()) {
        AppToast::showError(this, QStringLiteral("This job could not be deleted"));
        return;
    }
    const QString title = rowrules::stringOrNull(job.value(QStringLiteral("title"))).value_or(QString());
    const QString named = title.isEmpty() ? QStringLiteral("this job") : title;
    QPointer<QWidget> context(this);
    // The question is asked at once; the deletion then waits for its turn among the writes.
    m_deleteQuestion.run(
        [context, named] {
            return showGlassConfirmDialog(context, QStringLiteral("Delete job?"),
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

void CompanyJobsScreen::queueJobWrite(std::function<void()> write)
{
    m_queuedWrites.push_back(std::move(write));
    if (!m_jobWrite.isRunning())
        startNextJobWrite();
}

void CompanyJobsScreen::startNextJobWrite()
{
    if (m_jobWrite.isRunning() || m_queuedWrites.empty())
        return;
    std::function<void()> write = std::move(m_queuedWrites.front());
    m_queuedWrites.pop_front();
    write();
}

}  // namespace talvine
