#include "features/dashboard/presentation/widgets/company/post_job_sheet_content.h"

#include "clock/clock.h"
#include "core/di/supabase_client_provider.h"
#include "core/theme/app_spacing.h"
#include "core/theme/app_theme.h"
#include "features/dashboard/dashboard_log.h"
#include "features/dashboard/presentation/controllers/company_jobs_controller.h"
#include "shared/models/job_contract.h"
#include "shared/models/row_value_rules.h"
#include "shared/services/job_location_search_provider.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/feedback/app_alert.h"
#include "shared/widgets/form/app_choice_group.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/glass/glass_surface.h"
#include "shared/widgets/layout/app_divider.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/loading/app_linear_progress.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"
#include "state/provider_container.h"
#include "supabase/supabase_client.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <limits>

namespace talvine {

namespace {

const QColor kPlaceBlue(0xFF2F6BFF);
const char* const kLocationIcon = "place";

QString textOf(const std::optional<QJsonObject>& job, const char* key)
{
    if (!job)
        return {};
    return rowrules::textForm(job->value(QLatin1String(key))).value_or(QString());
}

QString choiceOf(const std::optional<QJsonObject>& job, const char* key, const QString& fallback)
{
    const QString stored = textOf(job, key).trimmed();
    return stored.isEmpty() ? fallback : stored;
}

QWidget* sectionHeader(const char* icon, const QString& title)
{
    auto* glyph = new AppIconView(AppIcon::material(QLatin1String(icon)), 20);
    glyph->setColorFunction([](const QWidget* w) { return AppTheme::of(w).colorScheme.primary; });
    auto* text = new AppText(title, TextRole::sectionTitle);
    using namespace layout;
    return row({glyph, gap(AppSpacing::md), fill(text)}, {.cross = Qt::AlignVCenter});
}

// A label over the wrapped pills of one choice.
QWidget* selectionGroup(const QString& label, AppChoiceGroup* group)
{
    using namespace layout;
    return column({new AppText(label, TextRole::label), gap(AppSpacing::md), group});
}

AppChoiceGroup* choiceGroup(const QStringList& options, const QString& selected)
{
    auto* group = new AppChoiceGroup(AppChoiceGroup::Mode::single);
    group->setOptions(options);
    group->setSelected({selected});
    return group;
}

// One place of the results: the location icon, the label in bold and the address below.
class LocationResultRow : public AppClickable {
public:
    explicit LocationResultRow(const JobLocationSelection& place)
    {
        setObjectName(QStringLiteral("locationResult"));
        setAccessibleName(place.locationLabel);
        setInkRadius(10);
        auto* icon = new AppIconView(AppIcon::material(QLatin1String(kLocationIcon)), 20, kPlaceBlue);
        auto* label = new AppText(place.locationLabel, kitFont(14, 700));
        label->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
        auto* address = new AppText(place.address, TextRole::caption);
        using namespace layout;
        setRow(this,
               {aligned(icon, Qt::AlignTop), gap(AppSpacing::lg), fill(column({label, gap(AppSpacing::xxs), address}))},
               {.padding = QMargins(AppSpacing::md, AppSpacing::lg, AppSpacing::md, AppSpacing::lg)});
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        paintInteraction(painter);
    }
};

// Writes the job and, once it is stored, reports it through `saved`: what follows a save (the
// refresh, the toast) belongs to the save and happens whether or not the sheet still stands.
QCoro::Task<bool> saveAndReport(state::ProviderContainer* container, std::optional<QString> jobId, QJsonObject payload,
                                std::function<void()> saved)
{
    const bool written = co_await saveJob(*container, std::move(jobId), std::move(payload));
    if (written && saved)
        saved();
    co_return written;
}

}  // namespace

const QStringList& PostJobSheetContent::industries()
{
    static const QStringList values{QStringLiteral("General"),      QStringLiteral("Construction"),
                                    QStringLiteral("Healthcare"),   QStringLiteral("IT & Software"),
                                    QStringLiteral("Services"),     QStringLiteral("Transport"),
                                    QStringLiteral("Manufacturing")};
    return values;
}

ParsedSalary parseJobSalary(const QString& trimmedText)
{
    if (trimmedText.isEmpty())
        return {};
    for (const QChar c : trimmedText) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {.valid = false};
    }
    bool ok = false;
    const qint64 value = trimmedText.toLongLong(&ok, 10);
    if (!ok)
        return {.valid = false};
    return {.valid = true, .value = value};
}

