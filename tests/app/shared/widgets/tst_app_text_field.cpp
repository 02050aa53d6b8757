#include "core/theme/app_theme.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/form/app_form.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/paint/kit_color.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace talvine;

Q_DECLARE_METATYPE(talvine::AppFieldStyle::Preset)

namespace {

// A window of the light theme holding fields in a column.
struct Host {
    QWidget window;
    QVBoxLayout* column = new QVBoxLayout(&window);
    Host()
    {
        window.setPalette(AppTheme::light().palette());
        window.setAutoFillBackground(true);
        window.resize(420, 600);
    }
    template <typename F>
    F* add(F* field)
    {
        column->addWidget(field);
        return field;
    }
    void show()
    {
        column->addStretch(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace

class TestAppTextField : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void emailPresetForcesItsInputSettings();
    void passwordToggleAndTabOrder();
    void messageFieldIsRounderAndGrowsToFourLines();
    void searchTextStartsAfterTheIcon();
    void errorWhileFocusedShowsErrorBorderOverFocusedFill();
    void validationFollowsTheText_data();
    void validationFollowsTheText();
    void formValidatesEveryField();
    void nextActionSubmitsAndMovesOn();
};

void TestAppTextField::emailPresetForcesItsInputSettings()
{
    AppTextFormField email(AppFieldStyle::Preset::email);
    email.setKeyboardType(AppKeyboardType::number);
    email.setEnableSuggestions(false);
    email.setAutofillHints({QStringLiteral("name")});
    QCOMPARE(email.keyboardType(), AppKeyboardType::emailAddress);
    QCOMPARE(email.autofillHints(), QStringList{QStringLiteral("email")});
    QVERIFY(email.lineEdit()->inputMethodHints() & Qt::ImhEmailCharactersOnly);
    QVERIFY(!(email.lineEdit()->inputMethodHints() & Qt::ImhFormattedNumbersOnly));

    // Other presets take the caller's keyboard; one line without one gets the text keyboard.
    AppTextFormField plain;
    QCOMPARE(plain.keyboardType(), AppKeyboardType::text);
    plain.setKeyboardType(AppKeyboardType::phone);
    QCOMPARE(plain.keyboardType(), AppKeyboardType::phone);
    AppTextField lines(AppFieldStyle::Preset::standard, 1, 4);
    QCOMPARE(lines.keyboardType(), AppKeyboardType::multiline);
}

void TestAppTextField::passwordToggleAndTabOrder()
{
    Host host;
    auto* password = host.add(new AppTextFormField(AppFieldStyle::Preset::password));
    auto* next = host.add(new AppTextFormField(AppFieldStyle::Preset::standard));
    host.show();
    AppIconButton* toggle = password->passwordToggle();
    QVERIFY(toggle);
    QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Password);
    QCOMPARE(toggle->accessibleName(), QStringLiteral("Show password"));
    QVERIFY(password->lineEdit()->inputMethodHints() & Qt::ImhSensitiveData);
    QCOMPARE(password->autofillHints(), QStringList{QStringLiteral("password")});
    QVERIFY(!password->suggestionsEnabled());

    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Normal);
    QCOMPARE(toggle->accessibleName(), QStringLiteral("Hide password"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(toggle->accessibleName(), QStringLiteral("Show password"));

    // Tab goes from the password straight to the next field, never to the toggle.
    password->setFocus();
    QVERIFY(password->lineEdit()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(next->lineEdit()->hasFocus());
    QCOMPARE(toggle->focusPolicy(), Qt::NoFocus);

    // A disabled field's toggle does nothing.
    password->setEnabled(false);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Password);
}

void TestAppTextField::messageFieldIsRounderAndGrowsToFourLines()
{
    Host host;
    auto* message = host.add(new AppTextField(AppFieldStyle::Preset::message));
    auto* standard = host.add(new AppTextField(AppFieldStyle::Preset::standard));
    host.show();
    const AppFieldStyle m = message->currentStyle();
    const AppFieldStyle s = standard->currentStyle();
    QCOMPARE(m.radius, 18.0);
    QCOMPARE(s.radius, 16.0);
    QCOMPARE(m.fill.alphaF(), 0.96f);
    QCOMPARE(m.focusedFill.alphaF(), 0.99f);
    QCOMPARE(s.fill.alphaF(), 0.90f);

    const int oneLine = message->textEdit()->height();
    message->setText(QStringLiteral("one\ntwo"));
    QCoreApplication::processEvents();
    const int twoLines = message->textEdit()->height();
    message->setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
    QCoreApplication::processEvents();
    const int capped = message->textEdit()->height();
    QVERIFY2(twoLines > oneLine, qPrintable(QStringLiteral("%1 %2").arg(oneLine).arg(twoLines)));
    QCOMPARE(capped, int(std::ceil(4 * 15 * 1.35)));
    QCOMPARE(oneLine, int(std::ceil(15 * 1.35)));
}

void TestAppTextField::searchTextStartsAfterTheIcon()
{
    Host host;
    auto* search = host.add(new AppTextField(AppFieldStyle::Preset::search));
    host.show();
    QLineEdit* edit = search->lineEdit();
    const int cursorX = edit->mapTo(search->fieldBox(), QPoint(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(), 0)).x();
    // 14 before the 16-pixel icon, 8 after it.
    QVERIFY2(std::abs(cursorX - (14 + 16 + 8)) <= 1, qPrintable(QString::number(cursorX)));
    QVERIFY(search->lineEdit()->inputMethodHints() & Qt::ImhNoPredictiveText);  // autocorrect off
    QCOMPARE(search->textInputAction(), AppTextInputAction::search);
}

void TestAppTextField::errorWhileFocusedShowsErrorBorderOverFocusedFill()
{
    Host host;
    auto* field = host.add(new AppTextFormField(AppFieldStyle::Preset::email));
    field->setValidator([](const QString& text) -> std::optional<QString> {
        if (!text.contains(QLatin1Char('@')))
            return QStringLiteral("Enter a valid email");
        return std::nullopt;
    });
    host.show();
    field->setFocus();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("abc"));
    QCOMPARE(field->errorText(), std::optional<QString>(QStringLiteral("Enter a valid email")));
    QVERIFY(field->isEditorFocused());

    const AppColorScheme& s = AppTheme::light().colorScheme;
    const QColor window = host.window.palette().window().color();
    QWidget* box = field->fieldBox();
    const QImage image = host.window.grab().toImage();
    const QPoint edge = box->mapTo(&host.window, QPoint(0, box->height() / 2));
    const QPoint inside = box->mapTo(&host.window, QPoint(6, box->height() / 2));
    const QColor border = image.pixelColor(edge);
    const QColor fill = image.pixelColor(inside);
    QVERIFY2(near(border, compositeOver(withAlpha(s.error, 0.9), window), 40), qPrintable(border.name()));
    QVERIFY2(near(fill, compositeOver(withAlpha(s.surface, 0.98), window)), qPrintable(fill.name()));

    QTest::keyClicks(field->lineEdit(), QStringLiteral("@x.io"));
    QCOMPARE(field->errorText(), std::nullopt);
}

void TestAppTextField::validationFollowsTheText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty after a deletion") << QString() << false;
    QTest::newRow("short") << QStringLiteral("abc") << false;
    QTest::newRow("long enough") << QStringLiteral("abcdef") << true;
}

void TestAppTextField::validationFollowsTheText()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    AppTextFormField field;
    int runs = 0;
    field.setValidator([&runs](const QString& text) -> std::optional<QString> {
        ++runs;
        return text.size() < 5 ? std::optional<QString>(QStringLiteral("too short")) : std::nullopt;
    });
    // Nothing is validated before the text changes.
    QCOMPARE(runs, 0);
    QCOMPARE(field.errorText(), std::nullopt);
    field.setText(QStringLiteral("x"));
    field.setText(typed);
    QCOMPARE(field.errorText().has_value(), !valid);
    QCOMPARE(field.validate(), valid);
    // The text is kept whatever the outcome.
    QCOMPARE(field.text(), typed);
}

