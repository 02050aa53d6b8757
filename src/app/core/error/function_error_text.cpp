/*
 * Turns failed edge-function calls into user-facing text and diagnostic detail, reading the JSON
 * details a function error carries before falling back to its text form.
 */
#include "core/error/function_error_text.h"

#include "supabase/function_exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace talvine {

QString functionErrorText(const supabase::FunctionException& error)
{
    const QJsonValue& details = error.details();
    if (details.isObject()) {
        const QJsonValue member = details.toObject().value(QStringLiteral("error"));
        // Returned as is, without trimming. An object with no string "error" falls through to the
        // error's own text, since an object never passes the string test below.
        if (member.isString())
            return member.toString();
    }
    if (details.isString()) {
        const QString text = details.toString().trimmed();
        if (!text.isEmpty())
            return text;
    }
    return QString::fromUtf8(error.what());
}

QString functionErrorText(const std::exception_ptr& error)
{
    if (!error)
        return {};
    try {
        // A function error is described from its details; other errors give their trimmed text,
        // and failures that are not exception objects give an empty string.
        std::rethrow_exception(error);
    } catch (const supabase::FunctionException& e) {
        return functionErrorText(e);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what()).trimmed();
    } catch (...) {
        return {};
    }
}

QString functionErrorDetails(const supabase::FunctionException& error)
{
    const QJsonValue& details = error.details();
    if (details.isObject())
        return QString::fromUtf8(QJsonDocument(details.toObject()).toJson(QJsonDocument::Compact));
    if (details.isArray())
        return QString::fromUtf8(QJsonDocument(details.toArray()).toJson(QJsonDocument::Compact));
    // Null or missing details give an empty string; a boolean or a number gives its text, so true
    // gives "true".
    return details.toVariant().toString();
}

}  // namespace talvine
