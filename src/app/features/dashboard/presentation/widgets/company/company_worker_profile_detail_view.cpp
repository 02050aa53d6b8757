/*
 * Builds the read-only page a company sees for one worker: a header card, two info sections and a
 * Documents/Portfolio tab pair, all inside one scroll area. The constructor and setData both store
 * the profile and documents and call rebuild(), which creates every widget again from the stored
 * data and swaps the new scroll area in for the old one. The selected tab index lives in
 * m_selectedTab, which selectTab keeps in step with the tab bar and the switcher, so a rebuild
 * reopens the same tab. The portfolio tab is fed by the portfolio readers, and the "Message"
 * button calls the stored callback.
 */
#include "features/dashboard/presentation/widgets/company/company_worker_profile_detail_view.h"

#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/widgets/company/company_talent_style.h"
#include "features/dashboard/presentation/widgets/company/company_worker_portfolio.h"
#include "features/dashboard/presentation/widgets/company/profile_chip_row.h"
#include "features/dashboard/presentation/widgets/company/profile_display_values.h"
#include "features/dashboard/presentation/widgets/company/profile_info_row.h"
#include "features/dashboard/presentation/widgets/company/profile_section_card.h"
#include "features/dashboard/presentation/widgets/company/worker_documents_tab.h"
#include "features/dashboard/presentation/widgets/company/worker_portfolio_tab.h"
#include "features/dashboard/presentation/widgets/company/worker_profile_tab_switcher.h"
#include "shared/models/row_reader.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/media/profile_avatar.h"
#include "shared/widgets/nav/glass_tab_bar.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"

#include <QBoxLayout>
#include <QScrollArea>

