/*
 * Program entry: builds the QApplication, sets the names the desktop sees, and lets Runner start
 * the app before the event loop runs.
 */
#include "clock/startup_marks.h"
#include "runner.h"
#include "talvine_app_export.h"
#include "talvine_build_settings.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Every library the program links is loaded and initialised by now.
    talvine::startup::mark("libraries loaded");
    QApplication app(argc, argv);
    talvine::startup::mark("QApplication");
    QApplication::setApplicationName(QStringLiteral("talvine"));
    QApplication::setApplicationDisplayName(QStringLiteral("Talvine"));
    QApplication::setApplicationVersion(QString::fromLatin1(talvine::build::kAppVersion));
    QApplication::setDesktopFileName(QString::fromLatin1(talvine::build::kBundleId));

    // No Registration is passed, so Runner registers the generated plugins itself.
    talvine::desktop::Runner runner(app, [](talvine::plugins::EngineHost& host) { talvine::main(host); });
    // False means another instance took over this start, so this process exits 0 without running a
    // loop.
    if (!runner.start(QApplication::arguments()))
        return 0;
    return app.exec();
}
