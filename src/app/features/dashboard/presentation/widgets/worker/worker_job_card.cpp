/*
 * Builds a job card from a row object: a title, a company row with avatar, a wrapped set of detail
 * chips, a bookmark toggle and a details button, all resized by applyBreakpoint when the desktop
 * breakpoint is crossed. refresh copies the row's fields into the widgets, and rebuildChips
 * replaces the chip block in the card's column each time it runs. A tap on the toggle sets a
 * pending saved state, shows it at once and starts the write; the pending state ends when
 * setFields brings a matching list value or the write fails.
 */
#include "features/dashboard/presentation/widgets/worker/worker_job_card.h"

#include "core/di/supabase_client_provider.h"
#include "core/theme/app_spacing.h"
#include "core/theme/app_theme.h"
#include "core/utils/app_breakpoints.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "features/dashboard/presentation/widgets/worker/worker_job_map_detail_sheet.h"
#include "features/dashboard/presentation/widgets/worker/worker_jobs_style.h"
#include "shared/models/job_contract.h"
#include "shared/models/row_reader.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/button/app_bookmark_toggle.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/layout/window_resize_follower.h"
#include "shared/widgets/layout/wrap_layout.h"
#include "shared/widgets/media/profile_avatar.h"
#include "shared/widgets/paint/app_text.h"
#include "state/provider_container.h"
#include "supabase/supabase_client.h"

#include <QBoxLayout>
#include <QPainter>

namespace talvine {

namespace {

// The bookmark: filled and blue while saved. A change cross-fades in 140 ms while the new icon
// grows from 0.82.
AppBookmarkToggle* newJobSaveToggle()
{
    auto* toggle
        = new AppBookmarkToggle({.duration = 140,
                                 .fadeOut = MotionCurves::cubic(0.55, 0.055, 0.675, 0.19),
                                 .growFrom = 0.82,
                                 .savedColor = [](const QWidget* toggle) { return AppTheme::of(toggle).brand.blue; },
                                 .saveText = QStringLiteral("Save job"),
                                 .removeText = QStringLiteral("Remove from saved jobs")});
    toggle->setObjectName(QStringLiteral("jobSaveToggle"));
    // Starts with the default card style's sizes; applyBreakpoint sets them again for the current
    // width.
    toggle->setIconSize(workerJobCardStyle().toggleIcon, workerJobCardStyle().toggleBox);
    return toggle;
}

}  // namespace

WorkerJobMetaChip::WorkerJobMetaChip(const AppIcon& icon, const QString& text, const QColor& color, QWidget* parent)
    : QWidget(parent), m_icon(icon), m_text(text), m_color(color)
{
    setObjectName(QStringLiteral("workerJobMetaChip"));
    setAccessibleName(text);
}

QColor WorkerJobMetaChip::color() const
{
    // An invalid colour means the theme's tertiary text colour, looked up on each call.
    return m_color.isValid() ? m_color : AppTheme::tertiaryTextColorOf(this);
}

void WorkerJobMetaChip::setDesktop(bool desktop)
{
    // An unchanged mode skips the geometry update and repaint.
    if (desktop == m_desktop)
        return;
    m_desktop = desktop;
    updateGeometry();
    update();
}

QSize WorkerJobMetaChip::sizeHint() const
{
    const WorkerJobCardStyle& s = workerJobCardStyle(m_desktop);
    const QFontMetrics metrics(s.chipText.font());
    // Width is icon, gap, text advance and one spare pixel; height is the larger of icon and text
    // line, e.g. icon 14, gap 4 and a 60-pixel text give 79 wide.
    return {s.chipIcon + s.chipIconGap + metrics.horizontalAdvance(m_text) + 1, std::max(s.chipIcon, metrics.height())};
}

QSize WorkerJobMetaChip::minimumSizeHint() const
{
    const WorkerJobCardStyle& s = workerJobCardStyle(m_desktop);
    const QFontMetrics metrics(s.chipText.font());
    // The least width keeps the icon and room for an ellipsis, capped at the full hint so a short
    // text asks no more than it needs.
    const int least = s.chipIcon + s.chipIconGap + metrics.horizontalAdvance(QChar(0x2026)) + 1;
    return {std::min(least, sizeHint().width()), sizeHint().height()};
}

void WorkerJobMetaChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const WorkerJobCardStyle& s = workerJobCardStyle(m_desktop);
    const int iconSize = s.chipIcon;
    const QColor colour = color();
    m_icon.paint(painter, QRectF(0, (height() - iconSize) / 2.0, iconSize, iconSize), iconSize, colour);
    painter.setFont(s.chipText.font());
    painter.setPen(colour);
    const QRect textBox(iconSize + s.chipIconGap, 0, width() - iconSize - s.chipIconGap, height());
    // Text that does not fit the space right of the icon is cut with a trailing ellipsis.
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetrics(painter.font()).elidedText(m_text, Qt::ElideRight, textBox.width()));
}

