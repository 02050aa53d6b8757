/*
 * Declares the desktop file picker, which registers itself with the registrar and picks a single
 * file through a dialog.
 */
#pragma once

#include "plugins/file_picker.h"
#include "plugins/plugin_registry.h"

namespace talvine::desktop {

class FilePickerPlugin final : public plugins::FilePicker {
public:
    static void registerWith(plugins::PluginRegistrar& registrar);
    QCoro::Task<std::optional<plugins::PickedFile>> pickFile(QString title, QStringList extensions) override;
};

}  // namespace talvine::desktop