PostJobSheetContent::PostJobSheetContent(state::ProviderContainer& container, QStringList industries,
                                         QStringList employmentTypes, QStringList workModes,
                                         std::optional<QJsonObject> existingJob, std::function<void()> saved,
                                         QWidget* parent)
    : QWidget(parent), m_container(container), m_existingJob(std::move(existingJob)), m_saved(std::move(saved))
{
    setObjectName(QStringLiteral("PostJobSheetContent"));
    const bool editing = isEditing();
    m_heading = new AppText(editing ? QStringLiteral("Edit Opportunity") : QStringLiteral("Post a New Opportunity"),
                            TextRole::cardHeading);
    m_subtitle = new AppText(editing ? QStringLiteral("Update the job details workers will see.")
                                     : QStringLiteral("Create a clear listing with accurate location data."),
                             TextRole::body);

    m_titleField = new AppTextField(AppFieldStyle::Preset::standard);
    m_titleField->setLabel(QStringLiteral("Job Title"));
    m_titleField->setHint(QStringLiteral("e.g. Senior Software Developer"));
    m_titleField->setTextInputAction(AppTextInputAction::next);
    m_titleField->setText(textOf(m_existingJob, "title"));

    m_category = choiceOf(m_existingJob, "category", QStringLiteral("General"));
    m_employmentType = choiceOf(m_existingJob, "employment_type", employmentTypes.value(0));
    m_workMode = choiceOf(m_existingJob, "remote", workModes.value(0));
    m_industryGroup = choiceGroup(industries, m_category);
    m_typeGroup = choiceGroup(employmentTypes, m_employmentType);
    m_modeGroup = choiceGroup(workModes, m_workMode);
    connect(m_industryGroup, &AppChoiceGroup::selectionChanged, this,
            [this] { m_category = m_industryGroup->selected().value(0, m_category); });
    connect(m_typeGroup, &AppChoiceGroup::selectionChanged, this,
            [this] { m_employmentType = m_typeGroup->selected().value(0, m_employmentType); });
    connect(m_modeGroup, &AppChoiceGroup::selectionChanged, this,
            [this] { m_workMode = m_modeGroup->selected().value(0, m_workMode); });

    m_locationField = new AppTextField(AppFieldStyle::Preset::search);
    m_locationField->setLabel(QStringLiteral("City, Country"));
    m_locationField->setHint(QStringLiteral("Search a city or address"));
    m_locationField->setTextInputAction(AppTextInputAction::search);
    m_selected = jobLocationSelectionFromJob(m_existingJob);
    m_locationField->setText(m_selected ? m_selected->locationLabel : textOf(m_existingJob, "location"));
    // Only the user's edits search: the text written here and by a pick never does.
    connect(m_locationField, &AppTextField::textEdited, this, &PostJobSheetContent::onLocationQueryChanged);

    auto* bannerIcon = new AppIconView(AppIcon::material(QLatin1String(kLocationIcon)), 20, kPlaceBlue);
    m_bannerLabel = new AppText(QString(), kitFont(14, 700));
    m_bannerLabel->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
    m_bannerAddress = new AppText(QString(), TextRole::caption);
    auto* banner = new GlassSurface(GlassIntensity::subtle, 14);
    banner->setObjectName(QStringLiteral("selectedPlaceBanner"));
    banner->setTint(withAlpha(kPlaceBlue, 0.12));
    banner->setPadding(QMargins(AppSpacing::lg, AppSpacing::lg, AppSpacing::lg, AppSpacing::lg));
    {
        using namespace layout;
        banner->setContentWidget(row({aligned(bannerIcon, Qt::AlignTop), gap(AppSpacing::lg),
                                      fill(column({m_bannerLabel, gap(AppSpacing::xxs), m_bannerAddress}))}));
    }
    m_banner = banner;
    m_progress = new AppLinearProgress;
    m_resultsBox = new QWidget;
    auto* resultsLayout = new QVBoxLayout(m_resultsBox);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->setSpacing(0);

    m_salaryField = new AppTextField(AppFieldStyle::Preset::standard);
    m_salaryField->setLabel(QStringLiteral("Salary (Monthly)"));
    m_salaryField->setHint(QStringLiteral("Digits only"));
    m_salaryField->setKeyboardType(AppKeyboardType::number);
    m_salaryField->setText(textOf(m_existingJob, "salary"));

    m_descriptionField = new AppTextField(AppFieldStyle::Preset::multiline, 5, 5);
    m_descriptionField->setLabel(QStringLiteral("Job Description"));
    m_descriptionField->setHint(QStringLiteral("Describe the role, responsibilities and expectations..."));
    m_descriptionField->setTextCapitalization(AppTextCapitalization::sentences);
    m_descriptionField->setText(textOf(m_existingJob, "description"));

    m_alert = new AppAlert(AppAlertVariant::destructive, AppIcon::material(QStringLiteral("error_outline")),
                           QStringLiteral("Could not save job"), QString());
    m_submit = new AppButton(editing ? QStringLiteral("Save Changes") : QStringLiteral("Publish Job"),
                             AppButtonVariant::primary, AppButtonSize::md);
    m_submit->setExpand(true);
    connect(m_submit, &AppButton::clicked, this, &PostJobSheetContent::submit);
    connect(m_salaryField, &AppTextField::submitted, this, &PostJobSheetContent::submit);

    connect(m_titleField, &AppTextField::textChanged, this, &PostJobSheetContent::clearTitleError);
    connect(m_salaryField, &AppTextField::textChanged, this, &PostJobSheetContent::clearSalaryError);

    using namespace layout;
    QWidget* form = column({
        m_heading,
        gap(AppSpacing::xs),
        m_subtitle,
        gap(AppSpacing::x3l),
        sectionHeader("work_outline", QStringLiteral("Job Essentials")),
        gap(AppSpacing::xl),
        m_titleField,
        gap(AppSpacing::xl),
        selectionGroup(QStringLiteral("Industry"), m_industryGroup),
        gap(AppSpacing::xl),
        selectionGroup(QStringLiteral("Employment Type"), m_typeGroup),
        gap(AppSpacing::x3l),
        new AppDivider(outlineDividerStyle()),
        gap(AppSpacing::x3l),
        sectionHeader(kLocationIcon, QStringLiteral("Location & Pay")),
        gap(AppSpacing::xl),
        m_locationField,
        gap(AppSpacing::md),
        m_banner,
        m_progress,
        m_resultsBox,
        gap(AppSpacing::xl),
        selectionGroup(QStringLiteral("Work Mode"), m_modeGroup),
        gap(AppSpacing::xl),
        m_salaryField,
        gap(AppSpacing::x3l),
        new AppDivider(outlineDividerStyle()),
        gap(AppSpacing::x3l),
        sectionHeader("description", QStringLiteral("Description")),
        gap(AppSpacing::xl),
        m_descriptionField,
        gap(AppSpacing::xl),
        m_alert,
        gap(AppSpacing::lg),
        m_submit,
    });
    setContent(this, new AppBottomSheetScrollableContent(nullptr, form, nullptr, 0));

    showSelectedPlace();
    showResults();
    setSearching(false);
    setSaveError(std::nullopt);
}

