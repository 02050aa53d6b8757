#include "features/dashboard/presentation/screens/company/company_applicant_detail_screen.h"

#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/controllers/company_applicant_detail_controller.h"
#include "features/dashboard/presentation/widgets/company/kind_icon_tile.h"
#include "features/dashboard/presentation/widgets/company/profile_detail_parts.h"
#include "features/dashboard/presentation/widgets/company/profile_display_values.h"
#include "features/dashboard/presentation/widgets/company/worker_document_links.h"
#include "shared/models/job_contract.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/layout/app_divider.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/media/profile_list_card.h"
#include "shared/widgets/paint/app_icon_view.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"
#include "state/provider_container.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace talvine {

namespace {

using namespace profiledisplay;

const QColor kAvailableGreen(0xFF0E9F6E);

QString text(const QJsonObject& row, const char* key)
{
    return rowrules::stringOrNull(row.value(QLatin1String(key))).value_or(QString());
}

// One document: the icon tile, the label, "Available" or "Unavailable", and "View".
class ApplicantDocumentRow : public QWidget {
public:
    explicit ApplicantDocumentRow(const QJsonObject& document)
    {
        using namespace layout;
        setObjectName(QStringLiteral("applicantDocumentRow"));
        const bool openable = openableDocumentUrl(document).has_value();
        auto* label = new AppText(documentLabel(document), kitFont(14, 700), QColor());
        label->setColorFunction([openable](const QWidget* w) {
            return openable ? AppTheme::primaryTextColorOf(w) : AppTheme::secondaryTextColorOf(w);
        });
        label->setObjectName(QStringLiteral("documentLabel"));
        auto* state = new AppText(openable ? QStringLiteral("Available") : QStringLiteral("Unavailable"), kitFont(12),
                                  QColor());
        state->setObjectName(QStringLiteral("documentState"));
        state->setColorFunction(
            [openable](const QWidget* w) { return openable ? kAvailableGreen : AppTheme::secondaryTextColorOf(w); });
        auto* view = new AppButton(QStringLiteral("View"), AppButtonVariant::outline, AppButtonSize::sm);
        view->setObjectName(QStringLiteral("documentViewButton"));
        view->setEnabled(openable);
        QObject::connect(view, &AppButton::clicked, this, [this, document] { openWorkerDocument(this, document); });
        setRow(this,
               {new KindIconTile(AppIcon::material(QStringLiteral("description")), 40, 16), gap(12),
                fill(column({label, gap(4), state})), gap(12), view},
               {.cross = Qt::AlignVCenter});
    }
};

QWidget* detailContent(const ApplicantDetail& detail)
{
    using namespace layout;
    const QJsonObject& profile = detail.workerProfile;
    QString name = text(profile, "full_name");
    if (name.isEmpty())
        name = QStringLiteral("Applicant");
    QString jobTitle = text(readReplyMap(detail.application.value(QStringLiteral("jobs"))), "title");
    if (jobTitle.isEmpty())
        jobTitle = QStringLiteral("-");
    const QString status
        = normalizeApplicationStatusPresentation(detail.application.value(QStringLiteral("status"))).label;
    const QString createdAt = formatTimestamp(
        rowrules::textForm(detail.application.value(QStringLiteral("created_at"))).value_or(QString()));

    auto* header = new ProfileListCard(ProfileListCardDensity::regular);
    header->setObjectName(QStringLiteral("applicantHeaderCard"));
    header->setProfile(name, text(profile, "avatar_url"), text(profile, "updated_at"));
    header->setTexts(name,
                     joinNonEmpty({profile.value(QStringLiteral("profession")), profile.value(QStringLiteral("city")),
                                   profile.value(QStringLiteral("country"))}),
                     jobTitle == QLatin1String("-") ? QString() : QStringLiteral("Applied for ") + jobTitle);

    auto* application = new ProfileSectionCard(QStringLiteral("Application"),
                                               {new ProfileInfoRow(QStringLiteral("Job"), jobTitle),
                                                new ProfileInfoRow(QStringLiteral("Status"), status),
                                                new ProfileInfoRow(QStringLiteral("Created At"), createdAt)});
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
    if (detail.documents.isEmpty()) {
        auto* none = new AppText(QStringLiteral("No uploaded documents yet"), TextRole::label);
        none->setContentsMargins(0, 8, 0, 8);
        documentRows.append(none);
    }
    for (const QJsonObject& document : detail.documents) {
        if (!documentRows.isEmpty())
            documentRows.append(new AppDivider(documentDividerStyle()));
        documentRows.append(new ApplicantDocumentRow(document));
    }
    auto* documents = new ProfileSectionCard(QStringLiteral("Documents"), documentRows);
    documents->setObjectName(QStringLiteral("applicantDocuments"));

    return scrollColumn({header, gap(12), application, gap(12), profileSection, gap(12), documents},
                        QMargins(16, 8, 16, 32));
}

}  // namespace

CompanyApplicantDetailScreen::CompanyApplicantDetailScreen(state::ProviderContainer& container,
                                                           const QString& applicationId, QWidget* parent)
    : CompanyDetailScreen(container, QStringLiteral("Applicant Detail"), new ApplicantDetailScreenSkeleton, parent),
      m_applicationId(applicationId)
{
    setObjectName(QStringLiteral("CompanyApplicantDetailScreen"));
    m_container.listen(companyApplicantDetailProvider(m_applicationId), this, [this](const auto&) { showDetail(); });
    showDetail();
}

void CompanyApplicantDetailScreen::showDetail()
{
    const auto detail = m_container.read(companyApplicantDetailProvider(m_applicationId));
    if (showSkeletonOrErrorOf(detail, describeCompanyApplicantDetailError))
        return;
    // A reload that only keeps the shown data changes nothing on screen.
    if (!detail.hasData() && m_content)
        return;
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = detailContent(*detail.value());
    dataHolder()->layout()->addWidget(m_content);
    m_content->show();
    showDataFace();
}

void CompanyApplicantDetailScreen::retry()
{
    m_container.invalidate(companyApplicantDetailProvider(m_applicationId));
}

}  // namespace talvine
