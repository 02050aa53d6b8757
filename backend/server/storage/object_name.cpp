#include "storage/object_name.h"

#include <QRegularExpression>

namespace talvine::backend {

bool ObjectName::isValidBucket(const QString& bucket)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.-]{1,100}$"));
    return pattern.match(bucket).hasMatch() && bucket != QLatin1String(".") && bucket != QLatin1String("..");
}

bool ObjectName::isValidName(const QString& name)
{
    if (name.isEmpty() || name.size() > 1024 || name.startsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('/')))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('\\'))
            return false;
    }
    for (const QString& segment : name.split(QLatin1Char('/'))) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
    }
    return true;
}

std::optional<ObjectName> ObjectName::parse(const QString& path)
{
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    if (slash <= 0)
        return std::nullopt;
    ObjectName result;
    result.bucket = path.left(slash);
    QString name = path.mid(slash + 1);
    // The client collapses repeated separators and trims them at the ends; so do we, but a name
    // that starts with '/' after the bucket's separator is an absolute path and stays refused.
    if (name.startsWith(QLatin1Char('/')))
        return std::nullopt;
    static const QRegularExpression repeated(QStringLiteral("/{2,}"));
    name.replace(repeated, QStringLiteral("/"));
    while (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    result.name = name;
    if (!isValidBucket(result.bucket) || !isValidName(result.name))
        return std::nullopt;
    return result;
}

}  // namespace talvine::backend
