/*
 * Tests AppTextField, AppTextFormField and AppForm in the light theme, covering preset input
 * settings, the password toggle and tab order, the style and growth of each preset, error display,
 * validator timing, submit actions, and Enter handling in the message composer. Tests that need
 * focus, layout or pixels put their fields in a Host and call show only after every field is
 * added, because show appends the final stretch and waits until the window is exposed and active.
 * Pixel checks grab the whole window and compare colours with near, which ignores alpha. The
 * remaining tests use bare fields and only read their state.
 */
#include "core/theme/app_theme.h"
#include "shared/widgets/button/app_icon_button.h"
#include "shared/widgets/form/app_form.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

using namespace talvine;

// Registers the preset enum so textEditedOnlyForTheUsersChanges can use it as a data column.
Q_DECLARE_METATYPE(talvine::AppFieldStyle::Preset)

namespace {

// A window of the light theme holding fields in a column.
struct Host {
    // The window is declared before the column, so the layout is created on a widget that already
    // exists.
    QWidget window;
    QVBoxLayout* column = new QVBoxLayout(&window);
    Host()
    {
        window.setPalette(AppTheme::light().palette());
        // Filling the background puts the palette's window colour under the translucent field
        // fills, so window grabs show it.
        window.setAutoFillBackground(true);
        window.resize(420, 600);
    }
    // Adding to the column reparents the field to the window, which then deletes it; the same
    // pointer is returned so a call can add and keep it at once.
    template <typename F> F* add(F* field)
    {
        column->addWidget(field);
        return field;
    }
    void show()
    {
        // The stretch goes in last to keep the fields packed at the top, so calling show twice
        // would add a second stretch.
        column->addStretch(1);
        window.show();
        // A failing QVERIFY records the failure and returns from show only, and the calling test
        // goes on.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Focus and key checks need an active window, so show waits for activation as well as
        // exposure.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

// The default tolerance here is 6; the border checks pass 40 and the plain-border check passes 2.
bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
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
    void plainFieldShowsItsErrorText();
    void textEditedOnlyForTheUsersChanges_data();
    void textEditedOnlyForTheUsersChanges();
    void enterSendsAndShiftEnterBreaksTheLine_data();
    void enterSendsAndShiftEnterBreaksTheLine();
};

void TestAppTextField::emailPresetForcesItsInputSettings()
{
    AppTextFormField email(AppFieldStyle::Preset::email);
    // These settings conflict with the email preset and are set on purpose, so the checks below
    // show the preset overriding them.
    email.setKeyboardType(AppKeyboardType::number);
    email.setEnableSuggestions(false);
    email.setAutofillHints({QStringLiteral("name")});
    QCOMPARE(email.keyboardType(), AppKeyboardType::emailAddress);
    QCOMPARE(email.autofillHints(), QStringList{QStringLiteral("email")});
    // The line edit's input hints follow the forced email keyboard, not the number keyboard that
    // was requested.
    QVERIFY(email.lineEdit()->inputMethodHints() & Qt::ImhEmailCharactersOnly);
    QVERIFY(!(email.lineEdit()->inputMethodHints() & Qt::ImhFormattedNumbersOnly));

    // Other presets take the caller's keyboard; one line without one gets the text keyboard.
    AppTextFormField plain;
    QCOMPARE(plain.keyboardType(), AppKeyboardType::text);
    plain.setKeyboardType(AppKeyboardType::phone);
    QCOMPARE(plain.keyboardType(), AppKeyboardType::phone);
    AppTextField lines(AppFieldStyle::Preset::standard, 1, 4);
    // A field built with 1 and 4 reports the multiline keyboard when none has been set.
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
    // The password preset marks the input as sensitive, uses the password autofill hint and turns
    // suggestions off.
    QVERIFY(password->lineEdit()->inputMethodHints() & Qt::ImhSensitiveData);
    QCOMPARE(password->autofillHints(), QStringList{QStringLiteral("password")});
    QVERIFY(!password->suggestionsEnabled());

    // Each click flips the echo mode and renames the toggle after the action it would take next.
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(password->lineEdit()->echoMode(), QLineEdit::Normal);
    QCOMPARE(toggle->accessibleName(), QStringLiteral("Hide password"));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(toggle->accessibleName(), QStringLiteral("Show password"));

    // Tab goes from the password straight to the next field, never to the toggle.
    password->setFocus();
    QVERIFY(password->lineEdit()->hasFocus());
    // The Tab key goes to whatever widget holds focus, which at this point is the password's line
    // edit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(next->lineEdit()->hasFocus());
    // Tab skips the toggle because the toggle takes no focus at all.
    QCOMPARE(toggle->focusPolicy(), Qt::NoFocus);

    // A disabled field's toggle does nothing.
    password->setEnabled(false);
    // The field is disabled, so the click leaves the echo mode as Password.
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
    // Processing events lets the editor resize after the new text before its height is read.
    QCoreApplication::processEvents();
    const int twoLines = message->textEdit()->height();
    message->setText(QStringLiteral("1\n2\n3\n4\n5\n6\n7"));
    QCoreApplication::processEvents();
    const int capped = message->textEdit()->height();
    QVERIFY2(twoLines > oneLine, qPrintable(QStringLiteral("%1 %2").arg(oneLine).arg(twoLines)));
    // One line is ceil(15 * 1.35) = ceil(20.25) = 21. The seven-line text is capped at ceil(4 * 15
    // * 1.35) = 81, the height of four lines.
    QCOMPARE(capped, int(std::ceil(4 * 15 * 1.35)));
    QCOMPARE(oneLine, int(std::ceil(15 * 1.35)));
}

void TestAppTextField::searchTextStartsAfterTheIcon()
{
    Host host;
    auto* search = host.add(new AppTextField(AppFieldStyle::Preset::search));
    host.show();
    QLineEdit* edit = search->lineEdit();
    // The centre of the cursor rectangle, mapped from line-edit coordinates into the field box,
    // gives the caret's x inside the box.
    const int cursorX = edit->mapTo(search->fieldBox(),
                                    QPoint(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(), 0))
                            .x();
    // 14 before the 16-pixel icon, 8 after it.
    QVERIFY2(std::abs(cursorX - (14 + 16 + 8)) <= 1, qPrintable(QString::number(cursorX)));
    QVERIFY(search->lineEdit()->inputMethodHints() & Qt::ImhNoPredictiveText);  // autocorrect off
    // The search preset also sets the search input action.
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
    // Each typed character reruns the validator, so the error is set while the editor still has
    // focus.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("abc"));
    QCOMPARE(field->errorText(), std::optional<QString>(QStringLiteral("Enter a valid email")));
    QVERIFY(field->isEditorFocused());

    const AppColorScheme& s = AppTheme::light().colorScheme;
    const QColor window = host.window.palette().window().color();
    QWidget* box = field->fieldBox();
    const QImage image = host.window.grab().toImage();
    const QPoint edge = box->mapTo(&host.window, QPoint(0, box->height() / 2));
    // The edge sample is at x = 0 and the fill sample 6 pixels in, both at mid-height of the box.
    const QPoint inside = box->mapTo(&host.window, QPoint(6, box->height() / 2));
    const QColor border = image.pixelColor(edge);
    const QColor fill = image.pixelColor(inside);
    QVERIFY2(near(border, compositeOver(withAlpha(s.error, 0.9), window), 40), qPrintable(border.name()));
    // A focused field with an error keeps the focused fill, surface at 0.98, and only the border
    // turns to the error colour.
    QVERIFY2(near(fill, compositeOver(withAlpha(s.surface, 0.98), window)), qPrintable(fill.name()));

    QTest::keyClicks(field->lineEdit(), QStringLiteral("@x.io"));
    QCOMPARE(field->errorText(), std::nullopt);
}

void TestAppTextField::validationFollowsTheText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    // This row sets "x" and then the empty string, so the validator sees a deletion down to empty.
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
    // runs counts the validator calls, showing whether validation took place before any change.
    field.setValidator([&runs](const QString& text) -> std::optional<QString> {
        ++runs;
        return text.size() < 5 ? std::optional<QString>(QStringLiteral("too short")) : std::nullopt;
    });
    // Nothing is validated before the text changes.
    QCOMPARE(runs, 0);
    QCOMPARE(field.errorText(), std::nullopt);
    // Setting "x" first guarantees that even the empty row is a change of text.
    field.setText(QStringLiteral("x"));
    field.setText(typed);
    QCOMPARE(field.errorText().has_value(), !valid);
    // validate returns true only when the validator reports no message.
    QCOMPARE(field.validate(), valid);
    // The text is kept whatever the outcome.
    QCOMPARE(field.text(), typed);
}

void TestAppTextField::formValidatesEveryField()
{
    AppForm form;
    AppTextFormField first;
    AppTextFormField second;
    first.setValidator(
        [](const QString& t) { return t.isEmpty() ? std::optional<QString>(QStringLiteral("first")) : std::nullopt; });
    second.setValidator(
        [](const QString& t) { return t.isEmpty() ? std::optional<QString>(QStringLiteral("second")) : std::nullopt; });
    form.addField(&first);
    form.addField(&second);
    // Both fields are empty, so both validators fail and the form reports false.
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
    // First is set to next and second to done, to compare the two actions on the same key.
    first->setTextInputAction(AppTextInputAction::next);
    second->setTextInputAction(AppTextInputAction::done);
    host.show();
    QSignalSpy firstSubmits(first, &AppTextFormField::submitted);
    QSignalSpy secondSubmits(second, &AppTextFormField::submitted);
    first->setFocus();
    QTest::keyClicks(first->lineEdit(), QStringLiteral("abc"));
    // Return on the first field submits its text "abc" and moves focus to the second field.
    QTest::keyClick(first->lineEdit(), Qt::Key_Return);
    QCOMPARE(firstSubmits.count(), 1);
    QCOMPARE(firstSubmits.at(0).at(0).toString(), QStringLiteral("abc"));
    QVERIFY(second->lineEdit()->hasFocus());
    // Enter on a done field submits but leaves focus where it is.
    QTest::keyClick(second->lineEdit(), Qt::Key_Enter);
    QCOMPARE(secondSubmits.count(), 1);
    QVERIFY(second->lineEdit()->hasFocus());
}

// The visible text under the box that reads `text`, or nullptr.
AppText* shownText(QWidget* field, const QString& text)
{
    for (AppText* label : field->findChildren<AppText*>()) {
        if (label->isVisible() && label->text() == text)
            return label;
    }
    return nullptr;
}

void TestAppTextField::plainFieldShowsItsErrorText()
{
    Host host;
    auto* field = host.add(new AppTextField(AppFieldStyle::Preset::search));
    host.show();
    const QString message = QStringLiteral("Location could not be resolved right now");
    const AppColorScheme& s = AppTheme::light().colorScheme;
    const QColor window = host.window.palette().window().color();
    QWidget* box = field->fieldBox();
    // The window is grabbed again on every call, so each result shows the current painting.
    const auto borderColour = [&] {
        return host.window.grab().toImage().pixelColor(box->mapTo(&host.window, QPoint(0, box->height() / 2)));
    };
    // This border is recorded before any error, to compare against once the error is cleared.
    const QColor plainBorder = borderColour();

    field->setErrorText(message);
    // Processing events lets the error label appear and the layout update before geometry is read.
    QCoreApplication::processEvents();
    QCOMPARE(field->errorText(), std::optional<QString>(message));
    AppText* label = shownText(field, message);
    QVERIFY(label);
    // The error label sits at or below the bottom of the field box.
    QVERIFY(label->geometry().top() >= box->geometry().bottom());
    QVERIFY2(near(borderColour(), compositeOver(withAlpha(s.error, 0.9), window), 40),
             qPrintable(borderColour().name()));

    // Typing and code alike leave it to the caller: a plain field has no validator.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("Izmir"));
    field->setText(QStringLiteral("Ankara"));
    QCOMPARE(field->errorText(), std::optional<QString>(message));

    field->setErrorText(std::nullopt);
    QCoreApplication::processEvents();
    QVERIFY(!shownText(field, message));
    // Once the error is cleared, the border returns to its earlier colour within 2.
    QVERIFY2(near(borderColour(), plainBorder, 2), qPrintable(borderColour().name()));
}

void TestAppTextField::textEditedOnlyForTheUsersChanges_data()
{
    QTest::addColumn<AppFieldStyle::Preset>("preset");
    QTest::newRow("one line") << AppFieldStyle::Preset::search;
    QTest::newRow("message") << AppFieldStyle::Preset::message;
}

void TestAppTextField::textEditedOnlyForTheUsersChanges()
{
    QFETCH(AppFieldStyle::Preset, preset);
    Host host;
    auto* field = host.add(new AppTextField(preset));
    host.show();
    // The editor is the line edit when the field has one, otherwise its text edit.
    QWidget* editor = field->lineEdit() ? static_cast<QWidget*>(field->lineEdit()) : field->textEdit();
    QSignalSpy changed(field, &AppTextField::textChanged);
    QSignalSpy edited(field, &AppTextField::textEdited);

    field->setText(QStringLiteral("Filled by code"));
    field->setText(QString());
    QCOMPARE(changed.count(), 2);
    // Text set by code gives two textChanged signals and no textEdited.
    QCOMPARE(edited.count(), 0);

    field->setFocus();
    QTest::keyClicks(editor, QStringLiteral("ab"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    // Typing "a" and "b" then Backspace gives three edits, the last being "a"; textChanged reaches
    // 2 + 3 = 5.
    QCOMPARE(edited.count(), 3);
    QCOMPARE(edited.last().at(0).toString(), QStringLiteral("a"));
    QCOMPARE(changed.count(), 5);

    // A handler of textChanged that fills the field in turn is code too.
    connect(field, &AppTextField::textChanged, field, [field](const QString& text) {
        if (text == QStringLiteral("x"))
            field->setText(QStringLiteral("xy"));
    });
    field->setText(QStringLiteral("x"));
    QCOMPARE(field->text(), QStringLiteral("xy"));
    // Neither setText("x") nor the nested setText("xy") adds to textEdited.
    QCOMPARE(edited.count(), 3);
    QTest::keyClick(editor, Qt::Key_Z);
    // A user key afterwards still counts, so the nested change by code does not stop later edits
    // from being reported.
    QCOMPARE(edited.count(), 4);
}

void TestAppTextField::enterSendsAndShiftEnterBreaksTheLine_data()
{
    QTest::addColumn<bool>("enterSends");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("sent");
    QTest::newRow("return sends") << true << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true;
    QTest::newRow("keypad enter sends") << true << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                        << true;
    QTest::newRow("shift+return breaks") << true << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                         << false;
    QTest::newRow("shift+enter breaks") << true << int(Qt::Key_Enter)
                                        << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::KeypadModifier) << false;
    // With enterSends off, a plain Return breaks the line instead of sending.
    QTest::newRow("option off: return breaks") << false << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false;
}

void TestAppTextField::enterSendsAndShiftEnterBreaksTheLine()
{
    QFETCH(bool, enterSends);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, sent);
    Host host;
    auto* composer = host.add(new AppTextField(AppFieldStyle::Preset::message));
    composer->setEnterSends(enterSends);
    host.show();
    QSignalSpy submitted(composer, &AppTextField::submitted);
    QSignalSpy edited(composer, &AppTextField::textEdited);
    composer->setFocus();
    QTest::keyClicks(composer->textEdit(), QStringLiteral("hello"));
    // The height is recorded while the text is still one line, to compare after the key.
    const int oneLine = composer->textEdit()->height();
    QTest::keyClick(composer->textEdit(), Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
    if (sent) {
        QCOMPARE(submitted.count(), 1);
        QCOMPARE(submitted.at(0).at(0).toString(), QStringLiteral("hello"));
        QCOMPARE(composer->text(), QStringLiteral("hello"));
        // Sending leaves the text as it was and adds no line, so the height is unchanged.
        QCOMPARE(composer->textEdit()->height(), oneLine);
        return;
    }
    QCOMPARE(submitted.count(), 0);
    QTest::keyClicks(composer->textEdit(), QStringLiteral("there"));
    // The key that did not send inserted a line break between the two typed words.
    QCOMPARE(composer->text(), QStringLiteral("hello\nthere"));
    QCOMPARE(edited.last().at(0).toString(), QStringLiteral("hello\nthere"));
    // The editor grew taller to fit the second line.
    QVERIFY(composer->textEdit()->height() > oneLine);
}

QTEST_MAIN(TestAppTextField)
#include "tst_app_text_field.moc"
