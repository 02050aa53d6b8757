#include "features/dashboard/presentation/widgets/company/company_talent_applicants_content.h"

#include "core/theme/app_spacing.h"
#include "features/dashboard/presentation/controllers/application_rows.h"
#include "features/dashboard/presentation/controllers/company_talent_controller.h"
#include "features/dashboard/presentation/widgets/company/company_applicant_tile.h"
#include "shared/widgets/app/async_faces.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/loading/app_skeletonizer.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/paint/app_text.h"
#include "state/provider_container.h"

#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace talvine {

namespace {

const QMargins kListPadding(16, 8, 16, 120);

}  // namespace

CompanyTalentApplicantsContent::CompanyTalentApplicantsContent(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container)
{
    using namespace layout;
    setObjectName(QStringLiteral("CompanyTalentApplicantsContent"));
    setAttribute(Qt::WA_TranslucentBackground);

    auto* bones = new QWidget;
    auto* bonesBox = new QVBoxLayout(bones);
    bonesBox->setContentsMargins(kListPadding);
    bonesBox->setSpacing(AppSpacing::md);
    for (int i = 0; i < 6; ++i)
        bonesBox->addWidget(new ApplicantRowSkeleton(true));
    bonesBox->addStretch(1);
    m_message = new AppText(QString(), TextRole::secondary, Qt::AlignCenter);
    m_list = new KeyedTileList;
    m_list->setSpacing(AppSpacing::md);
    m_scroll = scrollColumn({m_list}, kListPadding);

    m_faces = new QStackedLayout(this);
    m_faces->addWidget(new AppSkeletonizer(bones));
    m_faces->addWidget(column({stretch(), m_message, stretch()}, {.padding = QMargins(16, 0, 16, 0)}));
    m_faces->addWidget(m_scroll);

    m_container.listen(companyApplicantsProvider, this, [this](const auto&) { showApplicants(); });
    showApplicants();
}

void CompanyTalentApplicantsContent::showApplicants()
{
    const auto applicants = m_container.read(companyApplicantsProvider);
    if (showSkeletonErrorOrEmpty(applicants, m_face, m_faces, m_message, QStringLiteral("No applicants yet")))
        return;
    const QList<QJsonObject>& rows = *applicants.value();
    m_face = Face::list;
    state::ProviderContainer* container = &m_container;
    m_list->setRows(
        rows, [](const QJsonObject& row) { return textOrEmpty(row.value(QStringLiteral("id"))); },
        [container](const QJsonObject& row) { return new CompanyApplicantTile(*container, row); },
        [](CompanyApplicantTile& tile, const QJsonObject& row) { tile.setRow(row); });
    m_faces->setCurrentIndex(2);
}

}  // namespace talvine
