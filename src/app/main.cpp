#include "main.h"

#include "plugins/engine_host.h"

#include <QWidget>

namespace talvine {

void runApplication(plugins::EngineHost& host)
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("TalvineRoot"));
    host.setRoot(root);
}

}  // namespace talvine
