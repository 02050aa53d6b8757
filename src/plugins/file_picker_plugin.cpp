/*
 * Shows a window-modal dialog for one existing file and awaits it without blocking. It returns the
 * file's name and full path, or nothing when the dialog is cancelled or gone.
 */
#include "file_picker_plugin.h"

#include <QApplication>
#include <QCoroSignal>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace talvine::desktop {

void FilePickerPlugin::registerWith(plugins::PluginRegistrar& registrar)
{
    registrar.publish(std::make_unique<FilePickerPlugin>());
}

QCoro::Task<std::optional<plugins::PickedFile>> FilePickerPlugin::pickFile(QString title, QStringList extensions)
{
    QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow(), title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!extensions.isEmpty()) {
        QStringList patterns;
        for (const QString& ext : extensions)
            patterns << QStringLiteral("*.%1").arg(ext.toLower()) << QStringLiteral("*.%1").arg(ext.toUpper());
        dialog->setNameFilter(QStringLiteral("%1 (%2)").arg(extensions.join(QStringLiteral(", ")).toUpper(),
                                                            patterns.join(QLatin1Char(' '))));
    }
    dialog->open();
    // The dialog is window-modal; wait for its answer without blocking the event loop.
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    // The QPointer is checked because the dialog may have been destroyed while waiting.
    if (!dialog || result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        co_return std::nullopt;
    const QString path = dialog->selectedFiles().constFirst();
    co_return plugins::PickedFile{QFileInfo(path).fileName(), path};
}

}  // namespace talvine::desktop
