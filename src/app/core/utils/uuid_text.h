#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace talvine {

// The canonical form (lower-case, 8-4-4-4-12 hexadecimal digits) of a text that is exactly a
// UUID in that layout, in either case; nothing for anything else (braces, blanks, other
// lengths). Ids that go into a request as a UUID are checked with it first.
std::optional<QString> canonicalUuidText(QStringView text);

inline bool isUuidText(QStringView text)
{
    return canonicalUuidText(text).has_value();
}

}  // namespace talvine