PostJobSheetContent::~PostJobSheetContent()
{
    cancelDebounce();
}

void PostJobSheetContent::cancelDebounce()
{
    m_debounce.reset();
}

void PostJobSheetContent::setTitleError(std::optional<QString> error)
{
    m_titleError = std::move(error);
    m_titleField->setErrorText(m_titleError);
}

void PostJobSheetContent::setLocationError(std::optional<QString> error)
{
    m_locationError = std::move(error);
    m_locationField->setErrorText(m_locationError);
}

void PostJobSheetContent::setSalaryError(std::optional<QString> error)
{
    m_salaryError = std::move(error);
    m_salaryField->setErrorText(m_salaryError);
}

void PostJobSheetContent::setSaveError(std::optional<QString> error)
{
    m_saveError = std::move(error);
    m_alert->setMessage(m_saveError.value_or(QString()));
    m_alert->setVisible(m_saveError.has_value());
}

void PostJobSheetContent::setSearching(bool searching)
{
    m_searching = searching;
    m_progress->setVisible(searching);
}

void PostJobSheetContent::setSaving(bool saving)
{
    m_saving = saving;
    m_submit->setLoading(saving);
}

void PostJobSheetContent::showSelectedPlace()
{
    m_banner->setVisible(m_selected.has_value());
    if (m_selected) {
        m_bannerLabel->setText(m_selected->locationLabel);
        m_bannerAddress->setText(m_selected->address);
    }
}

void PostJobSheetContent::showResults()
{
    m_resultRows.clear();
    QLayoutItem* item;
    while ((item = m_resultsBox->layout()->takeAt(0)) != nullptr) {
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < m_results.size(); ++i) {
        if (i > 0)
            m_resultsBox->layout()->addWidget(new AppDivider(outlineDividerStyle()));
        const JobLocationSelection place = m_results[i];
        auto* row = new LocationResultRow(place);
        connect(row, &AppClickable::clicked, this, [this, place] { selectLocation(place); });
        m_resultsBox->layout()->addWidget(row);
        m_resultRows.append(row);
    }
    m_resultsBox->setVisible(!m_results.isEmpty());
}

void PostJobSheetContent::clearTitleError()
{
    if (m_titleError || m_saveError) {
        setTitleError(std::nullopt);
        setSaveError(std::nullopt);
    }
}

void PostJobSheetContent::clearSalaryError()
{
    if (m_salaryError || m_saveError) {
        setSalaryError(std::nullopt);
        setSaveError(std::nullopt);
    }
}

