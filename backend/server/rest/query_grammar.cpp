/*
 * Parses the request syntax of the REST service: select lists with embeds, JSON paths and casts,
 * column filters, nested and/or logic trees, order terms, limit and offset counts, column lists,
 * the Prefer header and the Range header. Each parse walks its text with a Cursor. Any syntax
 * error is thrown at once as a RestError 400 with code PGRST100, naming the parameter and a
 * 1-based column. parseQueryParams is the entry point for a whole query string: it splits each key
 * on dots, files the parsed value under the resource path in front of the last piece, and uses the
 * empty path for the top level.
 */
#include "rest/query_grammar.h"

#include "rest/rest_error.h"

#include <QRegularExpression>

namespace talvine::backend::rest {

namespace {

// The column is pos + 1, so a failure at 0-based position 4 is reported as column 5.
[[noreturn]] void failParse(const QString& what, const QString& text, qsizetype pos, const QString& details)
{
    throw RestError(400, QStringLiteral("PGRST100"),
                    QStringLiteral("\"failed to parse %1 (%2)\" (line 1, column %3)").arg(what, text).arg(pos + 1),
                    details);
}

// A cursor over one parameter's text; errors name the parameter and the column.
class Cursor {
public:
    // Only a reference to text is kept, so the string must outlive the cursor. Every caller here
    // passes a string that lives longer than the cursor.
    Cursor(QString what, const QString& text) : m_what(std::move(what)), m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    // Past the end this gives a null QChar. That is why callers pair peek() with atEnd() before
    // trusting a match.
    QChar peek(qsizetype ahead = 0) const
    {
        const qsizetype i = m_pos + ahead;
        return i < m_text.size() ? m_text.at(i) : QChar();
    }
    // Matches s at the current position without consuming anything.
    bool lookingAt(QLatin1String s) const { return QStringView(m_text).mid(m_pos).startsWith(s); }
    bool accept(QChar c)
    {
        // The atEnd test stops a null QChar argument from matching the null that peek() returns
        // past the end.
        if (peek() != c || atEnd())
            return false;
        ++m_pos;
        return true;
    }
    bool accept(QLatin1String s)
    {
        if (!lookingAt(s))
            return false;
        m_pos += s.size();
        return true;
    }
    void expect(QChar c, const QString& expecting)
    {
        if (!accept(c))
            fail(expecting);
    }
    // Has no bounds check, so every caller tests atEnd() or peek() first.
    QChar take() { return m_text.at(m_pos++); }
    qsizetype pos() const { return m_pos; }
    QString rest() const { return m_text.mid(m_pos); }
    void skipToEnd() { m_pos = m_text.size(); }
    const QString& text() const { return m_text; }

