/*
 * Checks that a text role turns into the expected font and theme colour, and that the AppText
 * widget follows both. A style built from a role yields a font of the bundled family with the
 * role's pixel size, weight and letter spacing. Its colour role resolves through the palette of
 * whichever widget it is asked about. The roles rank by size and weight from display down to fine
 * print. After any property change, an AppText measures and paints exactly as a text built with
 * that change from the start. Each data slot fills rows that the test slot of the same name
 * fetches one at a time.
 */
#include "core/theme/app_text_style.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/paint/app_text.h"

#include <QFontInfo>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <functional>

using namespace talvine;

// These must be metatypes so values of them can be stored in QTest data columns and fetched with
// QFETCH.
Q_DECLARE_METATYPE(talvine::TextColorRole)
Q_DECLARE_METATYPE(talvine::AppTextStyle)

class TestAppTextStyle : public QObject {
    Q_OBJECT
private slots:
    void fontCarriesTheStyle_data();
    void fontCarriesTheStyle();
    void colourRolesAnswerByTheWidgetsTheme_data();
    void colourRolesAnswerByTheWidgetsTheme();
    void rolesRankFromTitleToFinePrint();
    void aTextWithARoleFollowsTheTheme();
    void aChangedTextIsMeasuredAndPaintedAnew_data();
    void aChangedTextIsMeasuredAndPaintedAnew();
};

