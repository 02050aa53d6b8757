#pragma once

// The form in which a company posts a new job or edits one of its jobs, shown in a bottom sheet
// by the company jobs screen. The place is searched on the geocoder while the company types (400
// ms after the last edit, three characters or more); only a place picked from the results is
// saved, so every saved job has a label, an address and coordinates. The form writes the job
// through its JobSave; once it is stored `saved` runs, even when the sheet was closed meanwhile
// (so it must hold nothing of the sheet), and the sheet closes if it is still there.
//
//   AppBottomSheet::open(this, [=](AppBottomSheet*) {
//       return new PostJobSheetContent(container, industries, types, modes, job, [=] { refresh(); });
//   });
//   // Or with a save the opener keeps, to hear how it ended after the sheet is gone:
//   auto* save = new JobSave(container, [=] { refresh(); }, this);
//   connect(save, &JobSave::ended, this, [this](bool written) { ... });
//   ... new PostJobSheetContent(container, industries, types, modes, job, save);

#include "clock/clock_timer.h"
#include "features/dashboard/dashboard_log.h"
#include "shared/models/job_location_selection.h"
#include "shared/widgets/app/async_action.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace talvine {

namespace state {
class ProviderContainer;
}

struct PostJobSheetStyle;
template <class Style> struct ThemedStyle;

// One save of the job form, which may outlive the form: it writes the job (a new one without an
// id) and, once the job is stored, runs `stored` whatever has become of the form and of this
// object; while this object stands it tells how the write ended. It belongs to its parent (the
// form by default, or the screen that opened the form); given a form, it goes once the form is
// gone and its write has ended.
class JobSave : public QObject {
    Q_OBJECT
public:
    JobSave(state::ProviderContainer& container, std::function<void()> stored, QObject* parent = nullptr);

    bool isRunning() const { return m_write.isRunning(); }
    // Starts the write; false (and nothing sent) while an earlier one runs.
    bool start(std::optional<QString> jobId, QJsonObject payload);
    // The form that shows this save.
    void setForm(QObject* form);

signals:
    // The backend answered: with the written row (true) or without one (false).
    void ended(bool written);
    // The write failed; the text to show.
    void failed(const QString& message);

private:
    state::ProviderContainer& m_container;
    std::function<void()> m_stored;
    bool m_formGone = false;
    AsyncAction m_write{this, lcDashboard};
};

class AppAlert;
class AppButton;
class AppChoiceGroup;
class AppLinearProgress;
class AppText;
class AppTextField;

class PostJobSheetContent : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchDebounceMs = 400;

    // The industries every job may take, in the order the form offers them.
    static const QStringList& industries();

    PostJobSheetContent(state::ProviderContainer& container, QStringList industries, QStringList employmentTypes,
                        QStringList workModes, std::optional<QJsonObject> existingJob, std::function<void()> saved,
                        QWidget* parent = nullptr);
    // The same with a save its opener keeps (see JobSave).
    PostJobSheetContent(state::ProviderContainer& container, QStringList industries, QStringList employmentTypes,
                        QStringList workModes, std::optional<QJsonObject> existingJob, JobSave* save,
                        QWidget* parent = nullptr);
    ~PostJobSheetContent() override;

    bool isEditing() const { return m_existingJob.has_value(); }
    bool isSaving() const { return m_saving; }
    bool isSearching() const { return m_searching; }
    const std::optional<JobLocationSelection>& selectedPlace() const { return m_selected; }
    const QList<JobLocationSelection>& placeResults() const { return m_results; }
    QString selectedCategory() const { return m_category; }
    QString selectedEmploymentType() const { return m_employmentType; }
    QString selectedWorkMode() const { return m_workMode; }
    std::optional<QString> saveError() const { return m_saveError; }

    AppText* titleText() const { return m_heading; }
    AppText* subtitleText() const { return m_subtitle; }
    AppTextField* titleField() const { return m_titleField; }
    AppTextField* locationField() const { return m_locationField; }
    AppTextField* salaryField() const { return m_salaryField; }
    AppTextField* descriptionField() const { return m_descriptionField; }
    AppChoiceGroup* industryGroup() const { return m_industryGroup; }
    AppChoiceGroup* employmentTypeGroup() const { return m_typeGroup; }
    AppChoiceGroup* workModeGroup() const { return m_modeGroup; }
    QWidget* selectedPlaceBanner() const { return m_banner; }
    AppLinearProgress* searchProgress() const { return m_progress; }
    // The tappable rows of the place results, in order.
    QList<QWidget*> resultRows() const { return m_resultRows; }
    AppAlert* saveAlert() const { return m_alert; }
    AppButton* submitButton() const { return m_submit; }

    void submit();

private:
    void onLocationQueryChanged(const QString& text);
    void searchLocations(QString query);
    void selectLocation(const JobLocationSelection& place);
    void clearTitleError();
    void clearSalaryError();
    void cancelDebounce();

    void setTitleError(std::optional<QString> error);
    void setLocationError(std::optional<QString> error);
    void setSalaryError(std::optional<QString> error);
    void setSaveError(std::optional<QString> error);
    void setSearching(bool searching);
    void setSaving(bool saving);
    void showSelectedPlace();
    void showResults();

    state::ProviderContainer& m_container;
    const ThemedStyle<PostJobSheetStyle>& m_style;
    std::optional<QJsonObject> m_existingJob;
    JobSave* m_save;

    QString m_category;
    QString m_employmentType;
    QString m_workMode;
    std::optional<JobLocationSelection> m_selected;
    QList<JobLocationSelection> m_results;
    bool m_searching = false;
    // The running place search; a newer search or a pick replaces it, so an answer it has not
    // given yet changes nothing.
    std::unique_ptr<AsyncAction> m_search;
    ClockTimer m_debounce;  // the pause after typing in the place field, while it runs
    std::optional<QString> m_titleError;
    std::optional<QString> m_locationError;
    std::optional<QString> m_salaryError;
    std::optional<QString> m_saveError;
    bool m_saving = false;

    AppText* m_heading;
    AppText* m_subtitle;
    AppTextField* m_titleField;
    AppChoiceGroup* m_industryGroup;
    AppChoiceGroup* m_typeGroup;
    AppTextField* m_locationField;
    QWidget* m_banner;
    AppText* m_bannerLabel;
    AppText* m_bannerAddress;
    AppLinearProgress* m_progress;
    QWidget* m_resultsBox;
    QList<QWidget*> m_resultRows;
    AppChoiceGroup* m_modeGroup;
    AppTextField* m_salaryField;
    AppTextField* m_descriptionField;
    AppAlert* m_alert;
    AppButton* m_submit;
};

// The salary a form's text stands for: nothing for an empty text, the number for decimal digits
// that fit a signed 64-bit integer; `valid` is false for any other text.
struct ParsedSalary {
    bool valid = true;
    std::optional<qint64> value;
};
ParsedSalary parseJobSalary(const QString& trimmedText);

}  // namespace talvine
