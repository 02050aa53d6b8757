// The PostgREST grammar: what the parsers make of select lists, filters, logic trees, order,
// paging and Prefer, and that quoted values written by our client come back exactly, however
// hostile, without adding a condition.

#include "rest/query_grammar.h"
#include "rest/rest_error.h"

#include "supabase/postgrest_condition.h"

#include <QtTest>

using namespace talvine::backend::rest;
using talvine::supabase::PostgrestCondition;

namespace {

// Builds the field's text by appending each JSON step: "->>" for a text step and "->" otherwise,
// then "#" for an array index, then the key. For example "data->0" renders as "data->#0", so an
// index step is never confused with an object key spelled "0".
QString describe(const Field& f)
{
    QString out = f.name;
    for (const JsonStep& s : f.path)
        out += (s.asText ? QStringLiteral("->>") : QStringLiteral("->")) + (s.isIndex ? QStringLiteral("#") : QString())
            + s.key;
    return out;
}

// Renders a parsed select list as one canonical string, so each data row can state its whole
// expected parse tree as a single comparison. Columns put their cast and then their alias after
// the field, and embeds put spread, relation, alias, hint, join and then their children in a fixed
// order.
QString describe(const QList<SelectItem>& items)
{
    QStringList parts;
    for (const SelectItem& i : items) {
        switch (i.kind) {
        case SelectItem::Kind::star:
            parts.append(QStringLiteral("*"));
            break;
        case SelectItem::Kind::column: {
            QString s = describe(i.field);
            if (!i.cast.isEmpty())
                s += QStringLiteral("::") + i.cast;
            if (!i.alias.isEmpty())
                s += QStringLiteral(" as ") + i.alias;
            parts.append(s);
            break;
        }
        case SelectItem::Kind::embed: {
            // A spread embed gets a "..." prefix, so "...companies(name)" renders with the dots in
            // front of the relation.
            QString s = (i.spread ? QStringLiteral("...") : QString()) + i.relation;
            if (!i.alias.isEmpty())
                s += QStringLiteral(" as ") + i.alias;
            if (!i.hint.isEmpty())
                s += QStringLiteral(" !") + i.hint;
            // Only an inner join is printed, so "jobs!left(id)" and "jobs(id)" render the same.
            // Rows about joins can therefore only tell inner apart from everything else.
            if (i.join == JoinType::inner)
                s += QStringLiteral(" inner");
            // Recurses into the children, so nested embeds render nested. An embed with no
            // children renders as "jobs()".
            s += QStringLiteral("(") + describe(i.children) + QStringLiteral(")");
            parts.append(s);
            break;
        }
        }
    }
    return parts.join(QStringLiteral(", "));
}

// Uses the enum's integer value as the index into the table, so the names have to stay in
// FilterOp's declaration order. Otherwise every expected string after a misplaced entry would name
// the wrong operator.
QString opName(FilterOp op)
{
    static const char* names[]
        = {"eq", "neq", "gt", "gte", "lt", "lte", "like", "ilike", "match", "imatch", "is",    "isdistinct", "in",
           "cs", "cd",  "ov", "sl",  "sr", "nxl", "nxr",  "adj",   "fts",   "plfts",  "phfts", "wfts"};
    return QString::fromLatin1(names[static_cast<int>(op)]);
}

// Renders a filter as an optional "not ", the field, the operator, any quantifier or language in
// parentheses, and then the operand. Brackets around the operand make empty and padded values
// visible: "eq." renders as "title eq []".
QString describe(const Filter& f)
{
    QString s = (f.negated ? QStringLiteral("not ") : QString()) + describe(f.field) + QLatin1Char(' ') + opName(f.op);
    if (f.quantifier == Quantifier::any)
        s += QStringLiteral("(any)");
    if (f.quantifier == Quantifier::all)
        s += QStringLiteral("(all)");
    if (!f.language.isEmpty())
        s += QStringLiteral("(") + f.language + QStringLiteral(")");
    // Each list item gets its own brackets with no separator between them, so a comma inside an
    // item stays visible. "Hebdon,John" shows as [Hebdon,John], and an empty list leaves only "id
    // in " with a trailing space.
    if (f.op == FilterOp::in) {
        QStringList quoted;
        for (const QString& v : f.list)
            quoted.append(QLatin1Char('[') + v + QLatin1Char(']'));
        s += QLatin1Char(' ') + quoted.join(QString());
    } else if (f.op == FilterOp::is) {
        // Indexed by the IsValue enum's integer value, so this table follows the same ordering
        // rule as the operator names.
        static const char* values[] = {"null", "not_null", "true", "false", "unknown"};
        s += QLatin1Char(' ') + QString::fromLatin1(values[static_cast<int>(f.isValue)]);
    } else {
        s += QStringLiteral(" [") + f.value + QLatin1Char(']');
    }
    return s;
}

// A leaf renders as its filter. A group renders as "and{...}" or "or{...}" with its children
// joined by "; ", plus a "not " prefix when the group itself is negated.
QString describe(const Condition& c)
{
    if (c.kind == Condition::Kind::filter)
        return describe(c.filter);
    QStringList parts;
    for (const Condition& child : c.children)
        parts.append(describe(child));
    return (c.negated ? QStringLiteral("not ") : QString())
        + (c.kind == Condition::Kind::all ? QStringLiteral("and") : QStringLiteral("or")) + QStringLiteral("{")
        + parts.join(QStringLiteral("; ")) + QStringLiteral("}");
}

// A term on a related table renders as relation(field). The direction is always printed, so a term
// that gives none shows as "asc".
QString describe(const QList<OrderTerm>& terms)
{
    QStringList parts;
    for (const OrderTerm& t : terms) {
        QString s = t.relation.isEmpty() ? describe(t.field)
                                         : t.relation + QLatin1Char('(') + describe(t.field) + QLatin1Char(')');
        s += t.descending ? QStringLiteral(" desc") : QStringLiteral(" asc");
        // nullsFirst is an optional: unset prints nothing, true prints nullsfirst and false prints
        // nullslast. So "a.nullslast" renders as "a asc nullslast".
        if (t.nullsFirst)
            s += *t.nullsFirst ? QStringLiteral(" nullsfirst") : QStringLiteral(" nullslast");
        parts.append(s);
    }
    return parts.join(QStringLiteral(", "));
}

// Texts that must survive quoting exactly and never end a condition early.
QStringList hostileTexts()
{
    // The list covers separators, a closing parenthesis followed by another filter, quotes,
    // backslashes, SQL fragments, a logic keyword, non-ASCII text, padding, braces, the empty
    // string and placeholder-like tokens.
    return {
        QStringLiteral("plain"),
        QStringLiteral("a,b"),
        QStringLiteral("x),id.neq.(1"),
        QStringLiteral("\"quoted\""),
        QStringLiteral("back\\slash\\"),
        QStringLiteral("\\\",title.eq.x"),
        QStringLiteral("dots.and.more.dots"),
        QStringLiteral("*C++, Qt*"),
        QStringLiteral("' OR '1'='1"),
        QStringLiteral("x'); DROP TABLE jobs; --"),
        QStringLiteral("or(id.gt.0)"),
        QStringLiteral("Çalışkan İş Ğüşö 中文 🚀"),
        QStringLiteral("  padded  "),
        QStringLiteral("{a,b}"),
        QStringLiteral(""),
        QStringLiteral(":name ?1 $1"),
    };
}

}  // namespace

