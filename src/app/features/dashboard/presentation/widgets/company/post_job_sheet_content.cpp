/*
 * The form for the bottom sheet that posts a new job or edits an existing one, together with
 * JobSave, which performs the write. The constructor fills every field from the existing job row
 * when one is given and stacks the sections in one scrollable column. A location must be picked
 * from search results: edits of the location field are debounced, run through the location search
 * service and listed as rows, and a picked row becomes m_selected and shows in a banner. submit
 * checks the title, the picked place and the salary, builds the JSON payload and hands it to
 * JobSave, whose ended and failed signals either close the sheet or show the error alert.
 */
#include "features/dashboard/presentation/widgets/company/post_job_sheet_content.h"

#include "clock/clock.h"
#include "core/di/supabase_client_provider.h"
#include "core/theme/app_spacing.h"
#include "core/theme/app_theme.h"
#include "features/dashboard/dashboard_log.h"
#include "features/dashboard/presentation/controllers/company_jobs_controller.h"
#include "features/dashboard/presentation/widgets/company/company_jobs_style.h"
#include "shared/models/job_contract.h"
#include "shared/models/row_reader.h"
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
#include "state/provider_container.h"
#include "supabase/supabase_client.h"

#include <QBoxLayout>
#include <QPainter>

#include <limits>

