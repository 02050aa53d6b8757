/*
 * Builds the content of a job's detail sheet from one job object and runs the worker's apply from
 * it. The constructor reads the job's fields into a header (title, company, coloured chips), a
 * body of labelled rows and the description, plus one button whose label, variant and enabled
 * state come from refreshButton. That state depends on the job's status, a mark set by this
 * sheet's own apply, and the worker's applied id provider when a container is given. apply() runs
 * applyToJob through an AsyncAction and reports each result as a toast unless the sheet is
 * closing. openWorkerJobDetailSheet takes the container from the context widget, and
 * showWorkerJobDetailSheet waits for the sheet's result.
 */
#include "features/dashboard/presentation/widgets/worker/worker_job_map_detail_sheet.h"

#include "core/logging/log_categories.h"
#include "core/theme/app_spacing.h"
#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "features/dashboard/presentation/widgets/worker/worker_jobs_style.h"
#include "shared/models/job_contract.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/layout/wrap_layout.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"
#include "state/provider_container.h"

#include <QPainter>
#include <QPainterPath>

namespace talvine {

namespace {

// A coloured label: its text in the colour on a rounded box tinted with it.
class DetailMetaChip : public QWidget {
public:
    // Holds only the label and the colour; the size, fill, border and font all come from the sheet
    // style at the time of use.
    DetailMetaChip(const QString& label, const QColor& color) : m_label(label), m_color(color)
    {
        setObjectName(QStringLiteral("detailMetaChip"));
        setAccessibleName(label);
    }
    QString label() const { return m_label; }

    QSize sizeHint() const override
    {
        const WorkerJobSheetsStyle& s = workerJobSheetsStyle().of(this);
        const QFontMetrics metrics(s.detailChip.font());
        // The width is the label's advance plus the padding plus one pixel. For example, a 60 px
        // label with 20 px of horizontal padding asks for 81 px.
        return {metrics.horizontalAdvance(m_label) + s.detailChipPadding.width() + 1,
                metrics.height() + s.detailChipPadding.height()};
    }
    // A label wider than the sheet is cut with an ellipsis.
    QSize minimumSizeHint() const override
    {
        const WorkerJobSheetsStyle& s = workerJobSheetsStyle().of(this);
        const QFontMetrics metrics(s.detailChip.font());
        // The least width shows just an ellipsis inside the padding. It is capped at sizeHint so a
        // very short label's minimum never exceeds its preferred width.
        const int least = metrics.horizontalAdvance(QChar(0x2026)) + s.detailChipPadding.width() + 1;
        return {std::min(least, sizeHint().width()), sizeHint().height()};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const WorkerJobSheetsStyle& s = workerJobSheetsStyle().of(this);
        QPainterPath box;
        // The half-pixel inset keeps the 1 px border stroke inside the widget's rect.
        box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), s.detailChipRadius, s.detailChipRadius);
        // Both the fill and the border are the chip's own colour, with the alphas taken from the
        // style.
        painter.fillPath(box, withAlpha(m_color, s.detailChipFill));
        painter.setPen(QPen(withAlpha(m_color, s.detailChipBorder), 1));
        painter.drawPath(box);
        painter.setFont(s.detailChip.font());
        painter.setPen(m_color);
        // The text is elided to the width left after padding, so a chip squeezed to its minimum
        // shows only the ellipsis.
        painter.drawText(
            rect(), Qt::AlignCenter | Qt::TextSingleLine,
            QFontMetrics(painter.font()).elidedText(m_label, Qt::ElideRight, width() - s.detailChipPadding.width()));
    }

private:
    QString m_label;
    QColor m_color;
};

// The stored text as it is (not trimmed, unlike the row reader): the sheet compares the address
// with the location exactly.
QString textOf(const QJsonObject& job, const char* key)
{
    // A missing, null or non-string value gives an empty string, which the constructor treats as
    // "no such field" and skips.
    const QJsonValue value = job.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

AppText* sheetText(const QString& text, const AppTextStyle& style)
{
    auto* label = new AppText(text, style);
    // The sheet's scrolling body takes the height of its texts at its own width: a wrapped
    // text's height at its narrowest must not stretch the body beyond that.
    label->setMinimumHeight(1);
    return label;
}

}  // namespace

