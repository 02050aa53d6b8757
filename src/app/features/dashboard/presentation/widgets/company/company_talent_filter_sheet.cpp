/*
 * Builds the talent filter sheet and the coroutine that shows it. The sheet works on its own copy
 * of the filter. Each pill group and text field writes its change into that copy through
 * setTempFilter, which redraws the pills and the Apply label by refresh. Nothing leaves the sheet
 * until "Apply" hands the copy, with the fields' current texts, to the apply callback.
 * showCompanyTalentFilterSheet wires those callbacks to a bottom sheet and answers a filter only
 * when Apply closed it.
 */
#include "features/dashboard/presentation/widgets/company/company_talent_filter_sheet.h"

#include "features/dashboard/presentation/widgets/company/company_talent_style.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/form/app_choice_group.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"

#include <memory>

namespace talvine {

namespace {

// A titled part of the sheet: the title over the body.
QWidget* sheetSection(const QString& title, QWidget* body)
{
    const TalentFilterSheetStyle& s = talentFilterSheetStyle();
    // The title is a new AppText on each call, so every section owns its own label; the body is
    // placed under it as given.
    return layout::column({new AppText(title, s.sectionTitle), layout::gap(s.sectionTitleGap), body});
}

// A wrap of the talent filter's pills, one choice or any number of them.
AppChoiceGroup* choiceWrap(AppChoiceGroup::Mode mode, const QStringList& options, const QString& name)
{
    // Every group shares the talent filter pill look; single mode serves gender, experience and
    // availability, multiple serves employment.
    auto* group = new AppChoiceGroup(mode, AppChoicePillStyle::talentFilter());
    // The object name gives the group a stable key, e.g. company-talent-filter-gender.
    group->setObjectName(name);
    group->setOptions(options);
    return group;
}

// A standard text field named by `key`, its hint shown while empty, starting with `text`; it is
// filled before the constructor connects any signal, so the starting text does not count as an
// edit.
AppTextField* textFilter(const QString& text, const QString& hint, const QString& key)
{
    auto* field = new AppTextField(AppFieldStyle::Preset::standard);
    field->setObjectName(key);
    field->setHint(hint);
    field->setText(text);
    return field;
}

}  // namespace

// Each list is a function-local static, built on the first call and kept for the program's life,
// so the returned references stay valid; refresh walks employmentOptions() to order the selected
// employment pills.
const QStringList& CompanyTalentFilterSheet::genderOptions()
{
    static const QStringList options{QStringLiteral("Any"), QStringLiteral("Male"), QStringLiteral("Female")};
    return options;
}

const QStringList& CompanyTalentFilterSheet::experienceOptions()
{
    static const QStringList options{QStringLiteral("Any Experience"), QStringLiteral("Entry-level"),
                                     QStringLiteral("Junior"),         QStringLiteral("Mid-level"),
                                     QStringLiteral("Senior"),         QStringLiteral("Lead")};
    return options;
}

const QStringList& CompanyTalentFilterSheet::availabilityOptions()
{
    static const QStringList options{QStringLiteral("Any Time"),  QStringLiteral("Full-time"),
                                     QStringLiteral("Part-time"), QStringLiteral("Freelance"),
                                     QStringLiteral("Flexible"),  QStringLiteral("Immediate")};
    return options;
}

const QStringList& CompanyTalentFilterSheet::employmentOptions()
{
    static const QStringList options{QStringLiteral("Full-time"), QStringLiteral("Part-time"),
                                     QStringLiteral("Contract"),  QStringLiteral("Freelance"),
                                     QStringLiteral("Remote"),    QStringLiteral("On-site"),
                                     QStringLiteral("Hybrid")};
    return options;
}

CompanyTalentFilterSheet::CompanyTalentFilterSheet(const CompanyTalentFilter& filter,
                                                   std::function<void(CompanyTalentFilter)> onApply,
                                                   std::function<void()> onCancel, QWidget* parent)
    : QWidget(parent), m_tempFilter(filter), m_onApply(std::move(onApply)), m_onCancel(std::move(onCancel))
{
    setObjectName(QStringLiteral("companyTalentFilterSheet"));
    using namespace layout;
    const TalentFilterSheetStyle& s = talentFilterSheetStyle();

    auto* title = new AppText(QStringLiteral("Filters"), s.title);
    auto* subtitle = new AppText(QStringLiteral("Refine workers by profile attributes and availability."), s.subtitle);
    subtitle->setMaxLines(s.subtitleLines);
    m_reset = new AppButton(QStringLiteral("Reset All"), AppButtonVariant::ghost, AppButtonSize::sm);
    m_reset->setObjectName(QStringLiteral("company-talent-filter-reset"));
    QWidget* header
        = row({fill(column({title, gap(s.titleGap), subtitle})), gap(s.resetGap), aligned(m_reset, Qt::AlignTop)});

    // The single groups start with no selection here; refresh at the end of the constructor
    // selects the filter's current value on each.
    m_gender
        = choiceWrap(AppChoiceGroup::Mode::single, genderOptions(), QStringLiteral("company-talent-filter-gender"));
    m_experience = choiceWrap(AppChoiceGroup::Mode::single, experienceOptions(),
                              QStringLiteral("company-talent-filter-experience"));
    m_availability = choiceWrap(AppChoiceGroup::Mode::single, availabilityOptions(),
                                QStringLiteral("company-talent-filter-availability"));
    m_employment = choiceWrap(AppChoiceGroup::Mode::multiple, employmentOptions(),
                              QStringLiteral("company-talent-filter-employment"));
    // The fields start from the given filter's profession, country and city; "Any" is only a hint,
    // so an empty field yields empty text.
    m_profession = textFilter(filter.profession(), QStringLiteral("e.g. Driver"),
                              QStringLiteral("company-talent-filter-profession"));
    m_country = textFilter(filter.country(), QStringLiteral("Any"), QStringLiteral("company-talent-filter-country"));
    m_city = textFilter(filter.city(), QStringLiteral("Any"), QStringLiteral("company-talent-filter-city"));

    // Country and city share one row, each filling its part, aligned at the top so their titles
    // line up.
    QWidget* content = column({sheetSection(QStringLiteral("Gender"), m_gender),
                               sheetSection(QStringLiteral("Profession"), m_profession),
                               row({fill(sheetSection(QStringLiteral("Country"), m_country)), gap(s.fieldGap),
                                    fill(sheetSection(QStringLiteral("City"), m_city))},
                                   {.cross = Qt::AlignTop}),
                               sheetSection(QStringLiteral("Experience"), m_experience),
                               sheetSection(QStringLiteral("Availability"), m_availability),
                               sheetSection(QStringLiteral("Employment"), m_employment)},
                              {.spacing = s.sectionGap});

    m_cancel = new AppButton(QStringLiteral("Cancel"), AppButtonVariant::outline, AppButtonSize::md);
    m_cancel->setObjectName(QStringLiteral("company-talent-filter-cancel"));
    m_cancel->setExpand(true);
    m_apply = new AppButton(QStringLiteral("Apply"), AppButtonVariant::primary, AppButtonSize::md);
    m_apply->setObjectName(QStringLiteral("company-talent-filter-apply"));
    m_apply->setAppIcon(AppIcon::material(QStringLiteral("check")));
    m_apply->setExpand(true);
    QWidget* footer = row({fill(m_cancel), gap(s.footerGap), fill(m_apply)});

    setContent(this, new AppBottomSheetScrollableContent(header, content, footer));

    // Any keystroke in any of the three fields rewrites all three text criteria together from the
    // fields' current texts.
    for (AppTextField* field : {m_profession, m_country, m_city})
        connect(field, &AppTextField::textChanged, this, &CompanyTalentFilterSheet::syncTextFilters);
    // selected().value(0, current) takes the first selected pill; when the selection is empty, the
    // filter keeps its previous value.
    connect(m_gender, &AppChoiceGroup::selectionChanged, this, [this] {
        setTempFilter(m_tempFilter.copyWith({.gender = m_gender->selected().value(0, m_tempFilter.gender())}));
    });
    connect(m_experience, &AppChoiceGroup::selectionChanged, this, [this] {
        setTempFilter(
            m_tempFilter.copyWith({.experience = m_experience->selected().value(0, m_tempFilter.experience())}));
    });
    connect(m_availability, &AppChoiceGroup::selectionChanged, this, [this] {
        setTempFilter(
            m_tempFilter.copyWith({.availability = m_availability->selected().value(0, m_tempFilter.availability())}));
    });
    // The chosen pills become the set of employment types, e.g. Remote and Hybrid give {Remote,
    // Hybrid}; an empty selection clears the set.
    connect(m_employment, &AppChoiceGroup::selectionChanged, this, [this] {
        const QStringList chosen = m_employment->selected();
        setTempFilter(m_tempFilter.copyWith({.employmentTypes = QSet<QString>(chosen.cbegin(), chosen.cend())}));
    });
    connect(m_reset, &AppButton::clicked, this, &CompanyTalentFilterSheet::reset);
    // Without an onCancel the click does nothing.
    connect(m_cancel, &AppButton::clicked, this, [this] {
        if (m_onCancel)
            m_onCancel();
    });
    connect(m_apply, &AppButton::clicked, this, &CompanyTalentFilterSheet::apply);
    // Draws the starting filter onto the pills and the Apply label, since nothing has gone through
    // setTempFilter yet.
    refresh();
}

void CompanyTalentFilterSheet::syncTextFilters()
{
    setTempFilter(m_tempFilter.copyWith(
        {.profession = m_profession->text(), .country = m_country->text(), .city = m_city->text()}));
}

void CompanyTalentFilterSheet::setTempFilter(const CompanyTalentFilter& filter)
{
    // An equal filter stops here and skips refresh; if setSelected inside refresh emits
    // selectionChanged, the lambdas hand back an equal filter and the chain ends at this check.
    if (filter == m_tempFilter)
        return;
    m_tempFilter = filter;
    refresh();
}

void CompanyTalentFilterSheet::reset()
{
    // Assigned directly, not through setTempFilter, so refresh is called explicitly at the end; it
    // then runs even when clearing the fields changes no text.
    m_tempFilter = m_tempFilter.reset();
    // Clearing the fields syncs the (already cleared) text criteria.
    for (AppTextField* field : {m_profession, m_country, m_city})
        field->setText(QString());
    refresh();
}

void CompanyTalentFilterSheet::apply()
{
    // Without onApply the click does nothing. The texts are read from the fields at the moment of
    // Apply and laid over the edited copy, so the result holds what the fields show.
    if (m_onApply)
        m_onApply(m_tempFilter.copyWith(
            {.profession = m_profession->text(), .country = m_country->text(), .city = m_city->text()}));
}

void CompanyTalentFilterSheet::refresh()
{
    m_gender->setSelected({m_tempFilter.gender()});
    m_experience->setSelected({m_tempFilter.experience()});
    m_availability->setSelected({m_tempFilter.availability()});
    QStringList types;
    // In the order of the options; a stored type that is not among them shows on no pill.
    for (const QString& option : employmentOptions()) {
        if (m_tempFilter.employmentTypes().contains(option))
            types.append(option);
    }
    m_employment->setSelected(types);
    // The label counts the active criteria: a count of 3 gives "Apply (3)", a count of 0 gives
    // plain "Apply".
    const int count = m_tempFilter.activeFilterCount();
    m_apply->setLabel(count == 0 ? QStringLiteral("Apply") : QStringLiteral("Apply (%1)").arg(count));
}

// `filter` is taken by value so its copy lives in the coroutine frame across the co_await; a
// reference could outlive the caller's object.
QCoro::Task<std::optional<CompanyTalentFilter>> showCompanyTalentFilterSheet(QWidget* context,
                                                                             CompanyTalentFilter filter)
{
    // The shared optional outlives both the builder and the sheet, so the apply callback can write
    // the choice that is read after the co_await; it stays empty unless Apply ran.
    auto applied = std::make_shared<std::optional<CompanyTalentFilter>>();
    // Made before the co_await: g++ 12 destroys a closure built in a co_await operand twice.
    AppBottomSheet::Builder builder = [filter, applied](AppBottomSheet* sheet) -> QWidget* {
        // The sheet gets the bottom sheet's pointer through its two callbacks: Apply stores the
        // filter and then closes with a value, Cancel dismisses.
        return new CompanyTalentFilterSheet(
            filter,
            [sheet, applied](CompanyTalentFilter chosen) {
                *applied = std::move(chosen);
                sheet->closeWith(true);
            },
            [sheet] { sheet->dismiss(); });
    };
    const QVariant closed
        = co_await showAppBottomSheet(context, std::move(builder), talentFilterSheetStyle().maxHeightFraction);
    // Only the Apply callback calls closeWith, right after storing the filter, so a valid result
    // comes with *applied set; an invalid result answers nothing.
    if (!closed.isValid())
        co_return std::nullopt;
    co_return *applied;
}

}  // namespace talvine
