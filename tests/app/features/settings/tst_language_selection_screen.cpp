/*
 * Drives the language selection screen inside the gate host, with its fake preferences, router and
 * provider container, in three situations: a first start with no stored locale, a tap on a tile
 * that is already selected, and an arrival from the profile page. Each case reads the stored
 * locale through the preferences plugin and the chosen code through the screen, so the two are
 * checked to stay in step. A ManualClock is advanced by hand, so the screen's timed effects run
 * for exactly 400 ms before a screenshot or pixel grab is taken.
 */
#include "clock/manual_clock.h"
#include "core/localization/locale_keys.h"
#include "core/localization/locale_provider.h"
#include "core/theme/app_theme.h"
#include "features/settings/presentation/screens/language_selection_screen.h"
#include "gate_screen_host.h"
#include "shared/widgets/button/app_button.h"

#include <QTest>

using namespace talvine;

namespace {

// Reads the stored locale under the key the screen writes. A missing value becomes an empty
// string, so a test can compare it directly with "tr" or "en".
QString stored(testing::GateScreenHost& host)
{
    return host.plugins->preferences->getString(QString::fromLatin1(LocaleKeys::kSelectedLocale)).value_or(QString());
}

}  // namespace

class TestLanguageSelectionScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void firstStartChoosesAndContinuesThroughTheGate();
    void tappingTheSelectedTileAgainChangesNothing();
    void fromTheSettingsTheButtonGoesBack();
};

void TestLanguageSelectionScreen::firstStartChoosesAndContinuesThroughTheGate()
{
    ManualClock clock;
    // Nothing is stored under the locale key, so no tile is selected and Continue starts disabled.
    testing::GateScreenHost host(QString(), QStringLiteral("/language-selection"));
    auto* screen = host.show<LanguageSelectionScreen>();
    QCOMPARE(screen->selectedCode(), QString());
    QCOMPARE(screen->continueButton()->label(), QStringLiteral("Continue / Devam Et"));
    QVERIFY(!screen->continueButton()->isEnabled());
    // A click on the disabled button must not navigate, so the router is still at the selection
    // route afterwards.
    QTest::mouseClick(screen->continueButton(), Qt::LeftButton);
    QCOMPARE(host.router->currentLocation(), QStringLiteral("/language-selection"));

    QCOMPARE(screen->turkishTile()->accessibleName(), QStringLiteral("T\u00fcrk\u00e7e"));
    // One tap must take effect in four places at once: the stored preference, the screen's
    // selected code, the enabled Continue button and the localeProvider read from the host's
    // container.
    QTest::mouseClick(screen->turkishTile(), Qt::LeftButton);
    QCOMPARE(stored(host), QStringLiteral("tr"));
    QCOMPARE(screen->selectedCode(), QStringLiteral("tr"));
    QVERIFY(screen->continueButton()->isEnabled());
    QCOMPARE(host.scope->container().read(localeProvider).languageCode, QStringLiteral("tr"));
    clock.advance(400);
    host.saveShot(QStringLiteral("screen-language-selection"));

    QTest::mouseClick(screen->continueButton(), Qt::LeftButton);
    // Continue from a first start goes forward to "/" through the gate; QTRY polls because the
    // route change does not have to finish before the click returns.
    QTRY_COMPARE(host.router->currentLocation(), QStringLiteral("/"));
}

void TestLanguageSelectionScreen::tappingTheSelectedTileAgainChangesNothing()
{
    ManualClock clock;
    testing::GateScreenHost host(QString(), QStringLiteral("/language-selection"));
    // The locale is stored before the screen is shown, so the screen opens with "en" already
    // selected.
    host.plugins->preferences->setString(QString::fromLatin1(LocaleKeys::kSelectedLocale), QStringLiteral("en"));
    auto* screen = host.show<LanguageSelectionScreen>();
    QCOMPARE(screen->selectedCode(), QStringLiteral("en"));
    clock.advance(400);
    // The grab is taken after 400 ms have settled any effects. Comparing it with a second grab,
    // taken after the re-tap and another 400 ms, shows that the tile's look did not change.
    const QImage before = screen->englishTile()->grab().toImage();
    QTest::mouseClick(screen->englishTile(), Qt::LeftButton);
    clock.advance(400);
    QCOMPARE(stored(host), QStringLiteral("en"));
    QCOMPARE(screen->selectedCode(), QStringLiteral("en"));
    QCOMPARE(screen->englishTile()->grab().toImage(), before);
}

void TestLanguageSelectionScreen::fromTheSettingsTheButtonGoesBack()
{
    ManualClock clock;
    testing::GateScreenHost host(QStringLiteral("user-1"), QStringLiteral("/worker/profile"));
    host.plugins->preferences->setString(QString::fromLatin1(LocaleKeys::kSelectedLocale), QStringLiteral("tr"));
    // The selection screen is pushed on top of /worker/profile, so Continue has a page to return
    // to instead of going on to "/".
    host.router->push(QStringLiteral("/language-selection"));
    QTRY_COMPARE(host.router->currentLocation(), QStringLiteral("/language-selection"));
    auto* screen = host.show<LanguageSelectionScreen>();
    QCOMPARE(screen->selectedCode(), QStringLiteral("tr"));
    // With "tr" already stored, Continue is enabled without any tap.
    QVERIFY(screen->continueButton()->isEnabled());
    QTest::mouseClick(screen->continueButton(), Qt::LeftButton);
    QTRY_COMPARE(host.router->currentLocation(), QStringLiteral("/worker/profile"));
}

QTEST_MAIN(TestLanguageSelectionScreen)
#include "tst_language_selection_screen.moc"
