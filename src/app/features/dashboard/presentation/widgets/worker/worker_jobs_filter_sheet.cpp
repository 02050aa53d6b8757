/*
 * Builds the filter sheet's content as one scrollable column: a title, then three groups of a
 * heading, a gap and a single-choice pill group, then Reset and Apply side by side. Reset puts
 * every group back to "All" without closing the sheet. Apply emits applied with choice(), and
 * openWorkerJobsFilterSheet turns that into the bottom sheet's close result.
 * showWorkerJobsFilterSheet awaits that result and maps anything that is not a
 * WorkerJobsFilterChoice to nothing.
 */
#include "features/dashboard/presentation/widgets/worker/worker_jobs_filter_sheet.h"

#include "features/dashboard/presentation/widgets/worker/worker_jobs_style.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/form/app_choice_group.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"

namespace talvine {
namespace {

// The catch-all option. It is the first pill of every default list, the value Reset selects, and
// the fallback for a group with nothing selected.
const QString kAll = QStringLiteral("All");

// One group of the sheet: its title and, under it, the options as pills of one choice. A tap on
// the chosen pill keeps it chosen.
AppChoiceGroup* addFilterSheetGroup(std::vector<layout::Item>& items, const WorkerJobSheetsStyle& s,
                                    const QString& title, const QStringList& options, const QString& selected)
{
    auto* heading = new AppText(title, s.filterGroupTitle);
    auto* group = new AppChoiceGroup(AppChoiceGroup::Mode::single);
    group->setObjectName(QStringLiteral("filterSheetGroup"));
    group->setAccessibleName(title);
    group->setOptions(options);
    group->setSelected({selected});
    items.push_back(heading);
    items.push_back(layout::gap(s.filterOptionsGap));
    items.push_back(group);
    return group;
}

QString chosen(const AppChoiceGroup* group)
{
    // value(0, kAll) takes the first selected option, or "All" when the selection is empty, so
    // choice() never yields an empty field.
    return group->selected().value(0, kAll);
}

}  // namespace

WorkerJobFilterOptions defaultWorkerJobFilterOptions()
{
    // Category offers only "All" here, while employment type and work mode get fixed lists.
    return {{kAll},
            {kAll, QStringLiteral("Full-time"), QStringLiteral("Part-time"), QStringLiteral("Contract"),
             QStringLiteral("Freelance")},
            {kAll, QStringLiteral("On-site"), QStringLiteral("Remote")}};
}

WorkerJobsFilterSheet::WorkerJobsFilterSheet(const WorkerJobFilterOptions& options,
                                             const WorkerJobsFilterChoice& current, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WorkerJobsFilterSheet"));
    using namespace layout;
    // The style is resolved for this widget, so its gaps and text styles follow this widget's
    // theme brightness.
    const WorkerJobSheetsStyle& s = workerJobSheetsStyle().of(this);
    auto* title = new AppText(QStringLiteral("Filters"), s.filterTitle);

    // Each helper call appends to items in place, so the order of these calls is the top-to-bottom
    // order of the column.
    std::vector<Item> items{title, gap(s.filterTitleGap)};
    m_category = addFilterSheetGroup(items, s, QStringLiteral("Category"), options.categories, current.category);
    items.push_back(gap(s.filterGroupGap));
    m_employmentType = addFilterSheetGroup(items, s, QStringLiteral("Employment Type"), options.employmentTypes,
                                           current.employmentType);
    items.push_back(gap(s.filterGroupGap));
    m_workMode = addFilterSheetGroup(items, s, QStringLiteral("Work Mode"), options.workModes, current.workMode);
    items.push_back(gap(s.filterActionsGap));

    m_reset = new AppButton(QStringLiteral("Reset"), AppButtonVariant::outline, AppButtonSize::md);
    m_apply = new AppButton(QStringLiteral("Apply Filters"), AppButtonVariant::primary, AppButtonSize::md);
    // Two halves of the width.
    m_reset->setExpand(true);
    m_apply->setExpand(true);
    // fill lets the two expanding buttons split the row's width around the fixed gap.
    items.push_back(row({fill(m_reset), gap(s.filterButtonGap), fill(m_apply)}));

    connect(m_reset, &AppButton::clicked, this, [this] {
        // Only the selections change and nothing is emitted. The caller sees the reset only if
        // Apply is pressed afterwards.
        for (AppChoiceGroup* group : {m_category, m_employmentType, m_workMode})
            group->setSelected({kAll});
    });
    connect(m_apply, &AppButton::clicked, this, [this] { emit applied(choice()); });

    setContent(this, new AppBottomSheetScrollableContent(nullptr, column(items), nullptr, 0));
}

WorkerJobsFilterChoice WorkerJobsFilterSheet::choice() const
{
    // The fields follow the struct's order: category, employment type, work mode.
    return {chosen(m_category), chosen(m_employmentType), chosen(m_workMode)};
}

QCoro::Task<std::optional<WorkerJobsFilterChoice>> showWorkerJobsFilterSheet(QWidget* context,
                                                                             WorkerJobFilterOptions options,
                                                                             WorkerJobsFilterChoice current)
{
    // The sheet is opened outside the awaited expression: what its builder holds stays out of
    // the coroutine's temporaries.
    AppBottomSheet* sheet = openWorkerJobsFilterSheet(context, options, current);
    const QVariant picked = co_await sheet->result();
    // An invalid QVariant, or one holding anything other than a WorkerJobsFilterChoice, becomes
    // std::nullopt. In this file only the applied connection closes the sheet with a choice.
    if (!picked.isValid() || !picked.canConvert<WorkerJobsFilterChoice>())
        co_return std::nullopt;
    co_return picked.value<WorkerJobsFilterChoice>();
}

AppBottomSheet* openWorkerJobsFilterSheet(QWidget* context, const WorkerJobFilterOptions& options,
                                          const WorkerJobsFilterChoice& current)
{
    // options and current are captured by value, so the builder holds its own copies rather than
    // references to the caller's arguments.
    return AppBottomSheet::open(context, [options, current](AppBottomSheet* sheet) -> QWidget* {
        auto* content = new WorkerJobsFilterSheet(options, current);
        QObject::connect(
            content, &WorkerJobsFilterSheet::applied, sheet,
            [sheet](const WorkerJobsFilterChoice& choice) { sheet->closeWith(QVariant::fromValue(choice)); });
        return content;
    });
}

}  // namespace talvine