void PostJobSheetContent::onLocationQueryChanged(const QString& text)
{
    cancelDebounce();
    const QString query = text.trimmed();
    if (m_selected && query == m_selected->locationLabel)
        return;
    m_selected.reset();
    showSelectedPlace();
    setLocationError(std::nullopt);
    setSaveError(std::nullopt);
    if (query.size() < 3) {
        m_results.clear();
        showResults();
        setSearching(false);
        return;
    }
    m_debounce = Clock::instance().callAfter(kSearchDebounceMs, [this, query] { searchLocations(query); });
}

void PostJobSheetContent::searchLocations(QString query)
{
    const int number = ++m_requestCounter;
    setSearching(true);
    setLocationError(std::nullopt);
    JobLocationSearchService* service = m_container.read(jobLocationSearchServiceProvider);
    QPointer<PostJobSheetContent> self(this);
    [](QPointer<PostJobSheetContent> self, JobLocationSearchService* service, QString query,
       int number) -> QCoro::Task<void> {
        std::optional<QList<JobLocationSelection>> places;
        try {
            places = co_await service->search(query);
        } catch (const std::exception& error) {
            qCInfo(lcDashboard) << "The place search failed:" << error.what();
        } catch (...) {
            qCInfo(lcDashboard) << "The place search failed";
        }
        if (!self || self->m_requestCounter != number)
            co_return;
        if (places) {
            self->m_results = *places;
        } else {
            self->m_results.clear();
            self->setLocationError(QStringLiteral("Location could not be resolved right now"));
        }
        self->showResults();
        self->setSearching(false);
    }(self, service, std::move(query), number);
}

void PostJobSheetContent::selectLocation(const JobLocationSelection& place)
{
    cancelDebounce();
    // A search still running was for the text before the pick: its answer must not list places
    // under the place just picked.
    ++m_requestCounter;
    setSearching(false);
    m_selected = place;
    m_results.clear();
    showResults();
    setLocationError(std::nullopt);
    setSaveError(std::nullopt);
    m_locationField->setText(place.locationLabel);
    showSelectedPlace();
}

void PostJobSheetContent::submit()
{
    if (m_saving)
        return;
    supabase::SupabaseClient* client = m_container.read(supabaseClientProvider);
    const std::optional<supabase::User> user = client->auth().currentUser();
    if (!user) {
        setSaveError(QStringLiteral("Please sign in again"));
        return;
    }
    const QString title = m_titleField->text().trimmed();
    const QString description = m_descriptionField->text().trimmed();
    const QString salaryText = m_salaryField->text().trimmed();
    const ParsedSalary salary = parseJobSalary(salaryText);
    if (title.isEmpty() || !m_selected || !salary.valid) {
        setSaveError(std::nullopt);
        setTitleError(title.isEmpty() ? std::optional<QString>(QStringLiteral("Job title is required")) : std::nullopt);
        if (!m_selected)
            setLocationError(QStringLiteral("Please choose a location from results"));
        setSalaryError(salary.valid ? std::nullopt
                                    : std::optional<QString>(QStringLiteral("Salary must contain digits only")));
        return;
    }

    QJsonObject payload{
        {QStringLiteral("company_id"), user->id()},   {QStringLiteral("title"), title},
        {QStringLiteral("category"), m_category},     {QStringLiteral("salary"), rowrules::toJson(salary.value)},
        {QStringLiteral("description"), description}, {QStringLiteral("employment_type"), m_employmentType},
        {QStringLiteral("remote"), m_workMode}};
    const QJsonObject place = jobLocationSelectionToPayload(*m_selected);
    for (auto it = place.begin(); it != place.end(); ++it)
        payload.insert(it.key(), it.value());

    std::optional<QString> jobId;
    if (m_existingJob) {
        jobId = rowrules::textForm(m_existingJob->value(QStringLiteral("id")));
        if (!jobId) {
            setSaveError(describeJobMutationError(nullptr));
            return;
        }
    }
    setSaving(true);
    setSaveError(std::nullopt);
    state::ProviderContainer* container = &m_container;
    m_save.run([container, jobId, payload, saved = m_saved] { return saveAndReport(container, jobId, payload, saved); },
               AsyncActionSteps<bool>{.done =
                                          [this](bool written) {
                                              if (!written) {
                                                  setSaveError(QStringLiteral("This job could not be updated"));
                                                  setSaving(false);
                                                  return;
                                              }
                                              if (AppBottomSheet* sheet = AppBottomSheet::of(this))
                                                  sheet->closeWith(true);
                                          },
                                      .failed =
                                          [this](const std::exception_ptr& error) {
                                              setSaveError(describeJobMutationError(error));
                                              setSaving(false);
                                          }});
}

}  // namespace talvine
