/*
 * Builds the bottom-sheet content that lists several jobs sharing one map place. A header gives
 * the count and a hint. Below it, one clickable row per job shows the title, company and place,
 * salary and an open or closed mark, and a click hands that job to the caller's choose callback.
 * Sizes come from the light style once, at build time, while colours are looked up at paint time
 * from the widget's current brightness.
 */
#include "features/dashboard/presentation/widgets/worker/jobs_at_point_sheet.h"

#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/widgets/worker/worker_jobs_style.h"
#include "shared/models/job_contract.h"
#include "shared/models/row_reader.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_icon.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"

#include <QPainter>

namespace talvine {

namespace {

bool isClosedJob(const QJsonObject& job)
{
    // The "job_status" field wins when it is present and not null; otherwise "status" is used.
    // Either one goes through normalizeJobStatus before it is compared with "closed".
    const QJsonValue status
        = job.contains(QStringLiteral("job_status")) && !job.value(QStringLiteral("job_status")).isNull()
        ? job.value(QStringLiteral("job_status"))
        : job.value(QStringLiteral("status"));
    return normalizeJobStatus(status) == QLatin1String("closed");
}

// One job of the jobs-at-place sheet: title, company and place, the salary and an open or
// closed mark.
class JobAtPlaceRow : public AppClickable {
public:
    explicit JobAtPlaceRow(const QJsonObject& job)
    {
        setObjectName(QStringLiteral("jobAtPlaceRow"));
        const WorkerJobSheetsStyle& s = workerJobSheetsStyle().light;  // its sizes
        setInkRadius(int(s.placeRowRadius));
        using namespace layout;
        // An empty title becomes "Untitled", which also serves as the row's accessible name.
        const QString title = rowText(job, "title").isEmpty() ? QStringLiteral("Untitled") : rowText(job, "title");
        setAccessibleName(title);
        auto* titleText = new AppText(title, s.placeRowTitle);
        titleText->setElide(true);
        QStringList second;
        // Whichever of company and location are non-empty are joined with a middle dot; when both
        // are empty, the line is hidden.
        for (const char* key : {"company_name", "location"}) {
            if (const QString part = rowText(job, key); !part.isEmpty())
                second << part;
        }
        auto* secondText = new AppText(second.join(QStringLiteral(" \u00B7 ")), s.placeRowLine);
        secondText->setMaxLines(2);
        secondText->setVisible(!second.isEmpty());

        std::vector<Item> trailing;
        const QString salary = rowTextForm(job, "salary");
        // The salary column appears only for a non-empty salary, shown after a euro sign and
        // followed by a gap before the mark.
        if (!salary.isEmpty()) {
            auto* price = new AppText(QStringLiteral("\u20AC") + salary, s.placeSalary);
            price->setObjectName(QStringLiteral("jobAtPlaceSalary"));
            trailing.push_back(aligned(price, Qt::AlignRight));
            trailing.push_back(gap(s.placeSalaryGap));
        }
        m_closed = isClosedJob(job);
        m_mark = new AppIconView(
            AppIcon::material(m_closed ? QStringLiteral("lock_outline") : QStringLiteral("arrow_forward")),
            s.placeMarkSize);
        // The lambda copies the flag rather than the row, and it picks the colour from the style
        // of the widget being painted, so the mark follows the theme.
        const bool closed = m_closed;
        m_mark->setColorFunction([closed](const QWidget* w) {
            const WorkerJobSheetsStyle& style = workerJobSheetsStyle().of(w);
            return closed ? style.placeClosedMark : style.placeOpenMark;
        });
        trailing.push_back(aligned(m_mark, Qt::AlignRight));
        setRow(this,
               {fill(column({titleText, gap(s.placeRowLineGap), secondText})), gap(s.placeRowTrailingGap),
                aligned(column(trailing), Qt::AlignVCenter)},
               {.padding = s.placeRowPadding});
    }
    bool isClosed() const { return m_closed; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const WorkerJobSheetsStyle& s = workerJobSheetsStyle().of(this);
        painter.setPen(QPen(s.placeRowBorder, 1));
        painter.setBrush(s.placeRowFill);
        // Inset by half a pixel so the 1-pixel border sits fully inside the row.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), s.placeRowRadius, s.placeRowRadius);
        paintInteraction(painter);
    }

private:
    bool m_closed = false;
    AppIconView* m_mark;
};

}  // namespace

QWidget* buildJobsAtPointSheet(const QList<QJsonObject>& jobs, const std::function<void(const QJsonObject&)>& choose)
{
    using namespace layout;
    const WorkerJobSheetsStyle& s = workerJobSheetsStyle().light;  // its sizes
    auto* title = new AppText(QString::number(jobs.size()) + QStringLiteral(" jobs at this location"), s.placeTitle);
    auto* hint = new AppText(QStringLiteral("Choose a job to view details and apply."), s.placeHint);
    std::vector<Item> rows;
    for (const QJsonObject& job : jobs) {
        // Gaps go only between rows, never before the first one.
        if (!rows.empty())
            rows.push_back(gap(s.placeRowGap));
        auto* row = new JobAtPlaceRow(job);
        // The row is the connection's context, so the connection ends with the row; the job is
        // copied into the closure.
        QObject::connect(row, &AppClickable::clicked, row, [choose, job] { choose(job); });
        rows.push_back(row);
    }
    auto* content = new AppBottomSheetScrollableContent(column({title, gap(s.placeHintGap), hint}), column(rows));
    content->setObjectName(QStringLiteral("jobsAtPointSheet"));
    return content;
}

}  // namespace talvine