WorkerJobCard::WorkerJobCard(const QJsonObject& job, bool isSaved, bool isApplied, bool savedMode, QWidget* parent)
    : GlassCard(GlassIntensity::medium, workerJobCardStyle().padding, parent),
      m_job(job),
      m_isSaved(isSaved),
      m_isApplied(isApplied),
      m_savedMode(savedMode)
{
    setObjectName(QStringLiteral("WorkerJobCard"));
    const WorkerJobCardStyle& s = workerJobCardStyle();
    m_title = new AppText(QString(), s.title);
    m_avatar = new ProfileAvatar(s.avatarSize);
    m_avatar->setFallbackIcon(AppIcon::material(QStringLiteral("business")));
    m_company = new AppText(QString(), s.company);
    m_company->setElide(true);
    auto* toggle = newJobSaveToggle();
    m_toggle = toggle;
    connect(toggle, &AppClickable::clicked, this, [this] { toggleSave(); });
    m_button = new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::sm);
    m_button->setExpand(true);
    m_button->setCursor(Qt::PointingHandCursor);
    connect(m_button, &AppButton::clicked, this, [this] { openDetails(); });

    using namespace layout;
    m_companyRow = row({m_avatar, gap(s.companyGap), fill(m_company)}, {.cross = Qt::AlignVCenter});
    QWidget* top = row({fill(column({m_title, m_companyRow})), gap(s.toggleGap), aligned(m_toggle, Qt::AlignTop)});
    auto* body = new QWidget;
    m_column = setColumn(body, {top, m_button});
    contentLayout()->addWidget(body);

    new WindowResizeFollower(
        this, [this] { applyBreakpoint(); }, [this] { applyBreakpoint(); });
    refresh();
    // m_sized is still false here, so this first call applies every size whatever the width.
    applyBreakpoint();
}

void WorkerJobCard::setFields(const QJsonObject& job, bool isSaved, bool isApplied)
{
    m_job = job;
    m_isSaved = isSaved;
    m_isApplied = isApplied;
    // Only a list value equal to the pending one drops it; e.g. a pending true survives reloads
    // that still say false and goes on the first that says true.
    if (m_savedOverride == isSaved)
        m_savedOverride.reset();
    refresh();
}

bool WorkerJobCard::isClosed() const
{
    // job_status wins when present and not null; otherwise the plain status field is read.
    const QJsonValue status
        = m_job.contains(QStringLiteral("job_status")) && !m_job.value(QStringLiteral("job_status")).isNull()
        ? m_job.value(QStringLiteral("job_status"))
        : m_job.value(QStringLiteral("status"));
    return normalizeJobStatus(status) == QLatin1String("closed");
}

AppClickable* WorkerJobCard::saveToggle() const
{
    return m_toggle;
}

void WorkerJobCard::refresh()
{
    // A title for which stringOrNull gives no value shows as Untitled.
    m_title->setText(rowrules::stringOrNull(m_job.value(QStringLiteral("title"))).value_or(QStringLiteral("Untitled")));
    const QString company = rowText(m_job, "company_name");
    m_company->setText(company);
    m_avatar->setProfile(company, rowText(m_job, "company_avatar_url"), rowText(m_job, "company_updated_at"));
    // Without a company name the avatar and name row are hidden.
    m_companyRow->setVisible(!company.isEmpty());
    m_toggle->setSaved(showsSaved());

    // The secondary button, labelled View Details, is used in saved mode, for closed jobs and for
    // jobs already applied to.
    const bool secondary = m_savedMode || isClosed() || m_isApplied;
    m_button->setLabel(secondary ? QStringLiteral("View Details") : QStringLiteral("View & Apply"));
    m_button->setVariant(secondary ? AppButtonVariant::secondary : AppButtonVariant::primary);
    rebuildChips();
}

