/*
 * Builds the company's page for one application from companyApplicantDetailProvider, keyed by the
 * application id. The constructor listens to that provider and calls showDetail once at once, so
 * every result, the first included, goes through showDetail. showDetail lets the base class show
 * the skeleton or the error, or else replaces the old content with a new scroll column of four
 * cards: the applicant header, the application, the profile and the documents. Each document
 * becomes an ApplicantDocumentRow, whose View button hands the document to openWorkerDocument.
 * retry invalidates the provider, and the listener then shows the next result.
 */
#include "features/dashboard/presentation/screens/company/company_applicant_detail_screen.h"

#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/controllers/company_applicant_detail_controller.h"
#include "features/dashboard/presentation/widgets/company/company_jobs_style.h"
#include "features/dashboard/presentation/widgets/company/kind_icon_tile.h"
#include "features/dashboard/presentation/widgets/company/profile_detail_parts.h"
#include "features/dashboard/presentation/widgets/company/profile_display_values.h"
#include "features/dashboard/presentation/widgets/company/worker_document_links.h"
#include "shared/models/job_contract.h"
#include "shared/models/row_reader.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/layout/app_divider.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/media/profile_list_card.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "state/provider_container.h"

#include <QLayout>
#include <QScrollArea>

namespace talvine {

namespace {

using namespace profiledisplay;

// One document: the icon tile, the label, "Available" or "Unavailable", and "View".
class ApplicantDocumentRow : public QWidget {
public:
    // A single flag, `openable`, is computed once from openableDocumentUrl and decides the label
    // color, the state text and whether View is enabled. A document without an openable URL still
    // gets a row, drawn in the secondary color with View disabled.
    ApplicantDocumentRow(const ThemedStyle<ApplicantDetailStyle>& style, const QJsonObject& document)
    {
        using namespace layout;
        // Sizes and text roles come from the light variant. Colors that differ by theme are chosen
        // at paint time through style.of(w) and AppTheme in the color functions.
        const ApplicantDetailStyle& s = style.light;
        setObjectName(QStringLiteral("applicantDocumentRow"));
        const bool openable = openableDocumentUrl(document).has_value();
        auto* label = new AppText(documentLabel(document), s.documentLabel);
        label->setColorFunction([openable](const QWidget* w) {
            return openable ? AppTheme::primaryTextColorOf(w) : AppTheme::secondaryTextColorOf(w);
        });
        label->setObjectName(QStringLiteral("documentLabel"));
        auto* state
            = new AppText(openable ? QStringLiteral("Available") : QStringLiteral("Unavailable"), s.documentState);
        state->setObjectName(QStringLiteral("documentState"));
        // The style is captured by reference, so the ThemedStyle passed in must outlive this row.
        state->setColorFunction([&style, openable](const QWidget* w) {
            return openable ? style.of(w).available : AppTheme::secondaryTextColorOf(w);
        });
        auto* view = new AppButton(QStringLiteral("View"), AppButtonVariant::outline, AppButtonSize::sm);
        view->setObjectName(QStringLiteral("documentViewButton"));
        view->setEnabled(openable);
        // The document is captured by value, so a click opens the same document the row was built
        // from, even if the screen's data has changed since.
        QObject::connect(view, &AppButton::clicked, this, [this, document] { openWorkerDocument(this, document); });
        // Icon tile, gap, a text column that takes the remaining width, gap, then the View button,
        // all centred vertically.
        setRow(this,
               {new KindIconTile(AppIcon::material(QStringLiteral("description")), s.documentIconSize,
                                 s.documentIconRadius),
                gap(s.documentGap), fill(column({label, gap(s.documentLineGap), state})), gap(s.documentGap), view},
               {.cross = Qt::AlignVCenter});
    }
};

// Returns a new widget tree on each call. The caller adds it to the data holder's layout, which
// takes ownership.
QWidget* detailContent(const ThemedStyle<ApplicantDetailStyle>& style, const ApplicantDetail& detail)
{
    using namespace layout;
    const ApplicantDetailStyle& s = style.light;
    const QJsonObject& profile = detail.workerProfile;
    // Empty or missing names fall back to "Applicant", and that text is used in both the header's
    // profile and its title.
    QString name = rowText(profile, "full_name");
    if (name.isEmpty())
        name = QStringLiteral("Applicant");
    // The job title comes from the nested "jobs" reply. When it is empty it becomes "-", which
    // shows in the Job row and also drops the "Applied for" subtitle further down.
    QString jobTitle = rowText(readReplyMap(detail.application.value(QStringLiteral("jobs"))), "title");
    if (jobTitle.isEmpty())
        jobTitle = QStringLiteral("-");
    const QString status
        = normalizeApplicationStatusPresentation(detail.application.value(QStringLiteral("status"))).label;
    const QString createdAt = formatTimestamp(rowTextForm(detail.application, "created_at"));

    auto* header = new ProfileListCard(ProfileListCardDensity::regular);
    header->setObjectName(QStringLiteral("applicantHeaderCard"));
    header->setProfile(name, rowText(profile, "avatar_url"), rowText(profile, "updated_at"));
    // The subtitle joins profession, city and country through joinNonEmpty. The third text stays
    // empty when jobTitle is the "-" placeholder, so no "Applied for -" is shown.
    header->setTexts(name,
                     joinNonEmpty({profile.value(QStringLiteral("profession")), profile.value(QStringLiteral("city")),
                                   profile.value(QStringLiteral("country"))}),
                     jobTitle == QLatin1String("-") ? QString() : QStringLiteral("Applied for ") + jobTitle);

    auto* application = new ProfileSectionCard(QStringLiteral("Application"),
                                               {new ProfileInfoRow(QStringLiteral("Job"), jobTitle),
                                                new ProfileInfoRow(QStringLiteral("Status"), status),
                                                new ProfileInfoRow(QStringLiteral("Created At"), createdAt)});
    // Plain fields go through textOrDash. Skills are split into tag chips, and the expected salary
    // is formatted by salaryLabel.
    auto* profileSection = new ProfileSectionCard(
        QStringLiteral("Profile"),
        {new ProfileInfoRow(QStringLiteral("Email"), textOrDash(profile, "email")),
         new ProfileInfoRow(QStringLiteral("Phone"), textOrDash(profile, "phone")),
         new ProfileInfoRow(QStringLiteral("Profession"), textOrDash(profile, "profession")),
         new ProfileChipRow(QStringLiteral("Skills"), splitDisplayValues(profile.value(QStringLiteral("skills"))),
                            ProfileChip::Shape::tag),
         new ProfileInfoRow(QStringLiteral("Experience"), textOrDash(profile, "experience_level")),
         new ProfileInfoRow(QStringLiteral("Salary"), salaryLabel(profile.value(QStringLiteral("expected_salary")))),
         new ProfileInfoRow(QStringLiteral("Availability"), textOrDash(profile, "availability")),
         new ProfileInfoRow(QStringLiteral("Location Preference"), textOrDash(profile, "location_pref")),
         new ProfileInfoRow(QStringLiteral("Work Authorization"), textOrDash(profile, "work_auth_status"))});

    QList<QWidget*> documentRows;
    // With no documents, the placeholder text is the only row in the Documents card.
    if (detail.documents.isEmpty()) {
        auto* none = new AppText(QStringLiteral("No uploaded documents yet"), TextRole::label);
        none->setContentsMargins(s.noDocumentsPadding);
        documentRows.append(none);
    }
    for (const QJsonObject& document : detail.documents) {
        // A divider is added only when a row already exists, so dividers fall between rows. Three
        // documents give row, divider, row, divider, row.
        if (!documentRows.isEmpty())
            documentRows.append(new AppDivider(documentDividerStyle()));
        documentRows.append(new ApplicantDocumentRow(style, document));
    }
    auto* documents = new ProfileSectionCard(QStringLiteral("Documents"), documentRows);
    documents->setObjectName(QStringLiteral("applicantDocuments"));

    // The four cards are separated by sectionGap inside one scrolling column with the style's
    // padding.
    return scrollColumn(
        {header, gap(s.sectionGap), application, gap(s.sectionGap), profileSection, gap(s.sectionGap), documents},
        s.padding);
}

}  // namespace

CompanyApplicantDetailScreen::CompanyApplicantDetailScreen(state::ProviderContainer& container,
                                                           const QString& applicationId, QWidget* parent)
    : CompanyDetailScreen(container, QStringLiteral("Applicant Detail"), new ApplicantDetailScreenSkeleton, parent),
      m_applicationId(applicationId)
{
    setObjectName(QStringLiteral("CompanyApplicantDetailScreen"));
    // Each change of this application's provider re-runs showDetail. The direct call after the
    // listen renders the state that is already there.
    m_container.listen(companyApplicantDetailProvider(m_applicationId), this, [this](const auto&) { showDetail(); });
    showDetail();
}

void CompanyApplicantDetailScreen::showDetail()
{
    const auto detail = m_container.read(companyApplicantDetailProvider(m_applicationId));
    // When the skeleton or the error is shown, the previous content, if any, stays untouched in
    // the now hidden data holder.
    if (showSkeletonOrErrorOf(detail, describeCompanyApplicantDetailError))
        return;
    // A reload that only keeps the shown data changes nothing on screen.
    if (!detail.hasData() && m_content)
        return;
    // The old content is hidden first and deleted later, so it is gone from view at once but is
    // not destroyed during the current event handling.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = detailContent(applicantDetailStyle(), *detail.value());
    dataHolder()->layout()->addWidget(m_content);
    m_content->show();
    // Switches the stacked faces to the data holder that now contains the new content.
    showDataFace();
}

void CompanyApplicantDetailScreen::retry()
{
    // Invalidating the provider makes the listener from the constructor call showDetail with the
    // new load's state.
    m_container.invalidate(companyApplicantDetailProvider(m_applicationId));
}

}  // namespace talvine
