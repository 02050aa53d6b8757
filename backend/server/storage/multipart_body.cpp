/*
 * Splits a multipart/form-data body by scanning for its boundary delimiter, recording each part's
 * field name, file name, type and byte span instead of copying its bytes. headerParameter reads a
 * key=value parameter from a header value; parseMultipart uses it for the boundary and for each
 * part's name and filename. Any break in the expected layout fails the whole parse.
 */
#include "storage/multipart_body.h"

namespace talvine::backend {
namespace {

// The value of a "key=value" parameter in a header value (quoted or not).
std::optional<QByteArray> headerParameter(const QByteArray& value, const QByteArray& key)
{
    qsizetype pos = 0;
    while (pos < value.size()) {
        qsizetype semicolon = value.indexOf(';', pos);
        // A quoted value may hold ';'.
        const qsizetype quote = value.indexOf('"', pos);
        // When a quote opens before the next ';', the separator is sought only after the closing
        // quote, so filename="a;b" stays one item; an unclosed quote ends the search with nothing.
        if (quote >= 0 && (semicolon < 0 || quote < semicolon)) {
            const qsizetype closing = value.indexOf('"', quote + 1);
            if (closing < 0)
                return std::nullopt;
            semicolon = value.indexOf(';', closing);
        }
        const QByteArray item = value.mid(pos, semicolon < 0 ? -1 : semicolon - pos).trimmed();
        const qsizetype equals = item.indexOf('=');
        // Callers pass the key in lowercase, so the match ignores case; an item starting with '='
        // is skipped.
        if (equals > 0 && item.left(equals).trimmed().toLower() == key) {
            QByteArray v = item.mid(equals + 1).trimmed();
            if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) {
                v = v.mid(1, v.size() - 2);
                v.replace("\\\"", "\"");
                v.replace("\\\\", "\\");
            }
            return v;
        }
        if (semicolon < 0)
            break;
        pos = semicolon + 1;
    }
    return std::nullopt;
}

}  // namespace

std::optional<QList<MultipartPart>> parseMultipart(const QByteArray& contentType, const QByteArray& body)
{
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return std::nullopt;
    const auto boundary = headerParameter(contentType, "boundary");
    if (!boundary || boundary->isEmpty() || boundary->size() > 200)
        return std::nullopt;
    const QByteArray delimiter = "--" + *boundary;

    QList<MultipartPart> parts;
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        return std::nullopt;
    pos += delimiter.size();
    while (true) {
        // Right after a delimiter, "--" marks the closing one and anything but CRLF is malformed.
        if (body.mid(pos, 2) == "--")
            return parts;  // closing delimiter
        if (body.mid(pos, 2) != "\r\n")
            return std::nullopt;
        pos += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        if (headersEnd < 0)
            return std::nullopt;
        // The CRLF before the next delimiter belongs to the delimiter, not to this part's data.
        const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd + 4);
        if (next < 0)
            return std::nullopt;

        MultipartPart part;
        bool hasDisposition = false;
        // Lines are split on '\n' and trimmed, which drops each '\r'.
        for (const QByteArray& line : body.mid(pos, headersEnd - pos).split('\n')) {
            const QByteArray header = line.trimmed();
            const qsizetype colon = header.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray key = header.left(colon).trimmed().toLower();
            const QByteArray value = header.mid(colon + 1).trimmed();
            if (key == "content-disposition") {
                hasDisposition = true;
                part.name = QString::fromUtf8(headerParameter(value, "name").value_or(QByteArray()));
                if (const auto filename = headerParameter(value, "filename"))
                    part.filename = QString::fromUtf8(*filename);
            } else if (key == "content-type") {
                part.contentType = value;
            }
        }
        if (!hasDisposition)
            return std::nullopt;
        // Data starts after the blank line: headersEnd 40 gives offset 44, and a next delimiter at
        // 50 gives size 6.
        part.offset = headersEnd + 4;
        part.size = next - part.offset;
        parts.append(std::move(part));
        // Skips CRLF and the delimiter, landing on the "--" or CRLF checked at the loop's top.
        pos = next + 2 + delimiter.size();
    }
}

}  // namespace talvine::backend
