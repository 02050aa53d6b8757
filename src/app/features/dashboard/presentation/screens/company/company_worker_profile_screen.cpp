#include "features/dashboard/presentation/screens/company/company_worker_profile_screen.h"

#include "core/routes/app_location.h"
#include "core/routes/router_provider.h"
#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/controllers/company_worker_profile_controller.h"
#include "features/dashboard/presentation/widgets/company/company_worker_profile_detail_view.h"
#include "features/dashboard/presentation/widgets/company/profile_detail_parts.h"
#include "router/router.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/app/async_view_state.h"
#include "shared/widgets/layout/desktop_content_wrapper.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/loading/content_skeletons.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/paint/app_text.h"
#include "state/provider_container.h"

#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace talvine {

CompanyWorkerProfileScreen::CompanyWorkerProfileScreen(state::ProviderContainer& container, const QString& workerId,
                                                       QWidget* parent)
    : QWidget(parent), m_container(container), m_workerId(workerId)
{
    setObjectName(QStringLiteral("CompanyWorkerProfileScreen"));
    const DetailScreenFrame frame
        = buildDetailScreenFrame(this, container, QStringLiteral("Profile"), new CompanyWorkerProfileScreenSkeleton);
    m_header = frame.header;
    m_errorText = frame.error->messageText();
    m_retry = frame.error->retryButton();
    m_dataHolder = frame.dataHolder;
    m_faces = frame.faces;
    connect(frame.error, &DetailErrorState::retryRequested, this, &CompanyWorkerProfileScreen::retry);

    m_container.listen(companyWorkerProfileDetailProvider(m_workerId), this, [this](const auto&) { showDetail(); });
    showDetail();
}

void CompanyWorkerProfileScreen::showDetail()
{
    const auto detail = m_container.read(companyWorkerProfileDetailProvider(m_workerId));
    switch (asyncViewStateOf(detail)) {
    case AsyncViewState::skeleton:
        m_face = Face::skeleton;
        m_faces->setCurrentIndex(0);
        return;
    case AsyncViewState::error:
        m_face = Face::error;
        m_errorText->setText(describeCompanyWorkerProfileDetailError(detail.error()));
        m_faces->setCurrentIndex(1);
        return;
    case AsyncViewState::data:
        break;
    }
    m_face = Face::data;
    const WorkerProfileDetail& data = *detail.value();
    m_profile = data.workerProfile;
    if (!m_view) {
        m_view
            = new CompanyWorkerProfileDetailView(data.workerProfile, data.documents, [this] { openChat(m_profile); });
        m_dataHolder->layout()->addWidget(m_view);
        m_view->show();
    } else if (detail.hasData()) {
        m_view->setData(data.workerProfile, data.documents);
    }
    m_faces->setCurrentIndex(2);
}

void CompanyWorkerProfileScreen::retry()
{
    m_container.invalidate(companyWorkerProfileDetailProvider(m_workerId));
}

QString CompanyWorkerProfileScreen::conversationAddress(const QString& workerId, const QJsonObject& profile)
{
    if (workerId.isEmpty())
        return {};
    const auto textOf = [&profile](const char* key) {
        return rowrules::textForm(profile.value(QLatin1String(key))).value_or(QString()).trimmed();
    };
    QString name = textOf("full_name");
    if (name.isEmpty())
        name = QStringLiteral("Chat");
    return conversationLocation(workerId, name, textOf("avatar_url"), textOf("updated_at"));
}

void CompanyWorkerProfileScreen::openChat(const QJsonObject& profile)
{
    const QString address = conversationAddress(m_workerId, profile);
    if (address.isEmpty())
        return;
    if (router::Router* router = m_container.read(appRouterProvider))
        router->push(address);
}

void CompanyWorkerProfileScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::backgroundColorOf(this));
}

}  // namespace talvine
