/*
 * The box is returned without a parent; adding it to a layout gives it one.
 */
#include "shared/widgets/auth/auth_alert_box.h"

#include "shared/widgets/feedback/app_alert.h"

#include <QVBoxLayout>

namespace talvine {

QWidget* authAlertBox(AppAlert* alert)
{
    auto* box = new QWidget;
    box->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 16);
    layout->addWidget(alert);
    return box;
}

}  // namespace talvine