WorkerJobDetailSheet::WorkerJobDetailSheet(const QJsonObject& job, state::ProviderContainer* container, QWidget* parent)
    : QWidget(parent), m_job(job), m_container(container)
{
    setObjectName(QStringLiteral("WorkerJobDetailSheet"));
    using namespace layout;
    const WorkerJobSheetsStyle& s = workerJobSheetsStyle().of(this);

    // A title that stringOrNull rejects falls back to "Untitled", so the header always has a first
    // line.
    const QString title
        = rowrules::stringOrNull(job.value(QStringLiteral("title"))).value_or(QStringLiteral("Untitled"));
    const QString company = textOf(job, "company_name");
    const QString location = textOf(job, "location");
    const QString address = textOf(job, "address");
    // textForm also accepts non-string salaries; with no text form the salary is empty and gets no
    // chip.
    const QString salary = rowrules::textForm(job.value(QStringLiteral("salary"))).value_or(QString());
    const QString employmentType = textOf(job, "employment_type");
    const QString description = textOf(job, "description");
    const QString industry = textOf(job, "category");
    // Only the work mode is trimmed, so a value made only of spaces adds no chip.
    const QString workMode = textOf(job, "remote").trimmed();

    // Header: the title, the company, the chips.
    std::vector<Item> header{sheetText(title, s.detailTitle)};
    if (!company.isEmpty())
        header.push_back(sheetText(company, s.detailCompany));
    // The chip box has no parent until it joins the header, which is why it is deleted by hand
    // when no chip was added.
    auto* chips = new QWidget;
    auto* wrap = new WrapLayout(s.detailChipSpacing, s.detailChipSpacing, chips);
    chips->setContentsMargins(0, s.detailChipsTop, 0, 0);
    const auto addChip = [&](const QString& label, const QColor& color) {
        auto* chip = new DetailMetaChip(label, color);
        wrap->addWidget(chip);
        m_chips.append(chip);
    };
    const AppBrandColors& brand = AppTheme::of(this).brand;
    // The chips go in a fixed order: Closed, employment type, work mode, salary. chipLabels
    // reports them in this same order.
    if (isClosed())
        addChip(QStringLiteral("Closed"), brand.red);
    if (!employmentType.isEmpty())
        addChip(employmentType, brand.blue);
    if (!workMode.isEmpty())
        addChip(workMode, brand.violet);
    if (!salary.isEmpty())
        addChip(QStringLiteral("\u20AC") + salary, brand.green);
    if (!m_chips.isEmpty())
        header.push_back(chips);
    else
        delete chips;

    // Body: the labelled values and the description.
    std::vector<Item> body;
    // Each row is a label, a small gap, the value and a row gap. Only the label widgets are
    // recorded, for infoLabels.
    const auto addRow = [&](const QString& label, const QString& value) {
        AppText* name = sheetText(label, s.detailLabel);
        m_infoLabels.append(name);
        body.push_back(name);
        body.push_back(gap(s.detailLabelGap));
        body.push_back(sheetText(value, s.detailValue));
        body.push_back(gap(s.detailRowGap));
    };
    if (!location.isEmpty())
        addRow(QStringLiteral("Location"), location);
    // The address is shown only when it differs exactly from the location. Since neither is
    // trimmed, "Main St" and "Main St " would both be shown.
    if (!address.isEmpty() && address != location)
        addRow(QStringLiteral("Address"), address);
    if (!industry.isEmpty())
        addRow(QStringLiteral("Industry"), industry);
    if (!description.isEmpty()) {
        // The description heading uses the label style but is not recorded in m_infoLabels.
        body.push_back(sheetText(QStringLiteral("Job Description"), s.detailLabel));
        body.push_back(gap(s.detailDescriptionGap));
        m_description = sheetText(description, s.detailDescription);
        body.push_back(m_description);
    }

    // The button starts with no label; refreshButton at the end of the constructor gives it its
    // text and state.
    m_button = new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::md);
    m_button->setExpand(true);
    m_button->setCursor(Qt::PointingHandCursor);
    // A click always goes through apply(), which repeats the busy, applied and container checks.
    connect(m_button, &AppButton::clicked, this, [this] { apply(); });

    setContent(this, new AppBottomSheetScrollableContent(column(header), column(body), m_button));

    // With no container, nothing is listened to. The button then depends only on the job's status
    // and this sheet's own apply.
    if (m_container)
        m_container->listen(workerAppliedJobIdsProvider, this, [this](const auto&) { refreshButton(); });
    // This sets the button's first state from the status and the applied ids as they are read now.
    refreshButton();
}

bool WorkerJobDetailSheet::isClosed() const
{
    const QJsonValue jobStatus = m_job.value(QStringLiteral("job_status"));
    // job_status wins when present. When it is missing or null, status is used instead, so
    // {"job_status": null, "status": "closed"} reads as closed.
    const QJsonValue status
        = jobStatus.isUndefined() || jobStatus.isNull() ? m_job.value(QStringLiteral("status")) : jobStatus;
    return normalizeJobStatus(status) == QLatin1String("closed");
}

bool WorkerJobDetailSheet::isApplied() const
{
    // Once this sheet's apply has marked the job, the mark overrides the provider, so "Applied"
    // shows before the applied ids refresh.
    if (m_appliedMark)
        return *m_appliedMark;
    if (!m_container)
        return false;
    const auto applied = m_container->read(workerAppliedJobIdsProvider);
    const QString id = rowrules::textForm(m_job.value(QStringLiteral("id"))).value_or(QString());
    // The result is false while the provider holds an error or no value yet. The id goes through
    // textForm, so a numeric id is compared by its text.
    return !applied.hasError() && applied.value() && applied.value()->contains(id);
}