void WorkerJobCard::rebuildChips()
{
    struct Chip {
        const char* icon;
        QString text;
        QColor color;
    };
    QList<Chip> wanted;
    // Location, salary and employment type, in that order, each kept only when its text is not
    // empty.
    for (const Chip& chip : {Chip{"location_on", rowText(m_job, "location"), QColor()},
                             Chip{"payments", rowTextForm(m_job, "salary"), QColor()},
                             Chip{"schedule", rowText(m_job, "employment_type"), QColor()}}) {
        if (!chip.text.isEmpty())
            wanted.append(chip);
    }
    // A closed job always gets a red Closed chip last.
    if (isClosed())
        wanted.append(Chip{"lock_outline", QStringLiteral("Closed"), AppTheme::of(this).brand.red});

    const WorkerJobCardStyle& s = workerJobCardStyle(m_desktop);
    auto* holder = new QWidget;
    auto* wrap = new WrapLayout(s.chipSpacing, s.chipRunSpacing, holder);
    // The old chip widgets are children of the old holder and go with it, so only the pointer list
    // is cleared here.
    m_chips.clear();
    for (const Chip& chip : wanted) {
        auto* meta = new WorkerJobMetaChip(AppIcon::material(QString::fromLatin1(chip.icon)), chip.text, chip.color);
        meta->setDesktop(m_desktop);
        wrap->addWidget(meta);
        m_chips.append(meta);
    }
    holder->setContentsMargins(s.chipsPadding);
    if (m_chipHolder) {
        // Swapping in place keeps the chips between the top row and the button; the old holder is
        // hidden at once and deleted later, after the current event.
        m_column->replaceWidget(m_chipHolder, holder);
        m_chipHolder->hide();
        m_chipHolder->deleteLater();
    } else {
        // The first build inserts at index 1, between the top row and the button.
        m_column->insertWidget(1, holder);
    }
    m_chipHolder = holder;
}

void WorkerJobCard::applyBreakpoint()
{
    const bool desktop = AppBreakpoints::isDesktop(this);
    // After the first call only a change between desktop and narrow does any work.
    if (m_sized && desktop == m_desktop)
        return;
    m_sized = true;
    m_desktop = desktop;
    const WorkerJobCardStyle& s = workerJobCardStyle(desktop);
    setPadding(s.padding);
    m_title->setTextStyle(s.title);
    m_company->setTextStyle(s.company);
    m_avatar->setAvatarSize(s.avatarSize);
    m_companyRow->setContentsMargins(0, s.companyTop, 0, 0);
    m_toggle->setIconSize(s.toggleIcon, s.toggleBox);
    m_button->setSize(s.buttonSize);
    m_button->setLabelPixelSize(s.buttonLabelSize);
    // A positive style height fixes the button's height; otherwise an earlier fixed height is
    // lifted by resetting both bounds.
    if (s.buttonHeight > 0)
        m_button->setFixedHeight(s.buttonHeight);
    else
        m_button->setMinimumHeight(0), m_button->setMaximumHeight(QWIDGETSIZE_MAX);
    // Chip sizes depend on the mode, so the chips are rebuilt with it.
    rebuildChips();
}

void WorkerJobCard::toggleSave()
{
    // One write at a time: taps during a running write are ignored.
    if (m_saveAction.isRunning())
        return;
    state::ProviderContainer* container = ProviderScope::containerOf(this);
    // Nothing happens without a provider container or a signed-in user, or, below, without a
    // string id.
    if (!container || !container->read(supabaseClientProvider)->auth().currentUser())
        return;
    const QJsonValue id = m_job.value(QStringLiteral("id"));
    if (!id.isString())
        return;
    const QString jobId = id.toString();
    // The target is the opposite of what is shown, so a pending state counts too.
    const bool next = !showsSaved();
    // Setting the pending state before the write makes the toggle show it at once.
    m_savedOverride = next;
    refresh();
    m_saveAction.run([container, jobId, next] { return setJobSaved(*container, jobId, next); },
                     AsyncActionSteps<bool>{.done =
                                                [this, next](bool) {
                                                    AppToast::showInfo(this,
                                                                       next
                                                                           ? QStringLiteral("Job saved")
                                                                           : QStringLiteral("Removed from saved jobs"));
                                                },
                                            .failed =
                                                [this](const std::exception_ptr& error) {
                                                    // On failure the pending state is dropped and
                                                    // refresh shows the list's value again before the
                                                    // error toast.
                                                    m_savedOverride.reset();
                                                    refresh();
                                                    AppToast::showError(this, describeSavedJobError(error));
                                                }});
}

void WorkerJobCard::openDetails()
{
    openWorkerJobDetailSheet(this, m_job);
}

}  // namespace talvine
