#pragma once

#include <QString>

#include <optional>

namespace talvine::backend {

// An object's address below /object/: the bucket and the object's name, cleaned the way the
// storage client builds it (repeated '/' collapsed). Names are only ever database keys; they are
// refused when they hold "." or ".." segments, start with '/', hold a backslash or control
// characters, or are longer than 1024 characters.
struct ObjectName {
    QString bucket;
    QString name;

    // Parses "<bucket>/<name...>"; nothing when either part is missing or invalid.
    static std::optional<ObjectName> parse(const QString& path);
    static bool isValidName(const QString& name);
    static bool isValidBucket(const QString& bucket);
};

}  // namespace talvine::backend
