#pragma once

// SQL text with its bound values. Text is only ever appended from the service's own fixed
// words and from quoted identifiers; every value from a request goes through bind().

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace talvine::backend::rest {

// A double-quoted identifier. Names of plain letters, digits and underscores are written as
// "name"; any other character is written as a Unicode escape (U&"a\0020b"), so that no quote,
// colon, question mark or backslash of a name ever appears in the statement's text.
QString quoteIdentifier(const QString& name);

struct SqlFragment {
    QString text;
    QVariantList params;

    SqlFragment& operator<<(const QString& t)
    {
        text += t;
        return *this;
    }
    SqlFragment& operator<<(QLatin1String t)
    {
        text += t;
        return *this;
    }
    SqlFragment& operator<<(const char* t)
    {
        text += QLatin1String(t);
        return *this;
    }
    SqlFragment& operator<<(const SqlFragment& other)
    {
        text += other.text;
        params += other.params;
        return *this;
    }
    // A placeholder for value; cast ("text", "json") is a fixed type name of the service.
    SqlFragment& bind(const QVariant& value, QLatin1String cast = QLatin1String())
    {
        text += QLatin1Char('?');
        if (cast.size() > 0)
            text += QLatin1String("::") + cast;
        params.append(value);
        return *this;
    }
    bool isEmpty() const { return text.isEmpty(); }
};

}  // namespace talvine::backend::rest
