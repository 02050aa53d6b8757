#pragma once

#include "plugin.h"

#include <QByteArray>
#include <QStringList>
#include <QCoroTask>
#include <optional>

namespace talvine::plugins {

struct PickedFile {
    QString name;  // file name without folders
    QByteArray bytes;
};

// The native single-file open dialog.
class FilePicker : public Plugin {
public:
    static constexpr const char kKey[] = "FilePickerPlugin";
    QString key() const override { return QString::fromLatin1(kKey); }

    // Lets the user choose one file whose extension (without dot, any case) is one of
    // `extensions` (empty: any file). Nothing when the dialog is cancelled. Throws
    // std::runtime_error when the chosen file cannot be read.
    virtual QCoro::Task<std::optional<PickedFile>> pickFile(QString title, QStringList extensions) = 0;
};

}  // namespace talvine::plugins