namespace {

using TextChange = std::function<void(AppText&)>;

// Renders the text into a transparent image of the widget's own size, so two texts can be compared
// pixel for pixel. Rendering also makes the text lay out and paint at its current width, which is
// how the changed-text test fills whatever it keeps from an earlier pass.
QImage painted(AppText& text)
{
    QImage image(text.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    text.render(&image);
    return image;
}

}  // namespace

// A std::function is not a metatype by itself; declaring it lets a lambda travel through a data
// column.
Q_DECLARE_METATYPE(TextChange)

void TestAppTextStyle::fontCarriesTheStyle_data()
{
    QTest::addColumn<AppTextStyle>("style");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("weight");
    QTest::addColumn<qreal>("letterSpacing");
    QTest::newRow("a role") << AppTextStyle(TextRole::cardHeading) << 20 << 700 << 0.0;
    QTest::newRow("a role with its own size") << AppTextStyle(TextRole::body).withSize(15) << 15 << 400 << 0.0;
    QTest::newRow("weight and letter spacing")
        << AppTextStyle(TextRole::display).withWeight(600).withLetterSpacing(-0.5) << 28 << 600 << -0.5;
}

void TestAppTextStyle::fontCarriesTheStyle()
{
    QFETCH(AppTextStyle, style);
    QFETCH(int, pixelSize);
    QFETCH(int, weight);
    QFETCH(qreal, letterSpacing);
    const QFont font = style.font();
    QCOMPARE(font.family(), QStringLiteral("Inter"));
    // font.family() only echoes the name that was asked for, while QFontInfo reports the family
    // the font database actually matched.
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Inter"));  // the bundled font is found
    QCOMPARE(font.pixelSize(), pixelSize);
    // font.weight() returns the enum, so the integer column is cast to it before comparing.
    QCOMPARE(font.weight(), QFont::Weight(weight));
    QCOMPARE(font.letterSpacing(), letterSpacing);
}

void TestAppTextStyle::colourRolesAnswerByTheWidgetsTheme_data()
{
    QTest::addColumn<TextColorRole>("role");
    QTest::addColumn<QColor>("light");
    QTest::addColumn<QColor>("dark");
    QTest::newRow("primary") << TextColorRole::primary << AppTheme::primaryTextColorOf(Brightness::light)
                             << AppTheme::primaryTextColorOf(Brightness::dark);
    QTest::newRow("secondary") << TextColorRole::secondary << AppTheme::secondaryTextColorOf(Brightness::light)
                               << AppTheme::secondaryTextColorOf(Brightness::dark);
    QTest::newRow("tertiary") << TextColorRole::tertiary << AppTheme::tertiaryTextColorOf(Brightness::light)
                              << AppTheme::tertiaryTextColorOf(Brightness::dark);
    QTest::newRow("subtle") << TextColorRole::subtle << AppTheme::subtleTextColorOf(Brightness::light)
                            << AppTheme::subtleTextColorOf(Brightness::dark);
}

void TestAppTextStyle::colourRolesAnswerByTheWidgetsTheme()
{
    QFETCH(TextColorRole, role);
    QFETCH(QColor, light);
    QFETCH(QColor, dark);
    // Two separate pages with opposite palettes: the same style must answer by the widget it is
    // given, not by one global theme.
    QWidget lightPage;
    lightPage.setPalette(AppTheme::light().palette());
    QWidget darkPage;
    darkPage.setPalette(AppTheme::dark().palette());
    const AppTextStyle style = AppTextStyle(TextRole::body).withColor(role);
    QCOMPARE(style.colorFor(&lightPage), light);
    QCOMPARE(style.colorFor(&darkPage), dark);
    // Without this the test would also pass if both themes returned one colour for the role.
    QVERIFY(light != dark);
}

void TestAppTextStyle::rolesRankFromTitleToFinePrint()
{
    // Each role is at most as large as the one above it, and headings are bolder than text.
    const TextRole order[] = {TextRole::display,      TextRole::heading, TextRole::cardHeading, TextRole::title,
                              TextRole::sectionTitle, TextRole::lead,    TextRole::body,        TextRole::secondary,
                              TextRole::label,        TextRole::caption, TextRole::finePrint};
    // Starts at 1 so each role is compared with the one just before it; the failure message is the
    // index, which names the role that grew.
    for (size_t i = 1; i < std::size(order); ++i)
        QVERIFY2(AppTextStyle(order[i]).size <= AppTextStyle(order[i - 1]).size, qPrintable(QString::number(i)));
    for (TextRole heading : {TextRole::display, TextRole::heading, TextRole::cardHeading, TextRole::title})
        QVERIFY(AppTextStyle(heading).weight > AppTextStyle(TextRole::body).weight);
    // Headings read in the primary colour, the text under them is quieter.
    QCOMPARE(AppTextStyle(TextRole::heading).color, TextColorRole::primary);
    // Only "not primary" is required of body and fine print, so either may use any quieter role.
    QVERIFY(AppTextStyle(TextRole::body).color != TextColorRole::primary);
    QVERIFY(AppTextStyle(TextRole::finePrint).color != TextColorRole::primary);
}

void TestAppTextStyle::aTextWithARoleFollowsTheTheme()
{
    QWidget page;
    page.setPalette(AppTheme::light().palette());
    // Parented to the page, so the text inherits its palette and is deleted with it.
    auto* text = new AppText(QStringLiteral("We will send a secure password reset link."), TextRole::body,
                             Qt::AlignHCenter, &page);
    QCOMPARE(text->textFont(), AppTextStyle(TextRole::body).font());
    QCOMPARE(text->color(), AppTheme::secondaryTextColorOf(Brightness::light));
    // One line of 14 at a line height of 1.4.
    QCOMPARE(text->heightForWidth(1000), 20);
    // Only the page changes; the text's colour is read from the palette it inherits, so no call on
    // the text is needed.
    page.setPalette(AppTheme::dark().palette());
    QCOMPARE(text->color(), AppTheme::secondaryTextColorOf(Brightness::dark));

    // The new style changes the colour role as well: a card heading reads in the primary colour,
    // not the secondary one body uses.
    text->setTextStyle(TextRole::cardHeading);
    QCOMPARE(text->textFont(), AppTextStyle(TextRole::cardHeading).font());
    QCOMPARE(text->color(), AppTheme::primaryTextColorOf(Brightness::dark));
    // The font's own line height now: as a text given the same font without a line height.
    const AppText plain(text->text(), text->textFont());
    QCOMPARE(text->heightForWidth(1000), plain.heightForWidth(1000));
}

// A text keeps what it measured and painted at a width; each change that moves its lines
// measures and paints as a text made that way does.
void TestAppTextStyle::aChangedTextIsMeasuredAndPaintedAnew_data()
{
    QTest::addColumn<TextChange>("change");
    QTest::newRow("text") << TextChange([](AppText& t) { t.setText(t.text() + QStringLiteral(" and more words")); });
    QTest::newRow("font") << TextChange([](AppText& t) { t.setTextFont(AppTextStyle(TextRole::display).font()); });
    QTest::newRow("style") << TextChange([](AppText& t) { t.setTextStyle(TextRole::cardHeading); });
    QTest::newRow("line height") << TextChange([](AppText& t) { t.setLineHeight(2.0); });
    QTest::newRow("at most two lines") << TextChange([](AppText& t) { t.setMaxLines(2); });
    QTest::newRow("one line with an ellipsis") << TextChange([](AppText& t) { t.setElide(true); });
    QTest::newRow("centred") << TextChange([](AppText& t) { t.setAlignment(Qt::AlignHCenter); });
}

void TestAppTextStyle::aChangedTextIsMeasuredAndPaintedAnew()
{
    QFETCH(TextChange, change);
    const QString words = QStringLiteral("A text of several words that wraps over a few lines at this width.");
    AppText text(words, TextRole::body);
    AppText made(words, TextRole::body);
    text.resize(120, 200);
    made.resize(120, 200);
    // Measuring, asking for the minimum size hint and painting before the change fill what `text`
    // keeps at width 120, while `made` never measures before its change. If `text` kept stale
    // results, the three comparisons below would differ.
    QVERIFY(text.heightForWidth(120) > 0);
    QVERIFY(text.minimumSizeHint().isValid());
    painted(text);
    change(text);
    change(made);
    QCOMPARE(text.heightForWidth(120), made.heightForWidth(120));
    QCOMPARE(text.sizeHint(), made.sizeHint());
    // QImage equality compares size, format and every pixel, so any shift in wrapping, alignment
    // or eliding shows here.
    QCOMPARE(painted(text), painted(made));
}

// Builds the application object and runs every private slot in declaration order, each test slot
// once per row of its data slot.
QTEST_MAIN(TestAppTextStyle)
#include "tst_app_text_style.moc"
