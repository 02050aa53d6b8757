#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace talvine::backend {

// One part of a multipart/form-data body.
struct MultipartPart {
    QString name;  // the form field name ("" for an unnamed file part)
    std::optional<QString> filename;
    QByteArray contentType;  // the part's own type, empty when not given
    qsizetype offset = 0;  // where the part's bytes start in the body
    qsizetype size = 0;  // how many there are

    // The part's bytes in the body it was parsed from.
    QByteArray dataIn(const QByteArray& body) const { return body.mid(offset, size); }
};

// Splits a multipart/form-data body; contentType is the request's Content-Type with its boundary.
// Answers nothing when the type has no boundary or the body is not well formed. The parts point
// into body (which may be a view of a mapped file) rather than copy it.
std::optional<QList<MultipartPart>> parseMultipart(const QByteArray& contentType, const QByteArray& body);

}  // namespace talvine::backend