void TestAppTextField::formValidatesEveryField()
{
    AppForm form;
    AppTextFormField first;
    AppTextFormField second;
    first.setValidator([](const QString& t) { return t.isEmpty() ? std::optional<QString>(QStringLiteral("first")) : std::nullopt; });
    second.setValidator([](const QString& t) { return t.isEmpty() ? std::optional<QString>(QStringLiteral("second")) : std::nullopt; });
    form.addField(&first);
    form.addField(&second);
    QVERIFY(!form.validate());
    // Both show their messages, not only the first failing one.
    QCOMPARE(first.errorText(), std::optional<QString>(QStringLiteral("first")));
    QCOMPARE(second.errorText(), std::optional<QString>(QStringLiteral("second")));
    first.setText(QStringLiteral("a"));
    second.setText(QStringLiteral("b"));
    QVERIFY(form.validate());
}

void TestAppTextField::nextActionSubmitsAndMovesOn()
{
    Host host;
    auto* first = host.add(new AppTextFormField(AppFieldStyle::Preset::password));
    auto* second = host.add(new AppTextFormField(AppFieldStyle::Preset::password));
    first->setTextInputAction(AppTextInputAction::next);
    second->setTextInputAction(AppTextInputAction::done);
    host.show();
    QSignalSpy firstSubmits(first, &AppTextFormField::submitted);
    QSignalSpy secondSubmits(second, &AppTextFormField::submitted);
    first->setFocus();
    QTest::keyClicks(first->lineEdit(), QStringLiteral("abc"));
    QTest::keyClick(first->lineEdit(), Qt::Key_Return);
    QCOMPARE(firstSubmits.count(), 1);
    QCOMPARE(firstSubmits.at(0).at(0).toString(), QStringLiteral("abc"));
    QVERIFY(second->lineEdit()->hasFocus());
    QTest::keyClick(second->lineEdit(), Qt::Key_Enter);
    QCOMPARE(secondSubmits.count(), 1);
    QVERIFY(second->lineEdit()->hasFocus());
}

QTEST_MAIN(TestAppTextField)
#include "tst_app_text_field.moc"
