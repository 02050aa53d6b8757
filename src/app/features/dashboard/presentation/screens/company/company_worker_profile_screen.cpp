/*
 * Shows one worker's profile on a CompanyDetailScreen. It listens to that worker's detail provider
 * and redraws on each change. The detail view is built once, on the first shown result, and later
 * fed new data. Retry invalidates the provider, and the listener then picks up the new result.
 * "Message" builds a conversation address from the latest profile and pushes it on the app router.
 */
#include "features/dashboard/presentation/screens/company/company_worker_profile_screen.h"

#include "core/routes/app_location.h"
#include "core/routes/router_provider.h"
#include "features/dashboard/presentation/controllers/company_worker_profile_controller.h"
#include "features/dashboard/presentation/widgets/company/company_worker_profile_detail_view.h"
#include "router/router.h"
#include "shared/models/row_reader.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "state/provider_container.h"

#include <QLayout>

namespace talvine {

CompanyWorkerProfileScreen::CompanyWorkerProfileScreen(state::ProviderContainer& container, const QString& workerId,
                                                       QWidget* parent)
    : CompanyDetailScreen(container, QStringLiteral("Profile"), new CompanyWorkerProfileScreenSkeleton, parent),
      m_workerId(workerId)
{
    setObjectName(QStringLiteral("CompanyWorkerProfileScreen"));
    // The listener covers every later change. The call after it draws whatever state the provider
    // holds now.
    m_container.listen(companyWorkerProfileDetailProvider(m_workerId), this, [this](const auto&) { showDetail(); });
    showDetail();
}

void CompanyWorkerProfileScreen::showDetail()
{
    const auto detail = m_container.read(companyWorkerProfileDetailProvider(m_workerId));
    // On a true return nothing below runs. Past this point the code reads detail.value() and
    // relies on it being present.
    if (showSkeletonOrErrorOf(detail, describeCompanyWorkerProfileDetailError))
        return;
    const WorkerProfileDetail& data = *detail.value();
    m_profile = data.workerProfile;
    if (!m_view) {
        m_view
            = new CompanyWorkerProfileDetailView(data.workerProfile, data.documents, [this] { openChat(m_profile); });
        dataHolder()->layout()->addWidget(m_view);
        m_view->show();
    } else if (detail.hasData()) {
        m_view->setData(data.workerProfile, data.documents);
    }
    showDataFace();
}

void CompanyWorkerProfileScreen::retry()
{
    m_container.invalidate(companyWorkerProfileDetailProvider(m_workerId));
}

QString CompanyWorkerProfileScreen::conversationAddress(const QString& workerId, const QJsonObject& profile)
{
    // An empty address makes openChat do nothing.
    if (workerId.isEmpty())
        return {};
    const auto textOf = [&profile](const char* key) { return rowTextForm(profile, key).trimmed(); };
    QString name = textOf("full_name");
    // A name that is blank after trimming falls back to "Chat".
    if (name.isEmpty())
        name = QStringLiteral("Chat");
    return conversationLocation(workerId, name, textOf("avatar_url"), textOf("updated_at"));
}

void CompanyWorkerProfileScreen::openChat(const QJsonObject& profile)
{
    const QString address = conversationAddress(m_workerId, profile);
    if (address.isEmpty())
        return;
    // When the provider yields no router, the tap is dropped.
    if (router::Router* router = m_container.read(appRouterProvider))
        router->push(address);
}

}  // namespace talvine