// Each slot ending in _data fills a table whose rows Qt Test runs, one by one, through the slot of
// the same name without the suffix, reading the columns with QFETCH.
class TestQueryGrammar : public QObject {
    Q_OBJECT

private slots:
    // Expected strings use describe's form, so an alias written before the colon appears after
    // "as": "name:full_name" becomes "full_name as name".
    void select_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("star") << "*"
                              << "*";
        // An empty select text parses to the same list as "*".
        QTest::newRow("empty means all") << ""
                                         << "*";
        QTest::newRow("columns") << "id,title"
                                 << "id, title";
        QTest::newRow("alias") << "name:full_name"
                               << "full_name as name";
        QTest::newRow("cast") << "id::text"
                              << "id::text";
        QTest::newRow("alias and cast") << "n:id::text"
                                        << "id::text as n";
        QTest::newRow("json path") << "data->a->>b"
                                   << "data->a->>b";
        // A negative index such as -1 is still parsed as an index step, not as a key.
        QTest::newRow("json index") << "data->0,data->-1"
                                    << "data->#0, data->#-1";
        // Quoted names lose their quotes and may hold spaces and commas, including when used as an
        // alias.
        QTest::newRow("quoted name") << "\"my col\",\"a,b\":id"
                                     << "my col, id as a,b";
        QTest::newRow("hyphenated name") << "my-col"
                                         << "my-col";
        QTest::newRow("embed") << "*,jobs(*)"
                               << "*, jobs(*)";
        QTest::newRow("nested embeds") << "*,applications(id,jobs(title))"
                                       << "*, applications(id, jobs(title))";
        QTest::newRow("embed alias") << "employer:companies(name)"
                                     << "companies as employer(name)";
        QTest::newRow("hint") << "addresses!billing(name)"
                              << "addresses !billing(name)";
        QTest::newRow("inner") << "jobs!inner(*)"
                               << "jobs inner(*)";
        // The hint and inner may come in either order; this row and the next both render the hint
        // before "inner".
        QTest::newRow("hint and inner") << "jobs!jobs_company_id_fkey!inner(id)"
                                        << "jobs !jobs_company_id_fkey inner(id)";
        QTest::newRow("inner then hint") << "jobs!inner!company_id(id)"
                                         << "jobs !company_id inner(id)";
        // Left is the default join and renders with no marker.
        QTest::newRow("left") << "jobs!left(id)"
                              << "jobs(id)";
        QTest::newRow("empty embed") << "id,jobs()"
                                     << "id, jobs()";
        QTest::newRow("spread") << "id,...companies(name)"
                                << "id, ...companies(name)";
        QTest::newRow("non-ascii") << "şehir,ünvan:iş"
                                   << "şehir, iş as ünvan";
    }
    // Parses the text, renders the result, and compares it with the row's expected canonical
    // string.
    void select()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(describe(parseSelect(text)), expected);
    }

    // Each row is malformed in one way: an empty item, an unclosed or stray parenthesis, two
    // aliases, a cast with no column or no type, two hints, an unclosed quote, a separator other
    // than a comma, a trailing comma, a star with children, a dangling arrow, a dot, bare
    // parentheses or a stray quote. Each row is named by its own text.
    void selectErrors_data()
    {
        QTest::addColumn<QString>("text");
        for (const char* bad : {"a,,b", "jobs(", "jobs(a", "a)", "a:b:c", "::text", "jobs!x!y(*)", "a::", "\"open",
                                "a;b", "a b", "jobs(*),", "*(a)", "a->", "a.b", "(a)", "a' OR 1=1"})
            QTest::newRow(bad) << QString::fromUtf8(bad);
    }
    // Requires the error to be a RestError with status 400 and code PGRST100. QFAIL runs only when
    // parsing succeeds, and an exception of any other type escapes the catch and fails the test.
    void selectErrors()
    {
        QFETCH(QString, text);
        try {
            parseSelect(text);
            QFAIL("parsed");
        } catch (const RestError& e) {
            QCOMPARE(e.status(), 400);
            QCOMPARE(e.code(), QStringLiteral("PGRST100"));
        }
    }

    // The value is the operator, a dot, then the operand. Everything after the first dot that
    // follows the operator is kept verbatim, so "eq.a.b.c" yields the operand "a.b.c".
    void filter_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("eq") << "status"
                            << "eq.open"
                            << "status eq [open]";
        QTest::newRow("not") << "status"
                             << "not.eq.closed"
                             << "not status eq [closed]";
        QTest::newRow("value with dots") << "title"
                                         << "eq.a.b.c"
                                         << "title eq [a.b.c]";
        QTest::newRow("empty value") << "title"
                                     << "eq."
                                     << "title eq []";
        // In a top-level filter, quotes and parentheses are ordinary characters. This is unlike
        // the same text inside a logic tree, where quotes are removed.
        QTest::newRow("top-level quote is literal") << "title"
                                                    << "eq.\"x\""
                                                    << "title eq [\"x\"]";
        QTest::newRow("top-level parens are literal") << "title"
                                                      << "eq.a),or(b"
                                                      << "title eq [a),or(b]";
        QTest::newRow("like keeps stars") << "name"
                                          << "ilike.*smith*"
                                          << "name ilike [*smith*]";
        // An in operand must be parenthesized, and its items are split at commas outside quotes.
        QTest::newRow("in") << "id"
                            << "in.(1,2,3)"
                            << "id in [1][2][3]";
        // The C++ literal holds Quote:\" inside quotes, and the backslash escape leaves the item
        // as Quote:".
        QTest::newRow("in quoted") << "name"
                                   << "in.(\"Hebdon,John\",\"Quote:\\\"\")"
                                   << "name in [Hebdon,John][Quote:\"]";
        // Empty parentheses give an empty list rather than a list holding one empty item.
        QTest::newRow("in empty") << "id"
                                  << "in.()"
                                  << "id in ";
        QTest::newRow("not in") << "id"
                                << "not.in.(1,2)"
                                << "not id in [1][2]";
        QTest::newRow("is null") << "deleted_at"
                                 << "is.null"
                                 << "deleted_at is null";
        // The is value is matched regardless of case here: "NULL" parses to the same value as
        // "null".
        QTest::newRow("is NULL") << "deleted_at"
                                 << "is.NULL"
                                 << "deleted_at is null";
        QTest::newRow("is not_null") << "a"
                                     << "is.not_null"
                                     << "a is not_null";
        QTest::newRow("is true") << "a"
                                 << "is.true"
                                 << "a is true";
        QTest::newRow("not is null") << "jobs"
                                     << "not.is.null"
                                     << "not jobs is null";
        QTest::newRow("contains") << "tags"
                                  << "cs.{a,b}"
                                  << "tags cs [{a,b}]";
        QTest::newRow("json contains") << "meta"
                                       << "cs.{\"k\":1}"
                                       << "meta cs [{\"k\":1}]";
        // The square brackets of a range operand are kept as part of the raw value; describe's own
        // brackets wrap around them.
        QTest::newRow("range overlap") << "during"
                                       << "ov.[2017-01-01,2017-06-30]"
                                       << "during ov [[2017-01-01,2017-06-30]]";
        // A text-search language goes in parentheses between the operator and the dot. Without
        // one, the language field stays empty and nothing is printed.
        QTest::newRow("text search") << "tsv"
                                     << "wfts(english).the query"
                                     << "tsv wfts(english) [the query]";
        QTest::newRow("text search default") << "tsv"
                                             << "fts.cat&dog"
                                             << "tsv fts [cat&dog]";
        // A quantifier attaches to the operator in parentheses, and its operand is a braced list
        // that is kept raw.
        QTest::newRow("any") << "name"
                             << "like(any).{a*,b*}"
                             << "name like(any) [{a*,b*}]";
        QTest::newRow("all") << "n"
                             << "gt(all).{1,2}"
                             << "n gt(all) [{1,2}]";
        QTest::newRow("json path") << "data->>k"
                                   << "eq.1"
                                   << "data->>k eq [1]";
        QTest::newRow("isdistinct") << "a"
                                    << "isdistinct.x"
                                    << "a isdistinct [x]";
        QTest::newRow("regex") << "a"
                               << "imatch.^ab+$"
                               << "a imatch [^ab+$]";
    }
    // Parses one key/value pair as a filter and compares its rendering with the expected string.
    void filter()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(describe(parseFilter(key, value)), expected);
    }

    // The rows cover an unknown operator, a missing dot or operand, a bad is value, text after an
    // is value, in operands that are unparenthesized, unclosed or followed by text, an unknown
    // quantifier, a quantifier on eq, a repeated not and field names with a space or a quote.
    void filterErrors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("unknown operator") << "a"
                                          << "foo.1";
        QTest::newRow("no operand") << "a"
                                    << "eq";
        QTest::newRow("no operator") << "a"
                                     << "";
        QTest::newRow("bad is") << "a"
                                << "is.maybe";
        QTest::newRow("is with injection") << "a"
                                           << "is.null OR 1=1";
        QTest::newRow("in without list") << "a"
                                         << "in.1,2";
        QTest::newRow("in unclosed") << "a"
                                     << "in.(1,2";
        QTest::newRow("in trailing text") << "a"
                                          << "in.(1,2)x";
        QTest::newRow("bad quantifier") << "a"
                                        << "like(some).x";
        // eq(any) is rejected, while like(any) and gt(all) are accepted in the filter rows, so a
        // quantifier is allowed only on some operators.
        QTest::newRow("quantifier needs a list") << "a"
                                                 << "eq(any).x";
        QTest::newRow("double not") << "a"
                                    << "not.not.eq.1";
        QTest::newRow("bad field") << "a b"
                                   << "eq.1";
        QTest::newRow("field with quote") << "a\""
                                          << "eq.1";
    }
    // Checks only that a RestError is thrown, not its status or code.
    void filterErrors()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QVERIFY_THROWS_EXCEPTION(RestError, parseFilter(key, value));
    }

    // The value is the parenthesized list taken from an or or and parameter, and the group kind
    // comes from the caller. Inside the tree, double-quoted values keep their commas and
    // parentheses and lose their quotes.
    void logicTree_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("or") << "(age.lt.18,age.gt.21)"
                            << "or{age lt [18]; age gt [21]}";
        QTest::newRow("nested and") << "(a.eq.1,and(b.gt.2,c.lt.3))"
                                    << "or{a eq [1]; and{b gt [2]; c lt [3]}}";
        QTest::newRow("negated subtree") << "(a.not.eq.1,not.and(b.eq.2,c.eq.3))"
                                         << "or{not a eq [1]; not and{b eq [2]; c eq [3]}}";
        QTest::newRow("quoted value") << "(title.ilike.\"*C++, Qt*\",city.eq.Berlin)"
                                      << "or{title ilike [*C++, Qt*]; city eq [Berlin]}";
        QTest::newRow("in list inside") << "(id.in.(1,2),name.eq.x)"
                                        << "or{id in [1][2]; name eq [x]}";
        QTest::newRow("array literal") << "(tags.cs.{a,b},x.is.null)"
                                       << "or{tags cs [{a,b}]; x is null}";
        // The quoted value contains "),id.neq.(", yet the tree keeps exactly one child, so the
        // quotes stop it from closing the group or adding a filter.
        QTest::newRow("hostile quoted") << "(title.eq.\"x),id.neq.(\")"
                                        << "or{title eq [x),id.neq.(]}";
        QTest::newRow("empty quoted") << "(title.eq.\"\")"
                                      << "or{title eq []}";
        QTest::newRow("unquoted dots") << "(title.eq.a.b)"
                                       << "or{title eq [a.b]}";
        QTest::newRow("pair query")
            << "(and(sender_id.eq.u1,receiver_id.eq.u2),and(sender_id.eq.u2,receiver_id.eq.u1))"
            << "or{and{sender_id eq [u1]; receiver_id eq [u2]}; and{sender_id eq [u2]; receiver_id eq [u1]}}";
        QTest::newRow("json path field") << "(data->>k.eq.1)"
                                         << "or{data->>k eq [1]}";
        // A field named "and" followed by a dot is read as a filter. Only "and(" starts a
        // subgroup.
        QTest::newRow("field named and") << "(and.eq.1)"
                                         << "or{and eq [1]}";
    }
    // Parses each row as a non-negated any-group, which describe prints as "or{...}".
    void logicTree()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(describe(parseLogicTree(Condition::Kind::any, false, value)), expected);
    }

    // The rows cover missing or extra outer parentheses, an empty group, a trailing comma, text
    // after a closing quote, an unclosed quote, an unknown or missing operator, an unclosed
    // subgroup or in-list, and trailing SQL-like text.
    void logicTreeErrors_data()
    {
        QTest::addColumn<QString>("value");
        for (const char* bad : {"(a.eq.1", "a.eq.1", "()", "(a.eq.1,)", "(a.eq.\"x\"y)", "(a.eq.1))", "(a.eq.\"open)",
                                "(a.foo.1)", "(a)", "(and(a.eq.1)", "(a.eq.1) OR 1=1", "(a.in.(1,2)"})
            QTest::newRow(bad) << QString::fromUtf8(bad);
    }
    void logicTreeErrors()
    {
        QFETCH(QString, value);
        QVERIFY_THROWS_EXCEPTION(RestError, parseLogicTree(Condition::Kind::any, false, value));
    }

    // What our client writes for or-trees and in-lists parses back to exactly the values given.
    void clientQuotingRoundTrip_data()
    {
        // Each row is named by its value in angle brackets, so the empty string still gets the
        // name "<>" and padding stays visible.
        QTest::addColumn<QString>("value");
        for (const QString& v : hostileTexts())
            QTest::newRow(qPrintable(QStringLiteral("<%1>").arg(v))) << v;
    }
    // Writes a tree with the client's encoders: an ilike on title, then an and-group holding an eq
    // on city and a negated eq on id, all carrying the same hostile value. Parsing it back must
    // restore the value exactly, for example "  padded  " with its spaces kept.
    void clientQuotingRoundTrip()
    {
        QFETCH(QString, value);
        // The encoded conditions are joined with a comma inside parentheses to form the list that
        // parseLogicTree expects at the top level.
        const QString tree = QLatin1Char('(') + PostgrestCondition::ilike(QStringLiteral("title"), value).encode()
            + QLatin1Char(',')
            + PostgrestCondition::and_({PostgrestCondition::eq(QStringLiteral("city"), value),
                                        PostgrestCondition::not_(PostgrestCondition::eq(QStringLiteral("id"), value))})
                  .encode()
            + QLatin1Char(')');
        const Condition c = parseLogicTree(Condition::Kind::any, false, tree);
        // Fixed child counts at both levels show that no value, such as "x),id.neq.(1" or
        // "or(id.gt.0)", split a filter or added one.
        QCOMPARE(c.children.size(), 2);
        QCOMPARE(c.children.at(0).filter.field.name, QStringLiteral("title"));
        QCOMPARE(c.children.at(0).filter.value, value);
        QCOMPARE(c.children.at(1).children.size(), 2);
        QCOMPARE(c.children.at(1).children.at(0).filter.value, value);
        QCOMPARE(c.children.at(1).children.at(1).filter.value, value);
        // The not_ wrapper must come back as the negated flag on the second filter of the
        // and-group.
        QVERIFY(c.children.at(1).children.at(1).filter.negated);

        // The three items include the value with an extra trailing comma. The parsed list must
        // match item for item, so commas inside an item never split it.
        const Filter in = parseFilter(
            QStringLiteral("id"),
            QStringLiteral("in.")
                + talvine::supabase::encodeInList({value, value + QLatin1Char(','), QStringLiteral("z")}));
        QCOMPARE(in.list, (QStringList{value, value + QLatin1Char(','), QStringLiteral("z")}));
    }

    // Nesting deep enough to exhaust a recursive parser is refused instead.
    void deepNestingIsRefused()
    {
        // 100000 levels, far more than the moderate case below, so the parse has to be refused
        // with a RestError instead of exhausting the stack.
        const int depth = 100000;
        const QString tree = QStringLiteral("(") + QStringLiteral("and(").repeated(depth) + QStringLiteral("a.eq.1")
            + QStringLiteral(")").repeated(depth) + QStringLiteral(")");
        QVERIFY_THROWS_EXCEPTION(RestError, parseLogicTree(Condition::Kind::any, false, tree));
        const QString select
            = QStringLiteral("a(").repeated(depth) + QStringLiteral("*") + QStringLiteral(")").repeated(depth);
        QVERIFY_THROWS_EXCEPTION(RestError, parseSelect(select));
        // Eight nested embeds must still parse. The outer list holds one item, with the other
        // seven nested inside it.
        const QString moderate
            = QStringLiteral("a(").repeated(8) + QStringLiteral("*") + QStringLiteral(")").repeated(8);
        QCOMPARE(parseSelect(moderate).size(), 1);
    }

    // With no direction a term is ascending. nullsfirst or nullslast may follow a direction or
    // stand alone.
    void order_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "created_at"
                               << "created_at asc";
        QTest::newRow("desc") << "created_at.desc"
                              << "created_at desc";
        QTest::newRow("several") << "created_at.desc,id.desc"
                                 << "created_at desc, id desc";
        QTest::newRow("nulls") << "a.asc.nullsfirst,b.desc.nullslast"
                               << "a asc nullsfirst, b desc nullslast";
        QTest::newRow("nulls alone") << "a.nullslast"
                                     << "a asc nullslast";
        QTest::newRow("related") << "companies(name).desc"
                                 << "companies(name) desc";
        QTest::newRow("json path") << "data->>x.desc"
                                   << "data->>x desc";
    }
    void order()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(describe(parseOrder(text)), expected);
    }

    // The rows cover an unknown direction, two directions, a trailing comma, empty text, a
    // semicolon, an unclosed parenthesis and two nulls options.
    void orderErrors_data()
    {
        QTest::addColumn<QString>("text");
        for (const char* bad : {"a.up", "a.desc.asc", "a,", "", "a.desc;drop", "a(b", "a.nullsfirst.nullslast"})
            QTest::newRow(bad) << QString::fromUtf8(bad);
    }
    void orderErrors()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(RestError, parseOrder(text));
    }

    // Valid rows are checked against text.toLongLong(). The "huge" row has 20 digits, which is
    // past qint64's maximum of 9223372036854775807, so it must be rejected rather than wrap or
    // truncate.
    void counts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("twenty") << "20" << true;
        QTest::newRow("negative") << "-1" << false;
        QTest::newRow("word") << "ten" << false;
        QTest::newRow("sql") << "1; DROP TABLE jobs" << false;
        QTest::newRow("huge") << "99999999999999999999" << false;
        QTest::newRow("empty") << "" << false;
    }
    // The first argument is the parameter name "limit". A valid count must equal the number
    // written, and an invalid one must throw RestError.
    void counts()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        if (valid)
            QCOMPARE(parseCount(QStringLiteral("limit"), text), text.toLongLong());
        else
            QVERIFY_THROWS_EXCEPTION(RestError, parseCount(QStringLiteral("limit"), text));
    }

    // Mixes top-level and embedded parameters in one query. A key whose leading dot-separated
    // pieces name an embed path, such as "jobs.status" or "applications.jobs.id", goes to that
    // path's resource. "not.or" and "and" become groups, and select, columns and on_conflict fill
    // their own optional fields.
    void queryParams()
    {
        const QueryParams p = parseQueryParams({
            {"select", "id,jobs(title)"},
            {"user_id", "eq.u1"},
            {"jobs.status", "eq.open"},
            {"jobs.order", "created_at.desc"},
            {"jobs.limit", "5"},
            {"jobs.offset", "10"},
            {"jobs.or", "(a.eq.1,b.eq.2)"},
            {"not.or", "(c.eq.3,d.eq.4)"},
            {"and", "(e.eq.5,f.eq.6)"},
            {"order", "created_at.desc,id"},
            {"limit", "20"},
            {"offset", "0"},
            {"columns", "\"a\",\"b\""},
            {"on_conflict", "user_id,job_id"},
            {"applications.jobs.id", "gt.3"},
            {"data->>k", "eq.x"},
        });
        QCOMPARE(describe(*p.select), QStringLiteral("id, jobs(title)"));
        const ResourceParams& top = p.top();
        // The top resource gets exactly four conditions, in the order the pairs are listed.
        // select, order, limit, offset, columns and on_conflict add none.
        QCOMPARE(top.conditions.size(), 4);
        QCOMPARE(describe(top.conditions.at(0)), QStringLiteral("user_id eq [u1]"));
        QCOMPARE(describe(top.conditions.at(1)), QStringLiteral("not or{c eq [3]; d eq [4]}"));
        QCOMPARE(describe(top.conditions.at(2)), QStringLiteral("and{e eq [5]; f eq [6]}"));
        QCOMPARE(describe(top.conditions.at(3)), QStringLiteral("data->>k eq [x]"));
        QCOMPARE(describe(top.order), QStringLiteral("created_at desc, id asc"));
        QCOMPARE(top.limit, 20);
        QCOMPARE(top.offset, 0);
        // "jobs.or" becomes an or-group among the jobs conditions, after its plain filter.
        const ResourceParams& jobs = p.resources.value(QStringLiteral("jobs"));
        QCOMPARE(jobs.conditions.size(), 2);
        QCOMPARE(describe(jobs.conditions.at(0)), QStringLiteral("status eq [open]"));
        QCOMPARE(describe(jobs.conditions.at(1)), QStringLiteral("or{a eq [1]; b eq [2]}"));
        QCOMPARE(describe(jobs.order), QStringLiteral("created_at desc"));
        QCOMPARE(jobs.limit, 5);
        QCOMPARE(jobs.offset, 10);
        // The two-piece path "applications.jobs" is its own resource key, holding the id filter.
        QCOMPARE(p.resources.value(QStringLiteral("applications.jobs")).conditions.size(), 1);
        // Quoted column names are stored without their quotes.
        QCOMPARE(*p.columns, (QStringList{"a", "b"}));
        QCOMPARE(*p.onConflict, (QStringList{"user_id", "job_id"}));
    }

    // The predicate marks which keys are function arguments. "other_user_id" is kept as a
    // key/value pair with its raw value "u2" instead of being parsed as a filter, so only id
    // becomes a condition.
    void queryParamsArguments()
    {
        const QueryParams p = parseQueryParams({{"other_user_id", "u2"}, {"id", "eq.3"}, {"limit", "1"}},
                                               [](const QString& k) { return k == QLatin1String("other_user_id"); });
        QCOMPARE(p.arguments.size(), 1);
        QCOMPARE(p.arguments.at(0).second, QStringLiteral("u2"));
        QCOMPARE(p.top().conditions.size(), 1);
        QCOMPARE(p.top().limit, 1);
    }

    // The rows cover an empty or leading path piece, a bad limit, bad columns, and an error raised
    // inside an embedded order, which must surface from parseQueryParams.
    void queryParamErrors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("empty path piece") << "jobs..status"
                                          << "eq.1";
        QTest::newRow("leading dot") << ".status"
                                     << "eq.1";
        QTest::newRow("bad limit") << "limit"
                                   << "x";
        QTest::newRow("bad columns") << "columns"
                                     << "a;b";
        QTest::newRow("bad embedded order") << "jobs.order"
                                            << "a.sideways";
    }
    void queryParamErrors()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        // Each row is parsed as a query holding only its one pair.
        QVERIFY_THROWS_EXCEPTION(RestError, parseQueryParams({{key, value}}));
    }

    // Expected strings give returning ("-" when unset), resolution and count, then " maxN" and "
    // default" when present. applied lists the accepted preferences in the order written; a
    // repeated kind keeps only its first, and unknown ones are dropped.
    void prefer_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("applied");
        QTest::newRow("none") << QByteArray() << "- none none" << QStringList{};
        QTest::newRow("representation") << QByteArray("return=representation") << "representation none none"
                                        << QStringList{"return=representation"};
        QTest::newRow("upsert") << QByteArray("resolution=merge-duplicates, return=representation")
                                << "representation merge none"
                                << QStringList{"resolution=merge-duplicates", "return=representation"};
        QTest::newRow("ignore") << QByteArray("resolution=ignore-duplicates,return=minimal") << "minimal ignore none"
                                << QStringList{"resolution=ignore-duplicates", "return=minimal"};
        QTest::newRow("count") << QByteArray("count=exact") << "- none exact" << QStringList{"count=exact"};
        QTest::newRow("first of a kind wins") << QByteArray("return=minimal,return=representation")
                                              << "minimal none none" << QStringList{"return=minimal"};
        QTest::newRow("unknown ignored") << QByteArray("foo=bar, count=planned") << "- none planned"
                                         << QStringList{"count=planned"};
        // max-affected takes effect only together with handling=strict; alone it is neither
        // applied nor listed.
        QTest::newRow("max-affected needs strict") << QByteArray("max-affected=3") << "- none none" << QStringList{};
        QTest::newRow("max-affected strict") << QByteArray("handling=strict, max-affected=3") << "- none none max3"
                                             << QStringList{"handling=strict", "max-affected=3"};
        QTest::newRow("missing") << QByteArray("missing=default") << "- none none default"
                                 << QStringList{"missing=default"};
    }
    // Builds the compact string from the parsed Preferences. Any returning value other than
    // minimal or representation prints as "headers".
    void prefer()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, expected);
        QFETCH(QStringList, applied);
        const Preferences p = Preferences::parse(header);
        QString got = !p.returning                                ? QStringLiteral("-")
            : *p.returning == Preferences::Return::minimal        ? QStringLiteral("minimal")
            : *p.returning == Preferences::Return::representation ? QStringLiteral("representation")
                                                                  : QStringLiteral("headers");
        got += p.resolution == Preferences::Resolution::none           ? QStringLiteral(" none")
            : p.resolution == Preferences::Resolution::mergeDuplicates ? QStringLiteral(" merge")
                                                                       : QStringLiteral(" ignore");
        got += p.count == Preferences::Count::none ? QStringLiteral(" none")
            : p.count == Preferences::Count::exact ? QStringLiteral(" exact")
                                                   : QStringLiteral(" planned");
        if (p.maxAffected)
            got += QStringLiteral(" max%1").arg(*p.maxAffected);
        if (p.missingDefault)
            got += QStringLiteral(" default");
        QCOMPARE(got, expected);
        QCOMPARE(p.applied, applied);
    }

    // Under handling=strict, an unknown preference raises PGRST122 with status 400, instead of
    // being ignored as in the "unknown ignored" row.
    void preferStrict()
    {
        try {
            Preferences::parse("handling=strict, foo=bar");
            QFAIL("accepted");
        } catch (const RestError& e) {
            QCOMPARE(e.code(), QStringLiteral("PGRST122"));
            QCOMPARE(e.status(), 400);
        }
    }

    // A unit prefix such as "items=" is skipped before the numbers. Text that is not a range, and
    // the suffix form "-5", give no range at all.
    void rangeHeader_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");  // -1: open, -2: not a range
        QTest::newRow("closed") << QByteArray("0-19") << qint64(0) << qint64(19);
        QTest::newRow("open") << QByteArray("10-") << qint64(10) << qint64(-1);
        QTest::newRow("unit prefix") << QByteArray("items=0-9") << qint64(0) << qint64(9);
        QTest::newRow("garbage") << QByteArray("abc") << qint64(0) << qint64(-2);
        QTest::newRow("negative") << QByteArray("-5") << qint64(0) << qint64(-2);
    }
    // Maps an open end to -1 through value_or, so one expected column covers both closed and open
    // ranges.
    void rangeHeader()
    {
        QFETCH(QByteArray, header);
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        const auto r = parseRangeHeader(header);
        if (last == -2) {
            QVERIFY(!r);
            return;
        }
        QVERIFY(r);
        QCOMPARE(r->first, first);
        QCOMPARE(r->last.value_or(-1), last);
    }
};

// Generates a main that runs every private slot without a GUI application. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestQueryGrammar)
#include "tst_query_grammar.moc"
