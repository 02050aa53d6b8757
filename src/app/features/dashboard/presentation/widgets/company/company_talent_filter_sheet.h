#pragma once

// The talent filter sheet: gender, profession, country and city, experience, availability and
// employment types of a CompanyTalentFilter, with "Reset All", "Cancel" and "Apply" (its label
// counting the active criteria).
//
//   std::optional<CompanyTalentFilter> chosen = co_await showCompanyTalentFilterSheet(this, m_filter);
//   if (chosen) setFilter(*chosen);           // nothing when the sheet was closed without "Apply"
// The sheet edits a copy; the search text of the given filter goes through it unchanged.

#include "features/dashboard/data/models/company_talent_models.h"

#include <QCoroTask>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace talvine {

class AppButton;
class AppChoiceGroup;
class AppTextField;

class CompanyTalentFilterSheet : public QWidget {
    Q_OBJECT
public:
    // The option lists, in their order; texts are shown and stored as they are.
    static const QStringList& genderOptions();
    static const QStringList& experienceOptions();
    static const QStringList& availabilityOptions();
    static const QStringList& employmentOptions();

    // `onApply` gets the filter to apply, `onCancel` is called by "Cancel".
    CompanyTalentFilterSheet(const CompanyTalentFilter& filter, std::function<void(CompanyTalentFilter)> onApply,
                             std::function<void()> onCancel, QWidget* parent = nullptr);

    // The filter as edited so far.
    const CompanyTalentFilter& editedFilter() const { return m_tempFilter; }

    AppChoiceGroup* genderChoices() const { return m_gender; }
    AppChoiceGroup* experienceChoices() const { return m_experience; }
    AppChoiceGroup* availabilityChoices() const { return m_availability; }
    AppChoiceGroup* employmentChoices() const { return m_employment; }
    AppTextField* professionField() const { return m_profession; }
    AppTextField* countryField() const { return m_country; }
    AppTextField* cityField() const { return m_city; }
    AppButton* resetButton() const { return m_reset; }
    AppButton* cancelButton() const { return m_cancel; }
    AppButton* applyButton() const { return m_apply; }

private:
    void syncTextFilters();
    void apply();
    void reset();
    void setTempFilter(const CompanyTalentFilter& filter);
    void refresh();

    CompanyTalentFilter m_tempFilter;
    std::function<void(CompanyTalentFilter)> m_onApply;
    std::function<void()> m_onCancel;
    AppChoiceGroup* m_gender;
    AppChoiceGroup* m_experience;
    AppChoiceGroup* m_availability;
    AppChoiceGroup* m_employment;
    AppTextField* m_profession;
    AppTextField* m_country;
    AppTextField* m_city;
    AppButton* m_reset;
    AppButton* m_cancel;
    AppButton* m_apply;
};

// Opens the sheet over the window of `context` (at most 0.94 of its height) and answers the
// filter applied, or nothing when it was closed otherwise.
QCoro::Task<std::optional<CompanyTalentFilter>> showCompanyTalentFilterSheet(QWidget* context,
                                                                             CompanyTalentFilter filter);

}  // namespace talvine
