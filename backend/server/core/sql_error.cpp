/*
 * Turns a QPSQL error into its SQLSTATE, message, detail and hint, and maps it to an HTTP answer.
 * fromQSqlError strips the code suffix and sorts the server's text line by line into fields.
 * httpStatus picks a status from a raised PTxyz code, then from exact codes, then from the code's
 * two-character class. toPostgrestResponse wraps the status and fields into a JSON body, and
 * SqlException carries a parsed error through a throw with its message as what().
 */
#include "core/sql_error.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace talvine::backend {
namespace {

QString stripLabel(QString line, QLatin1String label)
{
    // Removes the label, then every leading space, so "DETAIL:  x" gives "x".
    line = line.mid(label.size());
    while (line.startsWith(QLatin1Char(' ')))
        line.remove(0, 1);
    return line;
}

QJsonValue nullIfEmpty(const QString& text)
{
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

}  // namespace

SqlError SqlError::fromQSqlError(const QSqlError& error)
{
    SqlError result;
    result.code = error.nativeErrorCode();
    QString text = error.databaseText();
    // QPSQL appends "(SQLSTATE)" to the server's text.
    if (!result.code.isEmpty() && text.endsWith(QLatin1Char(')'))) {
        const QString suffix = QLatin1Char('(') + result.code + QLatin1Char(')');
        // Only the exact "(code)" ending is removed; other text ending in ')' stays as it is.
        if (text.endsWith(suffix))
            text.chop(suffix.size());
    }
    enum class Field { Message, Detail, Hint, Other } field = Field::Message;
    QStringList message, detail, hint;
    // A line with no label continues whichever field the last labelled line opened, so a two-line
    // DETAIL keeps both lines. After a CONTEXT, LINE, QUERY or STATEMENT line, the lines that
    // follow are dropped until the next recognised label.
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine;
        static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC|WARNING):\\s+"));
        if (auto match = severity.match(line); match.hasMatch()) {
            field = Field::Message;
            message.append(line.mid(match.capturedLength()));
        } else if (line.startsWith(QLatin1String("DETAIL:"))) {
            field = Field::Detail;
            detail.append(stripLabel(line, QLatin1String("DETAIL:")));
        } else if (line.startsWith(QLatin1String("HINT:"))) {
            field = Field::Hint;
            hint.append(stripLabel(line, QLatin1String("HINT:")));
        } else if (line.startsWith(QLatin1String("CONTEXT:")) || line.startsWith(QLatin1String("LINE "))
                   || line.startsWith(QLatin1String("QUERY:")) || line.startsWith(QLatin1String("STATEMENT:"))) {
            field = Field::Other;
        } else if (field == Field::Message) {
            message.append(line);
        } else if (field == Field::Detail) {
            detail.append(line);
        } else if (field == Field::Hint) {
            hint.append(line);
        }
    }
    result.message = message.join(QLatin1Char('\n')).trimmed();
    result.detail = detail.join(QLatin1Char('\n')).trimmed();
    result.hint = hint.join(QLatin1Char('\n')).trimmed();
    // When the text yields nothing for the message, as with an empty text, Qt's combined error
    // text is used instead.
    if (result.message.isEmpty())
        result.message = error.text().trimmed();
    return result;
}

int SqlError::customStatus() const
{
    // Only PT followed by 100 to 599 matches: PT403 gives 403, while PT099 and PT600 give 0.
    static const QRegularExpression custom(QStringLiteral("^PT([1-5][0-9][0-9])$"));
    const auto match = custom.match(code);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

int SqlError::httpStatus(bool anonymous) const
{
    // A raised custom status overrides every other rule, including the anonymous choice for 42501.
    if (const int status = customStatus())
        return status;
    if (code == QLatin1String("42501"))
        return anonymous ? 401 : 403;
    if (code == QLatin1String("23503") || code == QLatin1String("23505"))
        return 409;
    if (code == QLatin1String("25006"))
        return 405;
    if (code == QLatin1String("P0001"))
        return 400;
    if (code == QLatin1String("42883") || code == QLatin1String("42P01"))
        return 404;
    if (code == QLatin1String("42P17"))
        return 500;
    // After the exact codes, the class decides: e.g. "08006" has class "08" and answers 503.
    const QString cls = code.left(2);
    if (cls == QLatin1String("08") || cls == QLatin1String("53"))
        return 503;
    if (cls == QLatin1String("0L") || cls == QLatin1String("0P") || cls == QLatin1String("28"))
        return 403;
    static const QStringList serverClasses{"09", "25", "2D", "38", "39", "3B", "40", "54",
                                           "55", "57", "58", "F0", "HV", "P0", "XX"};
    if (serverClasses.contains(cls))
        return 500;
    // An empty code answers 500, and any code not matched above, e.g. "22P02", answers 400.
    if (code.isEmpty())
        return 500;
    return 400;
}

ApiResponse SqlError::toPostgrestResponse(bool anonymous) const
{
    const int status = httpStatus(anonymous);
    auto response = ApiResponse::json(
        status,
        QJsonObject{
            {"code", code}, {"message", message}, {"details", nullIfEmpty(detail)}, {"hint", nullIfEmpty(hint)}});
    if (status == 401)
        response.setHeader("WWW-Authenticate", "Bearer");
    return response;
}

SqlException::SqlException(SqlError error) : std::runtime_error(error.message.toStdString()), m_error(std::move(error))
{}

}  // namespace talvine::backend
