/*
 * Builds the error view of a detail screen: the message and a primary "Retry" button in one
 * column, held in the vertical middle by a stretch above and below.
 */
#include "features/dashboard/presentation/widgets/company/detail_error_state.h"

#include "features/dashboard/presentation/widgets/company/company_talent_style.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"

namespace talvine {

DetailErrorState::DetailErrorState(QWidget* parent) : QWidget(parent)
{
    using namespace layout;
    const ProfileSectionStyle& s = profileSectionStyle();
    m_message = new AppText(QString(), s.errorText, Qt::AlignHCenter);
    m_retry = new AppButton(QStringLiteral("Retry"), AppButtonVariant::primary, AppButtonSize::md);
    m_retry->setObjectName(QStringLiteral("retryButton"));
    // A click on the button is re-emitted as retryRequested, so owners connect to the view and
    // never to its button.
    connect(m_retry, &AppButton::clicked, this, &DetailErrorState::retryRequested);
    setColumn(this, {stretch(), m_message, gap(s.retryGap), aligned(m_retry, Qt::AlignHCenter), stretch()},
              {.padding = s.errorPadding});
}

void DetailErrorState::setMessage(const QString& message)
{
    m_message->setText(message);
}

}  // namespace talvine