namespace talvine {

namespace {

const char* const kLocationIcon = "place";

// Reads a stored choice as trimmed text; a missing key or blank text, such as "  ", gives the
// fallback.
QString choiceOf(const std::optional<QJsonObject>& job, const char* key, const QString& fallback)
{
    const QString stored = rowTextForm(job, key).trimmed();
    return stored.isEmpty() ? fallback : stored;
}

// The place icon of a result and of the banner.
AppIconView* placeIcon(const ThemedStyle<PostJobSheetStyle>& style)
{
    // The size comes from the light style, while the colour is looked up per widget through
    // style.of so it follows the theme; the lambda holds style by reference, so that style must
    // outlive the icon.
    auto* icon = new AppIconView(AppIcon::material(QLatin1String(kLocationIcon)), style.light.placeIconSize);
    icon->setColorFunction([&style](const QWidget* w) { return style.of(w).place; });
    return icon;
}

QWidget* sectionHeader(const ThemedStyle<PostJobSheetStyle>& style, const char* icon, const QString& title)
{
    auto* glyph = new AppIconView(AppIcon::material(QLatin1String(icon)), style.light.sectionIconSize);
    glyph->setColorFunction([&style](const QWidget* w) { return style.of(w).sectionIcon; });
    auto* text = new AppText(title, style.light.sectionTitle);
    using namespace layout;
    // The icon and title are centred vertically, and the title takes the remaining width.
    return row({glyph, gap(style.light.sectionIconGap), fill(text)}, {.cross = Qt::AlignVCenter});
}

// A label over the wrapped pills of one choice.
QWidget* selectionGroup(const QString& label, AppChoiceGroup* group)
{
    using namespace layout;
    return column({new AppText(label, TextRole::label), gap(AppSpacing::md), group});
}

AppChoiceGroup* choiceGroup(const QStringList& options, const QString& selected)
{
    // A single-choice group preselected with the current value; the caller keeps its own copy of
    // the choice in sync through selectionChanged.
    auto* group = new AppChoiceGroup(AppChoiceGroup::Mode::single);
    group->setOptions(options);
    group->setSelected({selected});
    return group;
}

// One place of the results: the location icon, the label in bold and the address below.
class LocationResultRow : public AppClickable {
public:
    LocationResultRow(const ThemedStyle<PostJobSheetStyle>& style, const JobLocationSelection& place)
    {
        const PostJobSheetStyle& s = style.light;
        setObjectName(QStringLiteral("locationResult"));
        setAccessibleName(place.locationLabel);
        setInkRadius(s.resultInkRadius);
        auto* label = new AppText(place.locationLabel, s.placeLabel);
        auto* address = new AppText(place.address, s.placeAddress);
        using namespace layout;
        // The icon is aligned to the top, so it stays beside the label when the label and address
        // run to more lines.
        setRow(this,
               {aligned(placeIcon(style), Qt::AlignTop), gap(s.placeIconGap),
                fill(column({label, gap(s.placeLineGap), address}))},
               {.padding = s.resultPadding});
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Only the interaction ink is painted here; the child texts and icon draw the content.
        paintInteraction(painter);
    }
};

// Writes the job and, once it is stored, runs `stored`: what follows a save belongs to the save
// and happens whether or not the sheet (or the save object) still stands.
QCoro::Task<bool> saveAndReport(state::ProviderContainer* container, std::optional<QString> jobId, QJsonObject payload,
                                std::function<void()> stored)
{
    // The coroutine captures no widget, only the container pointer and copies, so the write and
    // its follow-up do not depend on the sheet staying alive.
    const bool written = co_await saveJob(*container, std::move(jobId), std::move(payload));
    // `stored` runs only for a write that returned the row, and an empty function is skipped.
    if (written && stored)
        stored();
    co_return written;
}

}  // namespace

JobSave::JobSave(state::ProviderContainer& container, std::function<void()> stored, QObject* parent)
    : QObject(parent), m_container(container), m_stored(std::move(stored))
{}

bool JobSave::start(std::optional<QString> jobId, QJsonObject payload)
{
    state::ProviderContainer* container = &m_container;
    // The task lambda captures a copy of m_stored rather than `this`; only the step callbacks
    // below touch the JobSave itself.
    return m_write.run(
        [container, jobId, payload, stored = m_stored] { return saveAndReport(container, jobId, payload, stored); },
        AsyncActionSteps<bool>{
            .busy =
                [this](bool busy) {
                    // When the write ends after the form has already been destroyed, the JobSave
                    // removes itself; setForm covers the opposite order.
                    if (!busy && m_formGone)
                        deleteLater();
                },
            .done = [this](bool written) { emit ended(written); },
            .failed = [this](const std::exception_ptr& error) { emit failed(describeJobMutationError(error)); }});
}

// Ties the JobSave's lifetime to the form: when the form is destroyed, it is deleted at once if no
// write is running, and otherwise the busy step deletes it when the write ends.
void JobSave::setForm(QObject* form)
{
    connect(form, &QObject::destroyed, this, [this] {
        m_formGone = true;
        if (!isRunning())
            deleteLater();
    });
}

const QStringList& PostJobSheetContent::industries()
{
    // Seven fixed labels, built once on first use and shared by every call.
    static const QStringList values{QStringLiteral("General"),      QStringLiteral("Construction"),
                                    QStringLiteral("Healthcare"),   QStringLiteral("IT & Software"),
                                    QStringLiteral("Services"),     QStringLiteral("Transport"),
                                    QStringLiteral("Manufacturing")};
    return values;
}

// Accepts only ASCII digits: a sign, inner space or any other character rejects the text, and
// toLongLong then rejects values that overflow qint64. "1500" gives 1500, "12a" is rejected by the
// loop, and a 20-digit number passes the loop but fails the conversion. Empty text returns a
// default-built ParsedSalary.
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

// Delegates with a JobSave that has no parent, since the form does not exist yet, then adopts it
// below.
PostJobSheetContent::PostJobSheetContent(state::ProviderContainer& container, QStringList industries,
                                         QStringList employmentTypes, QStringList workModes,
                                         std::optional<QJsonObject> existingJob, std::function<void()> saved,
                                         QWidget* parent)
    : PostJobSheetContent(container, std::move(industries), std::move(employmentTypes), std::move(workModes),
                          std::move(existingJob), new JobSave(container, std::move(saved)), parent)
{
    // Its own save goes with the form; a write still running then ends without it.
    m_save->setParent(this);
}

PostJobSheetContent::PostJobSheetContent(state::ProviderContainer& container, QStringList industries,
                                         QStringList employmentTypes, QStringList workModes,
                                         std::optional<QJsonObject> existingJob, JobSave* save, QWidget* parent)
    : QWidget(parent),
      m_container(container),
      m_style(postJobSheetStyle()),
      m_existingJob(std::move(existingJob)),
      m_save(save)
{
    setObjectName(QStringLiteral("PostJobSheetContent"));
    const PostJobSheetStyle& s = m_style.light;
    // The JobSave learns of the form's destruction before any write can start.
    m_save->setForm(this);
    // A write that ends without a row keeps the sheet open with an error worded for editing or
    // posting and re-enables submit; a stored row closes the sheet with true.
    connect(m_save, &JobSave::ended, this, [this](bool written) {
        if (!written) {
            // The backend answered without the row: nothing was stored.
            setSaveError(isEditing() ? QStringLiteral("This job could not be updated")
                                     : QStringLiteral("This job could not be published"));
            setSaving(false);
            return;
        }
        // Outside a bottom sheet a successful save closes nothing, and the submit button stays in
        // its loading state.
        if (AppBottomSheet* sheet = AppBottomSheet::of(this))
            sheet->closeWith(true);
    });
    connect(m_save, &JobSave::failed, this, [this](const QString& message) {
        setSaveError(message);
        setSaving(false);
    });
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
    m_titleField->setText(rowTextForm(m_existingJob, "title"));

    // The category defaults to "General", and the type and mode default to the first option;
    // value(0) on an empty list gives empty text.
    m_category = choiceOf(m_existingJob, "category", QStringLiteral("General"));
    m_employmentType = choiceOf(m_existingJob, "employment_type", employmentTypes.value(0));
    m_workMode = choiceOf(m_existingJob, "remote", workModes.value(0));
    m_industryGroup = choiceGroup(industries, m_category);
    m_typeGroup = choiceGroup(employmentTypes, m_employmentType);
    m_modeGroup = choiceGroup(workModes, m_workMode);
    // Each choice keeps the first selected value, and an emptied selection leaves the previous
    // choice in place.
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
    // A prefilled place needs a stored selection; without one the field shows the raw "location"
    // text while m_selected stays empty, so submit demands a fresh pick.
    m_selected = jobLocationSelectionFromJob(m_existingJob);
    m_locationField->setText(m_selected ? m_selected->locationLabel : rowTextForm(m_existingJob, "location"));
    // Only the user's edits search: the text written here and by a pick never does.
    connect(m_locationField, &AppTextField::textEdited, this, &PostJobSheetContent::onLocationQueryChanged);

    m_bannerLabel = new AppText(QString(), s.placeLabel);
    m_bannerAddress = new AppText(QString(), s.placeAddress);
    auto* banner = new GlassSurface(GlassIntensity::subtle, s.bannerRadius);
    banner->setObjectName(QStringLiteral("selectedPlaceBanner"));
    // The brand's tint, the same in both themes.
    banner->setTint(s.bannerTint);
    banner->setPadding(s.bannerPadding);
    {
        using namespace layout;
        banner->setContentWidget(row({aligned(placeIcon(m_style), Qt::AlignTop), gap(s.placeIconGap),
                                      fill(column({m_bannerLabel, gap(s.placeLineGap), m_bannerAddress}))}));
    }
    m_banner = banner;
    m_progress = new AppLinearProgress;
    // The results, a divider between two; rebuilt for every answer.
    m_resultsBox = layout::column({});

    m_salaryField = new AppTextField(AppFieldStyle::Preset::standard);
    m_salaryField->setLabel(QStringLiteral("Salary (Monthly)"));
    m_salaryField->setHint(QStringLiteral("Digits only"));
    m_salaryField->setKeyboardType(AppKeyboardType::number);
    m_salaryField->setText(rowTextForm(m_existingJob, "salary"));

    m_descriptionField = new AppTextField(AppFieldStyle::Preset::multiline, 5, 5);
    m_descriptionField->setLabel(QStringLiteral("Job Description"));
    m_descriptionField->setHint(QStringLiteral("Describe the role, responsibilities and expectations..."));
    m_descriptionField->setTextCapitalization(AppTextCapitalization::sentences);
    m_descriptionField->setText(rowTextForm(m_existingJob, "description"));

    m_alert = new AppAlert(AppAlertVariant::destructive, AppIcon::material(QStringLiteral("error_outline")),
                           QStringLiteral("Could not save job"), QString());
    m_submit = new AppButton(editing ? QStringLiteral("Save Changes") : QStringLiteral("Publish Job"),
                             AppButtonVariant::primary, AppButtonSize::md);
    m_submit->setExpand(true);
    connect(m_submit, &AppButton::clicked, this, &PostJobSheetContent::submit);
    // Submitting from the salary field, the last single-line field, also submits the form.
    connect(m_salaryField, &AppTextField::submitted, this, &PostJobSheetContent::submit);

    // Typing in the title or salary clears that field's error and the save alert.
    connect(m_titleField, &AppTextField::textChanged, this, &PostJobSheetContent::clearTitleError);
    connect(m_salaryField, &AppTextField::textChanged, this, &PostJobSheetContent::clearSalaryError);

    using namespace layout;
    QWidget* form = column({
        m_heading,
        gap(AppSpacing::xs),
        m_subtitle,
        gap(AppSpacing::x3l),
        sectionHeader(m_style, "work_outline", QStringLiteral("Job Essentials")),
        gap(AppSpacing::xl),
        m_titleField,
        gap(AppSpacing::xl),
        selectionGroup(QStringLiteral("Industry"), m_industryGroup),
        gap(AppSpacing::xl),
        selectionGroup(QStringLiteral("Employment Type"), m_typeGroup),
        gap(AppSpacing::x3l),
        new AppDivider(outlineDividerStyle()),
        gap(AppSpacing::x3l),
        sectionHeader(m_style, kLocationIcon, QStringLiteral("Location & Pay")),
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
        sectionHeader(m_style, "description", QStringLiteral("Description")),
        gap(AppSpacing::xl),
        m_descriptionField,
        gap(AppSpacing::xl),
        m_alert,
        gap(AppSpacing::lg),
        m_submit,
    });
    // The whole form goes inside the sheet's scrollable content, with nothing above or below it.
    setContent(this, new AppBottomSheetScrollableContent(nullptr, form, nullptr, 0));

    // Sets the first visible state: the banner only for a prefilled place, no result rows, no
    // progress bar and no alert.
    showSelectedPlace();
    showResults();
    setSearching(false);
    setSaveError(std::nullopt);
}

PostJobSheetContent::~PostJobSheetContent()
{
    // Drops the handle of any pending debounced search, whose callback captures `this`.
    cancelDebounce();
}

void PostJobSheetContent::cancelDebounce()
{
    m_debounce.reset();
}

void PostJobSheetContent::setTitleError(std::optional<QString> error)
{
    m_titleError = std::move(error);
    // The error is kept in a member as well, so the clear methods can test for it before calling
    // any setter.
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
    // The alert is hidden whenever there is no error and shown with its message otherwise.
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

// Rebuilds the list from scratch: the old items are taken out and deleted, then each result
// becomes a row with a divider before every row but the first. Three results give row, divider,
// row, divider, row. The box is hidden when there are no results.
void PostJobSheetContent::showResults()
{
    m_resultRows.clear();
    auto* box = static_cast<QBoxLayout*>(m_resultsBox->layout());
    QLayoutItem* item;
    while ((item = box->takeAt(0)) != nullptr) {
        // Deleting a null widget does nothing, so items without a widget are handled by the same
        // loop.
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < m_results.size(); ++i) {
        if (i > 0)
            layout::append(box, {new AppDivider(outlineDividerStyle())});
        const JobLocationSelection place = m_results[i];
        auto* row = new LocationResultRow(m_style, place);
        // The place is captured by value, so a click picks that result even after m_results
        // changes.
        connect(row, &AppClickable::clicked, this, [this, place] { selectLocation(place); });
        layout::append(box, {row});
        m_resultRows.append(row);
    }
    m_resultsBox->setVisible(!m_results.isEmpty());
}

void PostJobSheetContent::clearTitleError()
{
    // Acts only when an error is showing, so plain typing does not call the setters on every
    // keystroke.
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
    // Every edit restarts the wait, so only the last edit within kSearchDebounceMs searches.
    cancelDebounce();
    const QString query = text.trimmed();
    // Text equal to the picked label after trimming, such as the label plus a trailing space,
    // keeps the selection.
    if (m_selected && query == m_selected->locationLabel)
        return;
    m_selected.reset();
    showSelectedPlace();
    setLocationError(std::nullopt);
    setSaveError(std::nullopt);
    // Fewer than three characters clear the results without searching; "Lo" clears them, "Lon"
    // schedules a search.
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
    setSearching(true);
    setLocationError(std::nullopt);
    JobLocationSearchService* service = m_container.read(jobLocationSearchServiceProvider);
    // Each search gets a fresh AsyncAction that replaces the one held for the previous search.
    m_search = std::make_unique<AsyncAction>(this, lcDashboard);
    m_search->run([service, query] { return service->search(query); },
                  AsyncActionSteps<QList<JobLocationSelection>>{
                      .done =
                          [this](QList<JobLocationSelection> places) {
                              m_results = std::move(places);
                              showResults();
                              setSearching(false);
                          },
                      .failed =
                          [this](const std::exception_ptr& error) {
                              // The failure is logged at info level and shown as a field error,
                              // with the result list emptied.
                              qCInfo(lcDashboard).noquote() << "The place search failed:" << errorMessageOf(error);
                              m_results.clear();
                              setLocationError(QStringLiteral("Location could not be resolved right now"));
                              showResults();
                              setSearching(false);
                          }});
}

void PostJobSheetContent::selectLocation(const JobLocationSelection& place)
{
    cancelDebounce();
    // A search still running was for the text before the pick: its answer must not list places
    // under the place just picked.
    m_search.reset();
    setSearching(false);
    m_selected = place;
    m_results.clear();
    showResults();
    setLocationError(std::nullopt);
    setSaveError(std::nullopt);
    // Writing the label here makes it the text that later edits are compared against in
    // onLocationQueryChanged.
    m_locationField->setText(place.locationLabel);
    showSelectedPlace();
}

void PostJobSheetContent::submit()
{
    // A second submit while a save is running is ignored.
    if (m_saving)
        return;
    supabase::SupabaseClient* client = m_container.read(supabaseClientProvider);
    const std::optional<supabase::User> user = client->auth().currentUser();
    // Without a signed-in user only the save alert is shown, and the field errors are left as they
    // are.
    if (!user) {
        setSaveError(QStringLiteral("Please sign in again"));
        return;
    }
    const QString title = m_titleField->text().trimmed();
    const QString description = m_descriptionField->text().trimmed();
    const QString salaryText = m_salaryField->text().trimmed();
    const ParsedSalary salary = parseJobSalary(salaryText);
    // All three checks are reported in one pass, so every invalid field is marked at once; the
    // location error is only set here, never cleared, since edits and picks clear it.
    if (title.isEmpty() || !m_selected || !salary.valid) {
        setSaveError(std::nullopt);
        setTitleError(title.isEmpty() ? std::optional<QString>(QStringLiteral("Job title is required")) : std::nullopt);
        if (!m_selected)
            setLocationError(QStringLiteral("Please choose a location from results"));
        setSalaryError(salary.valid ? std::nullopt
                                    : std::optional<QString>(QStringLiteral("Salary must contain digits only")));
        return;
    }

    // The current user's id is stored as company_id, and the salary goes through rowrules::toJson.
    QJsonObject payload{
        {QStringLiteral("company_id"), user->id()},   {QStringLiteral("title"), title},
        {QStringLiteral("category"), m_category},     {QStringLiteral("salary"), rowrules::toJson(salary.value)},
        {QStringLiteral("description"), description}, {QStringLiteral("employment_type"), m_employmentType},
        {QStringLiteral("remote"), m_workMode}};
    const QJsonObject place = jobLocationSelectionToPayload(*m_selected);
    // The place keys go in last and overwrite any key of the same name in the base payload.
    for (auto it = place.begin(); it != place.end(); ++it)
        payload.insert(it.key(), it.value());

    std::optional<QString> jobId;
    // Editing needs the existing row's id as text; without one the save stops before writing and
    // shows the generic mutation error.
    if (m_existingJob) {
        jobId = rowrules::textForm(m_existingJob->value(QStringLiteral("id")));
        if (!jobId) {
            setSaveError(describeJobMutationError(nullptr));
            return;
        }
    }
    // The loading state is set before the write starts, so the m_saving guard blocks repeat
    // submits at once.
    setSaving(true);
    setSaveError(std::nullopt);
    m_save->start(jobId, payload);
}

}  // namespace talvine