    // For text "a.b" failing at position 1, details read 'unexpected "." expecting ...'. At the
    // end they read "unexpected end of input expecting ...".
    [[noreturn]] void fail(const QString& expecting) const
    {
        const QString unexpected
            = atEnd() ? QStringLiteral("unexpected end of input") : QStringLiteral("unexpected \"%1\"").arg(peek());
        failParse(m_what, m_text, m_pos, unexpected + QStringLiteral(" expecting ") + expecting);
    }

private:
    QString m_what;
    const QString& m_text;
    qsizetype m_pos = 0;

public:
    // Nesting of embeds and logic trees is bounded, so that no text can exhaust the stack.
    class Nested {
    public:
        // Each embed or logic tree entered raises the depth by one. Entering a 33rd nested level
        // fails the parse, and the guard's destructor lowers the depth again on the way out.
        explicit Nested(Cursor& c) : m_c(c)
        {
            if (++m_c.m_depth > kMaxDepth)
                m_c.fail(QStringLiteral("at most %1 levels of nesting").arg(kMaxDepth));
        }
        ~Nested() { --m_c.m_depth; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;

    private:
        Cursor& m_c;
    };
    static constexpr int kMaxDepth = 32;

private:
    int m_depth = 0;
};

// Letters, digits, '_', '$' and '-' count as name characters, but '-' does not when it starts
// "->". So "my-col" is one name, while "data->key" stops after "data".
bool isNameChar(const Cursor& c)
{
    const QChar ch = c.peek();
    if (c.atEnd())
        return false;
    if (ch.isLetterOrNumber() || ch == u'_' || ch == u'$')
        return true;
    // "my-column" is a name; "data->key" is a JSON path.
    return ch == u'-' && c.peek(1) != u'>';
}

// "...": a backslash escapes the next character.
QString readQuoted(Cursor& c)
{
    // A backslash takes the next character literally, so the text "a\"b" in quotes yields a"b. A
    // missing closing quote or a trailing backslash fails.
    c.expect(u'"', QStringLiteral("\""));
    QString out;
    for (;;) {
        if (c.atEnd())
            c.fail(QStringLiteral("closing quote"));
        QChar ch = c.take();
        if (ch == u'"')
            return out;
        if (ch == u'\\') {
            if (c.atEnd())
                c.fail(QStringLiteral("escaped character"));
            ch = c.take();
        }
        out.append(ch);
    }
}

QString readName(Cursor& c, const QString& expecting)
{
    // A quoted name may hold any character, so it can name columns with dots, commas or spaces.
    if (c.peek() == u'"' && !c.atEnd())
        return readQuoted(c);
    QString out;
    while (isNameChar(c))
        out.append(c.take());
    if (out.isEmpty())
        c.fail(expecting);
    return out;
}

QList<JsonStep> readJsonPath(Cursor& c)
{
    QList<JsonStep> path;
    // "->" steps return JSON and "->>" steps return text. For "data->items->0->>name" the path is
    // items (key), 0 (index) and name (key, as text).
    while (c.lookingAt(QLatin1String("->"))) {
        JsonStep step;
        // The longer "->>" is tried first, because "->" is also its prefix.
        step.asText = c.accept(QLatin1String("->>"));
        if (!step.asText)
            c.accept(QLatin1String("->"));
        if (c.peek() == u'"' && !c.atEnd()) {
            step.key = readQuoted(c);
        } else {
            // An index: "-1", "0"; otherwise a key.
            QString key;
            // A leading minus followed by a digit begins an index such as "-1".
            if (c.peek() == u'-' && c.peek(1).isDigit())
                key.append(c.take());
            while (isNameChar(c))
                key.append(c.take());
            if (key.isEmpty())
                c.fail(QStringLiteral("JSON key"));
            static const QRegularExpression index(QStringLiteral("^-?[0-9]+$"));
            // A key counts as an index only if all of it is an optionally negative integer: "-1"
            // and "0" are indexes, "1a" is a key.
            step.isIndex = index.match(key).hasMatch();
            step.key = key;
        }
        path.append(step);
    }
    return path;
}

Field readField(Cursor& c)
{
    Field f;
    f.name = readName(c, QStringLiteral("field name"));
    f.path = readJsonPath(c);
    return f;
}

QList<SelectItem> readSelectItems(Cursor& c, bool nested);

SelectItem readEmbed(Cursor& c, QString relation)
{
    SelectItem item;
    item.kind = SelectItem::Kind::embed;
    item.relation = std::move(relation);
    // In "author!fk_author!inner(name)", "inner" or "left" sets the join type. The first other
    // word becomes the hint, and a second other word fails.
    while (c.accept(u'!')) {
        const QString word = readName(c, QStringLiteral("embed hint"));
        if (word == QLatin1String("inner"))
            item.join = JoinType::inner;
        else if (word == QLatin1String("left"))
            item.join = JoinType::left;
        else if (item.hint.isEmpty())
            item.hint = word;
        else
            c.fail(QStringLiteral("\"inner\" or \"left\""));
    }
    c.expect(u'(', QStringLiteral("\"(\""));
    // "rel()" is accepted and gives an embed with no children.
    if (!c.accept(u')')) {
        const Cursor::Nested nested(c);
        item.children = readSelectItems(c, true);
        c.expect(u')', QStringLiteral("\",\" or \")\""));
    }
    return item;
}

SelectItem readSelectItem(Cursor& c)
{
    // Alternatives are tried in this order: "*", then a "..." spread embed, then a possibly
    // aliased name that is either an embed or a column.
    if (c.accept(u'*')) {
        SelectItem star;
        star.kind = SelectItem::Kind::star;
        return star;
    }
    if (c.accept(QLatin1String("..."))) {
        SelectItem item = readEmbed(c, readName(c, QStringLiteral("embedded resource")));
        item.spread = true;
        return item;
    }
    QString alias;
    QString name = readName(c, QStringLiteral("field name, \"*\" or embedded resource"));
    // A single ':' introduces an alias, while '::' is left for the cast. For "total:amount::text"
    // the alias is total, the column is amount and the cast is text.
    if (c.peek() == u':' && c.peek(1) != u':') {
        c.take();
        alias = name;
        name = readName(c, QStringLiteral("field name or embedded resource"));
    }
    // A name followed by '!' or '(' is an embed; anything else is a column.
    if (c.peek() == u'!' || c.peek() == u'(') {
        SelectItem item = readEmbed(c, name);
        item.alias = alias;
        return item;
    }
    SelectItem item;
    item.kind = SelectItem::Kind::column;
    item.alias = alias;
    item.field.name = name;
    item.field.path = readJsonPath(c);
    if (c.accept(QLatin1String("::"))) {
        QString type;
        // The type name stops at the first character that is not a letter, digit or '_'. Whatever
        // follows must then be ',', ')' or the end of input.
        while (!c.atEnd() && (c.peek().isLetterOrNumber() || c.peek() == u'_'))
            type.append(c.take());
        if (type.isEmpty())
            c.fail(QStringLiteral("type name"));
        item.cast = type;
    }
    return item;
}

QList<SelectItem> readSelectItems(Cursor& c, bool nested)
{
    QList<SelectItem> items;
    for (;;) {
        items.append(readSelectItem(c));
        if (c.accept(u','))
            continue;
        // At the top level a list ends only at end of input. Inside an embed it ends before ')',
        // which the caller consumes. A trailing comma makes the next readSelectItem fail.
        if (c.atEnd() || (nested && c.peek() == u')'))
            return items;
        c.fail(nested ? QStringLiteral("\",\" or \")\"") : QStringLiteral("\",\" or end of input"));
    }
}

struct OpInfo {
    const char* name;
    FilterOp op;
};
// Searched linearly by exact name in readOperator.
constexpr OpInfo kOps[] = {
    {"eq", FilterOp::eq},         {"neq", FilterOp::neq},     {"gt", FilterOp::gt},
    {"gte", FilterOp::gte},       {"lt", FilterOp::lt},       {"lte", FilterOp::lte},
    {"like", FilterOp::like},     {"ilike", FilterOp::ilike}, {"match", FilterOp::match},
    {"imatch", FilterOp::imatch}, {"is", FilterOp::is},       {"isdistinct", FilterOp::isdistinct},
    {"in", FilterOp::in},         {"cs", FilterOp::cs},       {"cd", FilterOp::cd},
    {"ov", FilterOp::ov},         {"sl", FilterOp::sl},       {"sr", FilterOp::sr},
    {"nxl", FilterOp::nxl},       {"nxr", FilterOp::nxr},     {"adj", FilterOp::adj},
    {"fts", FilterOp::fts},       {"plfts", FilterOp::plfts}, {"phfts", FilterOp::phfts},
    {"wfts", FilterOp::wfts},
};

bool isTextSearch(FilterOp op)
{
    return op == FilterOp::fts || op == FilterOp::plfts || op == FilterOp::phfts || op == FilterOp::wfts;
}

// Only these comparison operators accept an (any) or (all) modifier.
bool takesQuantifier(FilterOp op)
{
    switch (op) {
    case FilterOp::eq:
    case FilterOp::neq:
    case FilterOp::gt:
    case FilterOp::gte:
    case FilterOp::lt:
    case FilterOp::lte:
    case FilterOp::like:
    case FilterOp::ilike:
    case FilterOp::match:
    case FilterOp::imatch:
        return true;
    default:
        return false;
    }
}

// "[not.]op[(modifier)]." up to the operand; the operand is read by the caller.
void readOperator(Cursor& c, Filter& f)
{
    auto readWord = [&] {
        QString w;
        while (!c.atEnd() && c.peek().isLetter())
            w.append(c.take());
        return w;
    };
    // For "not.eq(any).{1,2}" this sets negated, op eq and quantifier any, then consumes the '.'
    // and leaves "{1,2}" for finishOperand. The operator word stops at the first non-letter.
    QString word = readWord();
    // "not" counts as negation only when a '.' follows. A bare "not" falls through to the
    // unknown-operator failure.
    if (word == QLatin1String("not") && c.peek() == u'.') {
        c.take();
        f.negated = true;
        word = readWord();
    }
    bool known = false;
    for (const OpInfo& info : kOps)
        if (word == QLatin1String(info.name)) {
            f.op = info.op;
            known = true;
            break;
        }
    if (!known)
        c.fail(QStringLiteral("operator (eq, gt, ...)"));
    if (c.accept(u'(')) {
        QString modifier;
        while (!c.atEnd() && c.peek() != u')')
            modifier.append(c.take());
        c.expect(u')', QStringLiteral("\")\""));
        // A text search takes any non-empty modifier as its language, as in "fts(english)". A
        // comparison takes only "any" or "all". Anything else fails, including an empty "eq()".
        if (isTextSearch(f.op) && !modifier.isEmpty())
            f.language = modifier;
        else if (takesQuantifier(f.op) && modifier == QLatin1String("any"))
            f.quantifier = Quantifier::any;
        else if (takesQuantifier(f.op) && modifier == QLatin1String("all"))
            f.quantifier = Quantifier::all;
        else
            c.fail(isTextSearch(f.op) ? QStringLiteral("text search configuration")
                                      : QStringLiteral("\"any\" or \"all\""));
    }
    c.expect(u'.', QStringLiteral("\".\""));
}

// An element of an in-list or an operand inside a logic tree: quoted, or up to ',' or ')'.
QString readListValue(Cursor& c)
{
    // Quoting keeps commas and parentheses inside one value, so "a,b" in quotes is a single
    // element.
    if (c.peek() == u'"' && !c.atEnd())
        return readQuoted(c);
    QString out;
    while (!c.atEnd() && c.peek() != u',' && c.peek() != u')')
        out.append(c.take());
    return out;
}

QStringList readInList(Cursor& c)
{
    // "(1,2,3)" gives three items and "()" gives none. "(a,)" gives "a" and an empty string,
    // because readListValue stops at once on ')'.
    c.expect(u'(', QStringLiteral("\"(\""));
    QStringList items;
    if (c.accept(u')'))
        return items;
    for (;;) {
        items.append(readListValue(c));
        if (c.accept(u','))
            continue;
        c.expect(u')', QStringLiteral("\",\" or \")\""));
        return items;
    }
}

void finishOperand(Filter& f, Cursor& c, bool inTree)
{
    switch (f.op) {
    case FilterOp::in:
        f.list = readInList(c);
        break;
    case FilterOp::is: {
        // Matching is case-insensitive, so "NULL" is accepted. Outside a tree the rest of the text
        // is the word, so "null.x" fails.
        const QString word = (inTree ? readListValue(c) : c.rest()).toLower();
        if (!inTree)
            c.skipToEnd();
        if (word == QLatin1String("null"))
            f.isValue = IsValue::null;
        else if (word == QLatin1String("not_null"))
            f.isValue = IsValue::notNull;
        else if (word == QLatin1String("true"))
            f.isValue = IsValue::isTrue;
        else if (word == QLatin1String("false"))
            f.isValue = IsValue::isFalse;
        else if (word == QLatin1String("unknown"))
            f.isValue = IsValue::unknown;
        else
            failParse(QStringLiteral("filter (is)"), c.text(), c.pos(),
                      QStringLiteral("expecting null, not_null, true, false or unknown"));
        break;
    }
    default:
        // As a top-level filter the operand is the whole rest of the text, commas and parentheses
        // included. Inside a logic tree the operand must stop at ',' or ')'.
        if (!inTree) {
            f.value = c.rest();
            c.skipToEnd();
        } else if (c.peek() == u'{' && !c.atEnd()) {
            // An unquoted array literal keeps its commas.
            QString out;
            bool quoted = false;
            // The scan copies up to the first '}' outside double quotes, and inside quotes a
            // backslash copies the next character unexamined. So "{a,b}" stays whole, and a quoted
            // "x}" element does not end it.
            while (!c.atEnd()) {
                const QChar ch = c.take();
                out.append(ch);
                if (ch == u'\\' && quoted && !c.atEnd())
                    out.append(c.take());
                else if (ch == u'"')
                    quoted = !quoted;
                else if (ch == u'}' && !quoted)
                    break;
            }
            if (!out.endsWith(u'}'))
                c.fail(QStringLiteral("\"}\""));
            f.value = out;
        } else {
            f.value = readListValue(c);
        }
        break;
    }
    // A quantifier needs a braced list: "eq(any).{1,2}" parses, "eq(any).1" fails. in and is never
    // take a quantifier, so their empty value is never tested here.
    if (f.quantifier != Quantifier::none && !(f.value.startsWith(u'{') && f.value.endsWith(u'}')))
        failParse(QStringLiteral("filter"), c.text(), c.pos(), QStringLiteral("expecting a list {a,b} after any/all"));
}

QList<Condition> readConditions(Cursor& c);

Condition readCondition(Cursor& c)
{
    bool negated = false;
    // Trees are recognised only with the opening parenthesis. A column named "and" or "or" can
    // therefore still be filtered, as in "and.eq.1".
    if (c.lookingAt(QLatin1String("not.and(")) || c.lookingAt(QLatin1String("not.or("))) {
        c.accept(QLatin1String("not."));
        negated = true;
    }
    if (c.lookingAt(QLatin1String("and(")) || c.lookingAt(QLatin1String("or("))) {
        Condition tree;
        // accept("and") consumes the word when it is there; otherwise the text must start with
        // "or", which is consumed next.
        tree.kind = c.accept(QLatin1String("and")) ? Condition::Kind::all : Condition::Kind::any;
        if (tree.kind == Condition::Kind::any)
            c.accept(QLatin1String("or"));
        tree.negated = negated;
        c.expect(u'(', QStringLiteral("\"(\""));
        const Cursor::Nested nested(c);
        tree.children = readConditions(c);
        c.expect(u')', QStringLiteral("\",\" or \")\""));
        return tree;
    }
    // A leaf has the form field.operator.operand, as in "b.gt.2" within
    // "or(a.eq.1,and(b.gt.2,c.is.null))".
    Condition leaf;
    leaf.filter.field = readField(c);
    c.expect(u'.', QStringLiteral("\".\""));
    readOperator(c, leaf.filter);
    finishOperand(leaf.filter, c, true);
    return leaf;
}

QList<Condition> readConditions(Cursor& c)
{
    QList<Condition> out;
    // Reads at least one condition and stops at the first character that is not a comma. The
    // caller then requires ')'.
    for (;;) {
        out.append(readCondition(c));
        if (!c.accept(u','))
            return out;
    }
}

}  // namespace

QString Field::outputName() const
{
    // The output name is the last key of the path that is not an index: "data->items->0" gives
    // "items", and "data->0" falls back to "data".
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (!path.at(i).isIndex)
            return path.at(i).key;
    return name;
}

QString SelectItem::outputName() const
{
    // An alias always wins. Otherwise an embed is named by its relation and a column by its field.
    if (!alias.isEmpty())
        return alias;
    return kind == Kind::embed ? relation : field.outputName();
}

QList<SelectItem> parseSelect(const QString& text)
{
    Cursor c(QStringLiteral("select parameter"), text);
    // An empty select parameter means every column, the same as "*".
    if (c.atEnd()) {
        SelectItem star;
        star.kind = SelectItem::Kind::star;
        return {star};
    }
    QList<SelectItem> items = readSelectItems(c, false);
    if (!c.atEnd())
        c.fail(QStringLiteral("end of input"));
    return items;
}

Field parseField(const QString& text)
{
    Cursor c(QStringLiteral("field"), text);
    Field f = readField(c);
    if (!c.atEnd())
        c.fail(QStringLiteral("end of input"));
    return f;
}

Filter parseFilter(const QString& field, const QString& value)
{
    Filter f;
    f.field = parseField(field);
    // The error name is the operator part of value, so "eq.5" reports as "filter (eq)".
    Cursor c(QStringLiteral("filter (%1)").arg(value.section(u'.', 0, 0)), value);
    readOperator(c, f);
    finishOperand(f, c, false);
    if (!c.atEnd())
        c.fail(QStringLiteral("end of input"));
    return f;
}

Condition parseLogicTree(Condition::Kind kind, bool negated, const QString& value)
{
    // The outermost parentheses are not counted by a Nested guard; only trees inside them are.
    // Errors name the whole value, as in "logic tree ((a.eq.1,b.eq.2))".
    Cursor c(QStringLiteral("logic tree (%1)").arg(value), value);
    Condition tree;
    tree.kind = kind;
    tree.negated = negated;
    c.expect(u'(', QStringLiteral("\"(\""));
    tree.children = readConditions(c);
    c.expect(u')', QStringLiteral("\",\" or \")\""));
    if (!c.atEnd())
        c.fail(QStringLiteral("end of input"));
    return tree;
}

QList<OrderTerm> parseOrder(const QString& text)
{
    Cursor c(QStringLiteral("order"), text);
    QList<OrderTerm> terms;
    for (;;) {
        OrderTerm term;
        term.field = readField(c);
        // "author(name)" orders by a column of an embedded relation. This form is tried only when
        // the first field has no JSON path.
        if (term.field.path.isEmpty() && c.accept(u'(')) {
            term.relation = term.field.name;
            term.field = readField(c);
            c.expect(u')', QStringLiteral("\")\""));
        }
        bool directionSeen = false;
        bool nullsSeen = false;
        // "asc" is accepted without changing the default direction. A nulls keyword also marks the
        // direction as seen, so "name.desc.nullslast" parses but "name.nullsfirst.desc" fails.
        while (c.accept(u'.')) {
            if (!directionSeen && c.accept(QLatin1String("asc"))) {
                directionSeen = true;
            } else if (!directionSeen && c.accept(QLatin1String("desc"))) {
                term.descending = true;
                directionSeen = true;
            } else if (!nullsSeen && c.accept(QLatin1String("nullsfirst"))) {
                term.nullsFirst = true;
                nullsSeen = directionSeen = true;
            } else if (!nullsSeen && c.accept(QLatin1String("nullslast"))) {
                term.nullsFirst = false;
                nullsSeen = directionSeen = true;
            } else {
                c.fail(QStringLiteral("asc, desc, nullsfirst or nullslast"));
            }
        }
        terms.append(term);
        if (c.atEnd())
            return terms;
        c.expect(u',', QStringLiteral("\",\", \".\" or end of input"));
    }
}

qint64 parseCount(const QString& name, const QString& value)
{
    // At most 15 digits keeps the value far below the qint64 limit, so toLongLong cannot overflow.
    // "-1", "" and "1e3" are rejected.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
    if (!digits.match(value).hasMatch())
        failParse(QStringLiteral("%1 parameter").arg(name), value, 0,
                  QStringLiteral("expecting a non-negative integer"));
    return value.toLongLong();
}

QStringList parseColumnList(const QString& name, const QString& text)
{
    Cursor c(QStringLiteral("%1 parameter").arg(name), text);
    QStringList out;
    for (;;) {
        // Needs at least one name, so empty text fails, and so does a trailing comma.
        out.append(readName(c, QStringLiteral("column name")));
        if (c.atEnd())
            return out;
        c.expect(u',', QStringLiteral("\",\" or end of input"));
    }
}

const ResourceParams& QueryParams::top() const
{
    // The empty resource path holds the top-level parameters. When none were given, a shared empty
    // value is returned, so callers always get a valid reference.
    static const ResourceParams empty;
    const auto it = resources.constFind(QString());
    return it == resources.constEnd() ? empty : *it;
}

QueryParams parseQueryParams(const QList<std::pair<QString, QString>>& query,
                             const std::function<bool(const QString&)>& isArgument)
{
    QueryParams out;
    for (const auto& [key, value] : query) {
        // These three keys are matched only as whole, undotted keys.
        if (key == QLatin1String("select")) {
            out.select = parseSelect(value);
            continue;
        }
        if (key == QLatin1String("columns")) {
            out.columns = parseColumnList(key, value);
            continue;
        }
        if (key == QLatin1String("on_conflict")) {
            out.onConflict = parseColumnList(key, value);
            continue;
        }
        // "jobs.companies.name", "data->>a", "jobs.order", "not.or".
        const qsizetype arrow = key.indexOf(QLatin1String("->"));
        const QString head = arrow < 0 ? key : key.left(arrow);
        QStringList pieces = head.split(u'.');
        QString last = pieces.takeLast();
        if (arrow >= 0)
            last += key.mid(arrow);
        // Empty pieces, as in "a..b", ".x" or "x.", are rejected.
        if (last.isEmpty() || pieces.contains(QString()))
            failParse(QStringLiteral("parameter name"), key, 0, QStringLiteral("an empty name"));
        // This is tested before the or/and and order/limit/offset keywords, so an undotted name
        // that isArgument accepts goes to the arguments even if it is "limit".
        if (pieces.isEmpty() && isArgument && isArgument(last)) {
            out.arguments.append({last, value});
            continue;
        }
        if (last == QLatin1String("or") || last == QLatin1String("and")) {
            bool negated = false;
            // "not.or" becomes a negated any-tree on the top level, and "jobs.not.and" a negated
            // all-tree on resource "jobs".
            if (!pieces.isEmpty() && pieces.last() == QLatin1String("not")) {
                pieces.removeLast();
                negated = true;
            }
            const auto kind = last == QLatin1String("and") ? Condition::Kind::all : Condition::Kind::any;
            out.resources[pieces.join(u'.')].conditions.append(parseLogicTree(kind, negated, value));
            continue;
        }
        // operator[] creates the resource entry on first use. For "jobs.companies.name=eq.x" the
        // entry is "jobs.companies" and the filter field is "name".
        ResourceParams& resource = out.resources[pieces.join(u'.')];
        // A repeated order, limit or offset replaces the earlier value, while filters accumulate
        // in conditions.
        if (last == QLatin1String("order"))
            resource.order = parseOrder(value);
        else if (last == QLatin1String("limit"))
            resource.limit = parseCount(QStringLiteral("limit"), value);
        else if (last == QLatin1String("offset"))
            resource.offset = parseCount(QStringLiteral("offset"), value);
        else {
            Condition c;
            c.filter = parseFilter(last, value);
            resource.conditions.append(c);
        }
    }
    return out;
}

Preferences Preferences::parse(const QByteArray& header)
{
    Preferences p;
    bool seenReturn = false, seenResolution = false, seenCount = false, seenMissing = false;
    const QList<QByteArray> parts = header.split(',');
    QStringList invalid;
    for (const QByteArray& raw : parts) {
        const QString token = QString::fromUtf8(raw.trimmed());
        if (token.isEmpty())
            continue;
        bool ok = true;
        // Only the first token of each kind is judged. A later one, as in "return=minimal,
        // return=representation", falls to the final else and is invalid.
        if (token.startsWith(QLatin1String("return=")) && !seenReturn) {
            seenReturn = true;
            if (token == QLatin1String("return=minimal"))
                p.returning = Return::minimal;
            else if (token == QLatin1String("return=representation"))
                p.returning = Return::representation;
            else if (token == QLatin1String("return=headers-only"))
                p.returning = Return::headersOnly;
            else
                ok = false;
        } else if (token.startsWith(QLatin1String("resolution=")) && !seenResolution) {
            seenResolution = true;
            if (token == QLatin1String("resolution=merge-duplicates"))
                p.resolution = Resolution::mergeDuplicates;
            else if (token == QLatin1String("resolution=ignore-duplicates"))
                p.resolution = Resolution::ignoreDuplicates;
            else
                ok = false;
        } else if (token.startsWith(QLatin1String("count=")) && !seenCount) {
            seenCount = true;
            if (token == QLatin1String("count=exact"))
                p.count = Count::exact;
            else if (token == QLatin1String("count=planned"))
                p.count = Count::planned;
            else if (token == QLatin1String("count=estimated"))
                p.count = Count::estimated;
            else
                ok = false;
        } else if (token.startsWith(QLatin1String("missing=")) && !seenMissing) {
            seenMissing = true;
            if (token == QLatin1String("missing=default"))
                p.missingDefault = true;
            else if (token != QLatin1String("missing=null"))
                ok = false;
        } else if (token == QLatin1String("handling=strict")) {
            // handling tokens have no seen flag, so repeats are accepted.
            p.strict = true;
        } else if (token == QLatin1String("handling=lenient")) {
        } else if (token.startsWith(QLatin1String("max-affected="))) {
            static const QRegularExpression digits(QStringLiteral("^[0-9]{1,15}$"));
            // 13 is the length of "max-affected=".
            const QString n = token.mid(13);
            if (digits.match(n).hasMatch())
                p.maxAffected = n.toLongLong();
            else
                ok = false;
        } else {
            ok = false;
        }
        // Accepted tokens are kept verbatim in applied. Without strict handling, invalid ones are
        // dropped silently.
        if (ok)
            p.applied.append(token);
        else
            invalid.append(token);
    }
    // Checked after the loop, so strict handling throws even when the invalid token comes before
    // "handling=strict".
    if (p.strict && !invalid.isEmpty())
        throw RestError(400, QStringLiteral("PGRST122"),
                        QStringLiteral("Invalid preferences given with handling=strict"),
                        QStringLiteral("Invalid preferences: %1").arg(invalid.join(QStringLiteral(", "))));
    if (!p.strict) {
        // max-affected is only honoured with handling=strict.
        p.maxAffected.reset();
        p.applied.removeIf([](const QString& t) { return t.startsWith(QLatin1String("max-affected=")); });
    }
    return p;
}

std::optional<RowRange> parseRangeHeader(const QByteArray& value)
{
    // "items=0-9" gives first 0 and last 9, and "5-" gives first 5 with no last. Surrounding
    // whitespace is allowed. Any other form yields nullopt rather than an error.
    static const QRegularExpression range(QStringLiteral("^\\s*(?:items=)?([0-9]{1,15})-([0-9]{0,15})\\s*$"));
    const auto m = range.match(QString::fromLatin1(value));
    if (!m.hasMatch())
        return std::nullopt;
    RowRange r;
    r.first = m.captured(1).toLongLong();
    if (!m.captured(2).isEmpty())
        r.last = m.captured(2).toLongLong();
    return r;
}

}  // namespace talvine::backend::rest