QStringList WorkerJobDetailSheet::chipLabels() const
{
    QStringList labels;
    for (QWidget* chip : m_chips)
        labels << static_cast<DetailMetaChip*>(chip)->label();
    return labels;
}

QStringList WorkerJobDetailSheet::infoLabels() const
{
    QStringList labels;
    for (AppText* label : m_infoLabels)
        labels << label->text();
    return labels;
}

void WorkerJobDetailSheet::refreshButton()
{
    const bool closed = isClosed();
    const bool applied = isApplied();
    // Closed takes precedence over applied in the label, and both leave a disabled secondary
    // button with no spinner.
    if (closed || applied) {
        m_button->setLabel(closed ? QStringLiteral("Closed") : QStringLiteral("Applied"));
        m_button->setVariant(AppButtonVariant::secondary);
        m_button->setEnabled(false);
        m_button->setLoading(false);
        return;
    }
    m_button->setLabel(QStringLiteral("Apply Now"));
    m_button->setVariant(AppButtonVariant::primary);
    m_button->setEnabled(true);
    // The spinner follows the apply action, so this shows loading while a request is in flight.
    m_button->setLoading(isBusy());
}

void WorkerJobDetailSheet::apply()
{
    // This stops a second concurrent apply and an apply to a job already applied to. Without a
    // container there is nothing to call.
    if (isBusy() || isApplied() || !m_container)
        return;
    // The container pointer and the two ids are copied so the task lambda does not capture the
    // sheet.
    state::ProviderContainer* container = m_container;
    const QString companyId = rowrules::textForm(m_job.value(QStringLiteral("company_id"))).value_or(QString());
    const QString jobId = rowrules::textForm(m_job.value(QStringLiteral("id"))).value_or(QString());
    // Nothing is reported once the sheet is closing or gone.
    const auto sheetOpen = [this] {
        // With no enclosing bottom sheet (the sheet's content on its own) this counts as open.
        const AppBottomSheet* sheet = AppBottomSheet::of(this);
        return !sheet || !sheet->isClosing();
    };
    // The busy step refreshes the button each time the action's running state changes, which
    // toggles the spinner.
    m_applyAction.run([container, companyId, jobId] { return applyToJob(*container, companyId, jobId); },
                      AsyncActionSteps<ApplyJobResult>{
                          .busy = [this](bool) { refreshButton(); },
                          .done =
                              [this, sheetOpen](ApplyJobResult result) {
                                  if (!sheetOpen())
                                      return;
                                  // applied and alreadyApplied both set the mark, turning the
                                  // button to "Applied". The two error results leave it as "Apply
                                  // Now" so the worker can retry.
                                  switch (result) {
                                  case ApplyJobResult::applied:
                                      m_appliedMark = true;
                                      AppToast::showSuccess(this, QStringLiteral("Application sent"));
                                      break;
                                  case ApplyJobResult::alreadyApplied:
                                      m_appliedMark = true;
                                      AppToast::showInfo(this, QStringLiteral("You already applied to this job"));
                                      break;
                                  case ApplyJobResult::unauthenticated:
                                      AppToast::showError(this, QStringLiteral("Please sign in to apply"));
                                      break;
                                  case ApplyJobResult::invalidJob:
                                      AppToast::showError(this, QStringLiteral("This job is missing required data"));
                                      break;
                                  }
                                  // This refreshes after any result, so the mark and the end of
                                  // the busy state show together.
                                  refreshButton();
                              },
                          .failed =
                              [this, sheetOpen](const std::exception_ptr& error) {
                                  // A thrown failure gives only an error toast; the mark stays
                                  // unset and the button remains available.
                                  if (sheetOpen())
                                      AppToast::showError(this, describeJobApplicationError(error));
                              }});
    // This refreshes right after the run has been started.
    refreshButton();
}

AppBottomSheet* openWorkerJobDetailSheet(QWidget* context, const QJsonObject& job)
{
    // The container may be null; the sheet then shows the job but its apply does nothing.
    state::ProviderContainer* container = ProviderScope::containerOf(context);
    return AppBottomSheet::open(
        context, [job, container](AppBottomSheet*) -> QWidget* { return new WorkerJobDetailSheet(job, container); });
}

QCoro::Task<void> showWorkerJobDetailSheet(QWidget* context, QJsonObject job)
{
    AppBottomSheet* sheet = openWorkerJobDetailSheet(context, job);
    // The coroutine completes when the sheet's result resolves; the result itself is discarded.
    co_await sheet->result();
}

}  // namespace talvine
