#include "main.h"

#include "core/theme/app_fonts.h"
#include "plugins/engine_host.h"

#include <QWidget>

namespace talvine {

void runApplication(plugins::EngineHost& host)
{
    AppFonts::registerBundledFonts();
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("TalvineRoot"));
    host.setRoot(root);
}

}  // namespace talvine
