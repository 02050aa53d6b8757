/*
 * Shows the company's applicants in an AsyncList fed by companyApplicantsProvider. Before data
 * arrives it shows a skeleton of applicant rows, it shows a message on failure or when there are
 * none, and otherwise one CompanyApplicantTile per row. The constructor subscribes to the provider
 * and draws once right away. Each change calls showApplicants again, which hands the list the
 * current value, the row's id as key, a factory for new tiles, and an update that calls setRow on
 * a tile kept from before.
 */
#include "features/dashboard/presentation/widgets/company/company_talent_applicants_content.h"

#include "features/dashboard/presentation/controllers/company_talent_controller.h"
#include "features/dashboard/presentation/widgets/company/company_applicant_tile.h"
#include "features/dashboard/presentation/widgets/company/company_talent_style.h"
#include "shared/models/row_reader.h"
#include "shared/widgets/app/async_list.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/loading/app_skeletonizer.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "state/provider_container.h"

namespace talvine {

namespace {

// Rows of applicant bones inside the page's padding, shimmering over the whole page.
QWidget* applicantSkeleton(const TalentScreenStyle& s)
{
    std::vector<layout::Item> bones;
    // There are skeletonRows bones, then a stretch so the bones stay at the top of the page.
    for (int i = 0; i < s.skeletonRows; ++i)
        bones.emplace_back(new ApplicantRowSkeleton(true));
    bones.push_back(layout::stretch());
    // The skeletonizer wraps the whole column, so the shimmer covers the padded page and not just
    // each bone.
    return new AppSkeletonizer(
        layout::column(bones, {.padding = s.applicantSkeletonPadding, .spacing = s.applicantList.spacing}));
}

}  // namespace

CompanyTalentApplicantsContent::CompanyTalentApplicantsContent(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("CompanyTalentApplicantsContent"));
    setAttribute(Qt::WA_TranslucentBackground);
    const TalentScreenStyle& s = talentScreenStyle();
    m_list = new AsyncList(s.applicantList);
    m_list->setSkeleton(applicantSkeleton(s));
    m_list->setEmptyText(QStringLiteral("No applicants yet"));
    layout::setContent(this, m_list);

    // The direct call after the listener draws the value already present; later changes arrive
    // through the listener.
    m_container.listen(companyApplicantsProvider, this, [this](const auto&) { showApplicants(); });
    showApplicants();
}

CompanyTalentApplicantsContent::Face CompanyTalentApplicantsContent::face() const
{
    return m_list->faceAs(Face::list);
}

AppText* CompanyTalentApplicantsContent::messageText() const
{
    return m_list->messageText();
}

KeyedTileList* CompanyTalentApplicantsContent::list() const
{
    return m_list->rows();
}

QScrollArea* CompanyTalentApplicantsContent::scrollArea() const
{
    return m_list->scrollArea();
}

void CompanyTalentApplicantsContent::showApplicants()
{
    // The factory captures a pointer to the container, not this page.
    state::ProviderContainer* container = &m_container;
    // Rows are matched by id, so a reload with the same ids keeps the existing tiles and only
    // calls setRow on them.
    m_list->setValue(
        m_container.read(companyApplicantsProvider), [](const QJsonObject& row) { return rowTextForm(row, "id"); },
        [container](const QJsonObject& row) { return new CompanyApplicantTile(*container, row); },
        [](CompanyApplicantTile& tile, const QJsonObject& row) { tile.setRow(row); });
}

}  // namespace talvine