namespace talvine {

namespace {

using namespace profiledisplay;

}  // namespace

CompanyWorkerProfileDetailView::CompanyWorkerProfileDetailView(const QJsonObject& profile,
                                                               const QList<QJsonObject>& documents,
                                                               std::function<void()> onMessage, QWidget* parent)
    : QWidget(parent), m_profile(profile), m_documents(documents), m_onMessage(std::move(onMessage))
{
    setObjectName(QStringLiteral("CompanyWorkerProfileDetailView"));
    // m_box is made once and holds only the current scroll area, which rebuild() replaces each
    // time.
    m_box = layout::setColumn(this, {});
    rebuild();
}

void CompanyWorkerProfileDetailView::setData(const QJsonObject& profile, const QList<QJsonObject>& documents)
{
    // Every widget is rebuilt from the new data, but m_selectedTab is left as it is, so the same
    // tab stays open.
    m_profile = profile;
    m_documents = documents;
    rebuild();
}

QWidget* CompanyWorkerProfileDetailView::documentsTab() const
{
    // Index 0 is the documents content and 1 the portfolio content, the order in which rebuild()
    // hands them to the switcher.
    return m_switcher ? m_switcher->content(0) : nullptr;
}

QWidget* CompanyWorkerProfileDetailView::portfolioTab() const
{
    return m_switcher ? m_switcher->content(1) : nullptr;
}

void CompanyWorkerProfileDetailView::selectTab(int index)
{
    // Only 0 and 1 exist; any other index is ignored and changes nothing.
    if (index < 0 || index > 1)
        return;
    // The stored index, the bar and the switcher are updated together, and rebuild() reads the
    // stored index for the next bar and switcher.
    m_selectedTab = index;
    m_tabs->setSelectedIndex(index);
    m_switcher->setCurrentIndex(index);
}

QString CompanyWorkerProfileDetailView::displayGender(const QJsonValue& value)
{
    // A missing or null value, and text of only spaces, give the "-" placeholder; " MALE " becomes
    // "Male", and "nonbinary" is returned as written.
    const QString gender = rowrules::textForm(value).value_or(QString()).trimmed();
    if (gender.isEmpty())
        return QStringLiteral("-");
    if (gender.compare(QLatin1String("male"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Male");
    if (gender.compare(QLatin1String("female"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Female");
    return gender;
}

QStringList CompanyWorkerProfileDetailView::summaryChips(const QJsonObject& profile)
{
    QStringList candidates;
    const QString gender = displayGender(profile.value(QStringLiteral("gender")));
    // The "-" placeholder means no gender and is not turned into a pill.
    if (gender != QLatin1String("-"))
        candidates.append(gender);
    candidates.append(rowText(profile, "availability"));
    candidates.append(rowText(profile, "experience_level"));
    // Only the first two employment types are taken; a list of three yields the first two.
    candidates.append(splitDisplayValues(profile.value(QStringLiteral("employment_type"))).mid(0, 2));
    QStringList chips;
    // Blanks are dropped and repeats are compared after trimming and with case kept. For gender
    // "female", availability "Full time", an empty experience level and employment types "Full
    // time" and "Contract", the pills are "Female", "Full time" and "Contract".
    for (const QString& candidate : candidates) {
        const QString chip = candidate.trimmed();
        if (!chip.isEmpty() && !chips.contains(chip))
            chips.append(chip);
    }
    return chips;
}

void CompanyWorkerProfileDetailView::rebuild()
{
    using namespace layout;
    const WorkerProfileDetailStyle& s = workerProfileDetailStyle();
    const QJsonObject& p = m_profile;
    QString name = rowText(p, "full_name");
    // A blank full name is shown as "Profile" in the header and given to the avatar.
    if (name.isEmpty())
        name = QStringLiteral("Profile");
    const QString profession = rowText(p, "profession");
    const std::optional<QJsonObject> folio = portfolio::read(p);
    const std::optional<QString> headline = portfolio::headline(folio);
    const QString place = joinNonEmpty({p.value(QStringLiteral("city")), p.value(QStringLiteral("country"))});
    // The fallback key is read only when the first key is null or missing; a present but empty
    // first value is used as it is.
    const auto list = [&p](const char* key, const char* fallback = nullptr) {
        QJsonValue value = p.value(QLatin1String(key));
        if ((value.isNull() || value.isUndefined()) && fallback)
            value = p.value(QLatin1String(fallback));
        return splitDisplayValues(value);
    };

    // Header card.
    auto* avatar = new ProfileAvatar(s.avatarSize);
    // The avatar receives the shown name, the picture address and the profile's update time.
    avatar->setProfile(name, rowText(p, "avatar_url"), rowText(p, "updated_at"));
    auto* nameText = new AppText(name, s.name);
    nameText->setObjectName(QStringLiteral("workerName"));
    std::vector<Item> identity{nameText};
    if (!profession.isEmpty()) {
        auto* line = new AppText(profession, s.profession);
        line->setObjectName(QStringLiteral("workerProfession"));
        identity.push_back(gap(s.lineGap));
        identity.push_back(line);
    }
    // The headline line appears only when the portfolio holds a text headline, and it is cut to
    // the style's number of lines.
    if (headline) {
        auto* line = new AppText(*headline, s.headline);
        line->setObjectName(QStringLiteral("workerHeadline"));
        line->setMaxLines(s.headlineLines);
        identity.push_back(gap(s.lineGap));
        identity.push_back(line);
    }
    if (!place.isEmpty()) {
        auto* pin = new AppIconView(AppIcon::material(QStringLiteral("place")), s.pinSize);
        pin->setColorFunction([](const QWidget* w) { return AppTheme::mutedIconColorOf(w); });
        auto* line = new AppText(place, s.place);
        line->setObjectName(QStringLiteral("workerPlace"));
        identity.push_back(gap(s.placeGap));
        // The pin icon and the place share a row centred on the cross axis, and the place fills
        // the rest of the width.
        identity.push_back(row({pin, gap(s.pinGap), fill(line)}, {.cross = Qt::AlignVCenter}));
    }
    // The avatar stays at the top of the header while the identity column takes the remaining
    // width.
    std::vector<Item> headerItems{row({aligned(avatar, Qt::AlignTop), gap(s.avatarGap), fill(column(identity))})};
    const QStringList chips = summaryChips(p);
    // With no summary values there is neither a pill row nor the gap above it.
    if (!chips.isEmpty()) {
        auto* pills = wrap(s.pillSpacing, s.pillSpacing, {});
        pills->setObjectName(QStringLiteral("workerSummaryPills"));
        for (const QString& chip : chips)
            pills->layout()->addWidget(new ProfileChip(chip, ProfileChip::Shape::pill));
        headerItems.push_back(gap(s.pillsGap));
        headerItems.push_back(pills);
    }
    // A new button is made on every rebuild, so messageButton() returns the one from the latest
    // rebuild.
    m_message = new AppButton(QStringLiteral("Message"), AppButtonVariant::primary, AppButtonSize::md);
    m_message->setObjectName(QStringLiteral("company-worker-profile-message"));
    m_message->setAppIcon(AppIcon::material(QStringLiteral("chat_bubble_outline")));
    m_message->setExpand(true);
    // The callback may be empty, so a click then does nothing.
    connect(m_message, &AppButton::clicked, this, [this] {
        if (m_onMessage)
            m_onMessage();
    });
    headerItems.push_back(gap(s.messageGap));
    headerItems.push_back(m_message);
    GlassCard* header = card(GlassIntensity::strong, s.headerPadding, column(headerItems));
    header->setObjectName(QStringLiteral("workerHeaderCard"));

    const ProfileChip::Shape pill = ProfileChip::Shape::pill;
    // Blank values show as a dash via textOrDash; the salary goes through salaryLabel, and
    // employment types become pills.
    auto* work = new ProfileSectionCard(
        QStringLiteral("Experience & Work"),
        {new ProfileInfoRow(QStringLiteral("Experience"), textOrDash(p, "experience_level")),
         new ProfileInfoRow(QStringLiteral("Availability"), textOrDash(p, "availability")),
         new ProfileInfoRow(QStringLiteral("Location Preference"), textOrDash(p, "location_pref")),
         new ProfileInfoRow(QStringLiteral("Work Authorization"), textOrDash(p, "work_auth_status")),
         new ProfileInfoRow(QStringLiteral("Expected Salary"), salaryLabel(p.value(QStringLiteral("expected_salary")))),
         new ProfileChipRow(QStringLiteral("Employment"), list("employment_type"), pill)});
    auto* extras = new ProfileSectionCard(
        QStringLiteral("Skills & Extras"),
        {new ProfileInfoRow(QStringLiteral("Email"), textOrDash(p, "email")),
         new ProfileInfoRow(QStringLiteral("Phone"), textOrDash(p, "phone")),
         new ProfileInfoRow(QStringLiteral("Gender"), displayGender(p.value(QStringLiteral("gender")))),
         new ProfileChipRow(QStringLiteral("Skills"), list("skills"), pill),
         new ProfileChipRow(QStringLiteral("Languages"), list("languages"), pill),
         new ProfileChipRow(QStringLiteral("Qualities"), list("qualities", "personal_qualities"), pill),
         new ProfileChipRow(QStringLiteral("Flexibility"), list("flexibility"), pill),
         new ProfileChipRow(QStringLiteral("Driving Licenses"), list("driving_licenses", "driving_license"), pill)});

    // Both the bar and the switcher start at the stored tab, which keeps the tab choice across
    // setData.
    m_tabs = new GlassTabBar({QStringLiteral("Documents"), QStringLiteral("Portfolio")}, m_selectedTab);
    m_switcher
        = new WorkerProfileTabSwitcher(workerDocumentsTab(m_documents),
                                       workerPortfolioTab(portfolio::about(folio), portfolio::links(folio),
                                                          portfolio::workPhotos(folio), portfolio::projects(folio)),
                                       m_selectedTab);
    // A choice on the bar goes through selectTab, which also moves the switcher and records the
    // index.
    connect(m_tabs, &GlassTabBar::selected, this, &CompanyWorkerProfileDetailView::selectTab);

    // The page reads top to bottom as header, work section, extras section, tab bar and tab
    // content, with the style's gaps between them.
    QScrollArea* scroll = scrollColumn({header, gap(s.sectionGap), work, gap(s.sectionGap), extras, gap(s.tabsGap),
                                        m_tabs, gap(s.tabContentGap), m_switcher},
                                       s.padding);
    // The previous scroll area is taken out of the layout and hidden at once, and it is deleted
    // later through the event loop rather than immediately.
    if (m_scroll) {
        m_box->removeWidget(m_scroll);
        m_scroll->hide();
        m_scroll->deleteLater();
    }
    m_scroll = scroll;
    m_box->addWidget(m_scroll);
    m_scroll->show();
}

}  // namespace talvine
