#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace talvine::backend {

// One part of a multipart/form-data body.
struct MultipartPart {
    QString name;                 // the form field name ("" for an unnamed file part)
    std::optional<QString> filename;
    QByteArray contentType;       // the part's own type, empty when not given
    QByteArray data;
};

// Splits a multipart/form-data body; contentType is the request's Content-Type with its boundary.
// Answers nothing when the type has no boundary or the body is not well formed.
std::optional<QList<MultipartPart>> parseMultipart(const QByteArray& contentType, const QByteArray& body);

}  // namespace talvine::backend
