#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace talvine::supabase {

// The comparison operators the query builder offers.
enum class FilterOperator { eq, neq, gt, gte, lt, lte, like, ilike, is, in };

// One condition of an or/and tree (PostgrestBuilder::or_). Every value is written quoted and
// escaped, so no text can end the condition or add another one.
class PostgrestCondition {
public:
    static PostgrestCondition eq(const QString& column, const QVariant& value);
    static PostgrestCondition neq(const QString& column, const QVariant& value);
    static PostgrestCondition gt(const QString& column, const QVariant& value);
    static PostgrestCondition gte(const QString& column, const QVariant& value);
    static PostgrestCondition lt(const QString& column, const QVariant& value);
    static PostgrestCondition lte(const QString& column, const QVariant& value);
    static PostgrestCondition like(const QString& column, const QString& pattern);
    static PostgrestCondition ilike(const QString& column, const QString& pattern);
    // value: nothing = null, else true/false.
    static PostgrestCondition is(const QString& column, std::optional<bool> value);
    static PostgrestCondition in(const QString& column, const QVariantList& values);
    static PostgrestCondition compare(const QString& column, FilterOperator op, const QVariant& value);
    static PostgrestCondition not_(const PostgrestCondition& condition);
    static PostgrestCondition and_(const QList<PostgrestCondition>& conditions);
    static PostgrestCondition or_(const QList<PostgrestCondition>& conditions);

    // The condition in the tree syntax: "title.ilike.\"*qt*\"", "and(a.eq.\"1\",b.is.null)".
    QString encode() const { return m_text; }

private:
    explicit PostgrestCondition(QString text) : m_text(std::move(text)) {}
    QString m_text;
};

// The text of a filter value: booleans as true/false, dates in ISO 8601, numbers and strings
// as written, null as null.
QString filterValueText(const QVariant& value);
// value in double quotes with '\' and '"' escaped: safe inside in-lists and or/and trees.
QString quoteFilterValue(const QString& value);
// "(\"a\",\"b\")": an in-list with every element quoted.
QString encodeInList(const QVariantList& values);
QString operatorName(FilterOperator op);
// "null", "true" or "false".
QString isValueText(std::optional<bool> value);
// The text as a like/ilike pattern that matches only itself: backslash, '%' and '_' escaped with a
// backslash. ('*' has no escape: the service always reads it as the wildcard.)
QString escapeLikePattern(const QString& text);

}  // namespace talvine::supabase
