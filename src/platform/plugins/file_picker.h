#pragma once

#include "plugin.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

namespace talvine::plugins {

struct PickedFile {
    QString name;  // file name without folders
    QString path;  // where the file is, for the caller to read
};

// The native single-file open dialog.
class FilePicker : public Plugin {
public:
    static constexpr const char kKey[] = "FilePickerPlugin";
    QString key() const override { return QString::fromLatin1(kKey); }

    // Lets the user choose one file whose extension (without dot, any case) is one of
    // `extensions` (empty: any file). Nothing when the dialog is cancelled. The file is not
    // read: the caller decides whether and how.
    virtual QCoro::Task<std::optional<PickedFile>> pickFile(QString title, QStringList extensions) = 0;
};

}  // namespace talvine::plugins
