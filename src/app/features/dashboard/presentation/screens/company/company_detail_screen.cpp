/*
 * Frames every company detail page: a nested header above a stacked layout of three faces, held
 * inside a DesktopContentWrapper. The back arrow pops the app router when it can, and Retry on the
 * error face calls the derived page's retry(). showFace keeps m_face and the stacked index in
 * step, and showError sets the message before switching.
 */
#include "features/dashboard/presentation/screens/company/company_detail_screen.h"

#include "core/routes/router_provider.h"
#include "core/theme/app_theme.h"
#include "features/dashboard/presentation/widgets/company/profile_detail_parts.h"
#include "router/router.h"
#include "shared/widgets/layout/desktop_content_wrapper.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/paint/app_text.h"
#include "state/provider_container.h"

#include <QPainter>
#include <QStackedLayout>

namespace talvine {

CompanyDetailScreen::CompanyDetailScreen(state::ProviderContainer& container, const QString& title, QWidget* skeleton,
                                         QWidget* parent)
    : QWidget(parent), m_container(container)
{
    using namespace layout;
    m_header = AppScreenHeader::nested(title, {.centered = true, .back = true});
    // Back does nothing when there is no router or when it has nothing to pop.
    connect(m_header, &AppScreenHeader::backRequested, this, [this] {
        router::Router* router = m_container.read(appRouterProvider);
        if (router && router->canPop())
            router->pop();
    });
    auto* error = new DetailErrorState;
    m_errorText = error->messageText();
    m_retry = error->retryButton();
    // The error widget's text and button are kept only for the accessors; the retry itself arrives
    // through retryRequested.
    connect(error, &DetailErrorState::retryRequested, this, [this] { retry(); });
    m_dataHolder = new QWidget;
    // The data holder gets an empty column layout up front, so derived pages can add their content
    // with dataHolder()->layout()->addWidget.
    setColumn(m_dataHolder, {});

    auto* faces = new QWidget;
    m_faces = new QStackedLayout(faces);
    // The order of insertion fixes the indices that showFace maps to: skeleton 0, error 1, data 2.
    m_faces->addWidget(skeleton);
    m_faces->addWidget(error);
    m_faces->addWidget(m_dataHolder);
    setColumn(this, {m_header, fill(new DesktopContentWrapper(faces))});
}

void CompanyDetailScreen::showDataFace()
{
    showFace(Face::data);
}

void CompanyDetailScreen::showFace(Face face)
{
    m_face = face;
    m_faces->setCurrentIndex(face == Face::skeleton ? 0 : face == Face::error ? 1 : 2);
}

void CompanyDetailScreen::showError(const QString& message)
{
    // The message is set before the switch, so the error face never appears with an earlier text.
    m_errorText->setText(message);
    showFace(Face::error);
}

void CompanyDetailScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole page is filled with the theme's background color on every paint.
    painter.fillRect(rect(), AppTheme::backgroundColorOf(this));
}

}  // namespace talvine
