/*
 * Tests how functionErrorText and functionErrorDetails turn an edge-function failure, or any other
 * caught exception, into a user text and a diagnostic string. It also tests what AppException
 * gives from what() and message().
 */
#include "core/error/app_exception.h"
#include "core/error/function_error_text.h"

#include "supabase/function_exception.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <stdexcept>

using namespace talvine;

namespace {

// Builds a 404 FunctionException with a fixed message; only the details vary between rows.
supabase::FunctionException functionError(const QJsonValue& details)
{
    return supabase::FunctionException(QStringLiteral("Edge Function returned a non-2xx status code"), 404, details,
                                       QStringLiteral("Not Found"), false, {});
}

}  // namespace

class TestFunctionErrorText : public QObject {
    Q_OBJECT
private slots:
    void functionErrors_data();
    void functionErrors();
    void otherErrors();
    void appExceptionText();
};

void TestFunctionErrorText::functionErrors_data()
{
    QTest::addColumn<QJsonValue>("details");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("diagnostic");
    // A string "error" member is shown untrimmed, and the diagnostic is the details as compact
    // JSON.
    QTest::newRow("error member, untrimmed")
        << QJsonValue(QJsonObject{{"error", " Application not found "}}) << " Application not found "
        << R"({"error":" Application not found "})";
    // When no usable text is found, the text falls back to the exception's own message.
    QTest::newRow("error member not text")
        << QJsonValue(QJsonObject{{"error", 3}}) << "Edge Function returned a non-2xx status code"
        << R"({"error":3})";
    // String details are trimmed for the text but kept whole in the diagnostic.
    QTest::newRow("text details, trimmed")
        << QJsonValue(QStringLiteral("  Company role required \n")) << "Company role required"
        << "  Company role required \n";
    QTest::newRow("blank text") << QJsonValue(QStringLiteral("   ")) << "Edge Function returned a non-2xx status code"
                                << "   ";
    QTest::newRow("array") << QJsonValue(QJsonArray{1, 2}) << "Edge Function returned a non-2xx status code"
                           << "[1,2]";
    // Null details give an empty diagnostic.
    QTest::newRow("null") << QJsonValue() << "Edge Function returned a non-2xx status code"
                          << "";
}

void TestFunctionErrorText::functionErrors()
{
    QFETCH(QJsonValue, details);
    QFETCH(QString, text);
    QFETCH(QString, diagnostic);
    const supabase::FunctionException error = functionError(details);
    QCOMPARE(functionErrorText(error), text);
    // The exception_ptr overload must answer the same as the overload that takes the exception
    // itself.
    QCOMPARE(functionErrorText(std::make_exception_ptr(error)), text);
    QCOMPARE(functionErrorDetails(error), diagnostic);
}

void TestFunctionErrorText::otherErrors()
{
    // Any other std::exception gives its what() text, trimmed.
    QCOMPARE(functionErrorText(std::make_exception_ptr(std::runtime_error("  timed out  "))),
             QStringLiteral("timed out"));
    // A thrown value that is not an exception, or an empty pointer, gives an empty string.
    QCOMPARE(functionErrorText(std::make_exception_ptr(42)), QString());
    QCOMPARE(functionErrorText(std::exception_ptr()), QString());
}

void TestFunctionErrorText::appExceptionText()
{
    const AppException error(QStringLiteral("Worker detail is missing a worker id"));
    // what() carries an "Exception: " prefix that message() leaves out.
    QCOMPARE(QString::fromUtf8(error.what()), QStringLiteral("Exception: Worker detail is missing a worker id"));
    QCOMPARE(error.message(), QStringLiteral("Worker detail is missing a worker id"));
}

QTEST_GUILESS_MAIN(TestFunctionErrorText)
#include "tst_function_error_text.moc"
