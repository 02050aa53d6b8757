#include "features/dashboard/presentation/widgets/company/company_worker_profile_detail_view.h"

#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/widgets/company/company_worker_portfolio.h"
#include "features/dashboard/presentation/widgets/company/profile_detail_parts.h"
#include "features/dashboard/presentation/widgets/company/profile_display_values.h"
#include "features/dashboard/presentation/widgets/company/worker_documents_tab.h"
#include "features/dashboard/presentation/widgets/company/worker_portfolio_tab.h"
#include "features/dashboard/presentation/widgets/company/worker_profile_tab_switcher.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/media/profile_avatar.h"
#include "shared/widgets/nav/glass_tab_bar.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace talvine {

namespace {

using namespace profiledisplay;

QString text(const QJsonObject& row, const char* key)
{
    return rowrules::stringOrNull(row.value(QLatin1String(key))).value_or(QString());
}

}  // namespace

CompanyWorkerProfileDetailView::CompanyWorkerProfileDetailView(const QJsonObject& profile,
                                                               const QList<QJsonObject>& documents,
                                                               std::function<void()> onMessage, QWidget* parent)
    : QWidget(parent), m_profile(profile), m_documents(documents), m_onMessage(std::move(onMessage))
{
    setObjectName(QStringLiteral("CompanyWorkerProfileDetailView"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void CompanyWorkerProfileDetailView::setData(const QJsonObject& profile, const QList<QJsonObject>& documents)
{
    m_profile = profile;
    m_documents = documents;
    rebuild();
}

QWidget* CompanyWorkerProfileDetailView::documentsTab() const
{
    return m_switcher ? m_switcher->content(0) : nullptr;
}

QWidget* CompanyWorkerProfileDetailView::portfolioTab() const
{
    return m_switcher ? m_switcher->content(1) : nullptr;
}

void CompanyWorkerProfileDetailView::selectTab(int index)
{
    if (index < 0 || index > 1)
        return;
    m_selectedTab = index;
    m_tabs->setSelectedIndex(index);
    m_switcher->setCurrentIndex(index);
}

QString CompanyWorkerProfileDetailView::displayGender(const QJsonValue& value)
{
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
    if (gender != QLatin1String("-"))
        candidates.append(gender);
    candidates.append(text(profile, "availability"));
    candidates.append(text(profile, "experience_level"));
    candidates.append(splitDisplayValues(profile.value(QStringLiteral("employment_type"))).mid(0, 2));
    QStringList chips;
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
    const QJsonObject& p = m_profile;
    QString name = text(p, "full_name");
    if (name.isEmpty())
        name = QStringLiteral("Profile");
    const QString profession = text(p, "profession");
    const std::optional<QJsonObject> folio = portfolio::read(p);
    const std::optional<QString> headline = portfolio::headline(folio);
    const QString place = joinNonEmpty({p.value(QStringLiteral("city")), p.value(QStringLiteral("country"))});
    const auto list = [&p](const char* key, const char* fallback = nullptr) {
        QJsonValue value = p.value(QLatin1String(key));
        if ((value.isNull() || value.isUndefined()) && fallback)
            value = p.value(QLatin1String(fallback));
        return splitDisplayValues(value);
    };

    // Header card.
    auto* avatar = new ProfileAvatar(72);
    avatar->setProfile(name, text(p, "avatar_url"), text(p, "updated_at"));
    auto* nameText = new AppText(name, kitFont(22, 800), QColor());
    nameText->setObjectName(QStringLiteral("workerName"));
    nameText->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
    std::vector<Item> identity{nameText};
    if (!profession.isEmpty()) {
        auto* line = new AppText(profession, kitFont(14, 600), QColor());
        line->setObjectName(QStringLiteral("workerProfession"));
        line->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
        identity.push_back(gap(4));
        identity.push_back(line);
    }
    if (headline) {
        auto* line = new AppText(*headline, TextRole::secondary);
        line->setObjectName(QStringLiteral("workerHeadline"));
        line->setMaxLines(3);
        identity.push_back(gap(4));
        identity.push_back(line);
    }
    if (!place.isEmpty()) {
        auto* pin = new AppIconView(AppIcon::material(QStringLiteral("place")), 14);
        pin->setColorFunction([](const QWidget* w) { return AppTheme::mutedIconColorOf(w); });
        auto* line = profileSecondaryLine(place, 13);
        line->setObjectName(QStringLiteral("workerPlace"));
        identity.push_back(gap(6));
        identity.push_back(row({pin, gap(4), fill(line)}, {.cross = Qt::AlignVCenter}));
    }
    std::vector<Item> headerItems{row({aligned(avatar, Qt::AlignTop), gap(16), fill(column(identity))})};
    const QStringList chips = summaryChips(p);
    if (!chips.isEmpty()) {
        auto* pills = wrap(8, 8, {});
        pills->setObjectName(QStringLiteral("workerSummaryPills"));
        for (const QString& chip : chips)
            pills->layout()->addWidget(new ProfileChip(chip, ProfileChip::Shape::pill));
        headerItems.push_back(gap(14));
        headerItems.push_back(pills);
    }
    m_message = new AppButton(QStringLiteral("Message"), AppButtonVariant::primary, AppButtonSize::md);
    m_message->setObjectName(QStringLiteral("company-worker-profile-message"));
    m_message->setAppIcon(AppIcon::material(QStringLiteral("chat_bubble_outline")));
    m_message->setExpand(true);
    connect(m_message, &AppButton::clicked, this, [this] {
        if (m_onMessage)
            m_onMessage();
    });
    headerItems.push_back(gap(16));
    headerItems.push_back(m_message);
    GlassCard* header = card(GlassIntensity::strong, QMargins(16, 16, 16, 16), column(headerItems));
    header->setObjectName(QStringLiteral("workerHeaderCard"));

    const ProfileChip::Shape pill = ProfileChip::Shape::pill;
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

    m_tabs = new GlassTabBar({QStringLiteral("Documents"), QStringLiteral("Portfolio")}, m_selectedTab);
    m_switcher
        = new WorkerProfileTabSwitcher(workerDocumentsTab(m_documents),
                                       workerPortfolioTab(portfolio::about(folio), portfolio::links(folio),
                                                          portfolio::workPhotos(folio), portfolio::projects(folio)),
                                       m_selectedTab);
    connect(m_tabs, &GlassTabBar::selected, this, &CompanyWorkerProfileDetailView::selectTab);

    QScrollArea* scroll = scrollColumn({header, gap(12), work, gap(12), extras, gap(16), m_tabs, gap(12), m_switcher},
                                       QMargins(16, 8, 16, 32));
    if (m_scroll) {
        layout()->removeWidget(m_scroll);
        m_scroll->hide();
        m_scroll->deleteLater();
    }
    m_scroll = scroll;
    layout()->addWidget(m_scroll);
    m_scroll->show();
}

}  // namespace talvine
