/*
 * Checks the locale provider against the preference values of the fake plugins. With nothing
 * stored under "selected_locale", a fresh container reads an unset locale. setLocale writes the
 * canonical language code under that key and notifies listeners. A container built after a value
 * is stored starts from that value. Each test makes its own ProviderContainer, so only the
 * preference map carries a choice from one start to the next.
 */
#include "core/localization/locale_provider.h"
#include "fake_plugins_test_case.h"
#include "state/provider_container.h"

#include <QTest>

using namespace talvine;

class TestLocaleProvider : public testing::FakePluginsTestCase {
    Q_OBJECT
private slots:
    void startsWithTheSystemLanguagesWhenNothingIsStored();
    void setLocaleStoresTheCanonicalCodeAndNotifies();
    void aLaterStartBeginsWithTheStoredLanguage();
};

void TestLocaleProvider::startsWithTheSystemLanguagesWhenNothingIsStored()
{
    state::ProviderContainer container;
    QVERIFY(!container.read(localeProvider).isSet());
}

void TestLocaleProvider::setLocaleStoresTheCanonicalCodeAndNotifies()
{
    state::ProviderContainer container;
    QList<AppLocale> seen;
    // The listener appends each locale it hears. A size of 1 after a single setLocale also shows
    // that listen does not call it with the current value when it registers.
    container.listen(localeProvider, nullptr, [&](const AppLocale& l) { seen << l; });

    container.read(localeProvider.notifier()).setLocale(AppLocale(QStringLiteral("tr")));
    QCOMPARE(plugins().preferences->values.value(QStringLiteral("selected_locale")), QStringLiteral("tr"));
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.last().languageCode, QStringLiteral("tr"));

    // The stored code is the canonical language code, not the one given, and it carries no region:
    // "iw" with "IL" is written as "he".
    container.read(localeProvider.notifier()).setLocale(AppLocale(QStringLiteral("iw"), QStringLiteral("IL")));
    QCOMPARE(plugins().preferences->values.value(QStringLiteral("selected_locale")), QStringLiteral("he"));
}

void TestLocaleProvider::aLaterStartBeginsWithTheStoredLanguage()
{
    // The value is inserted before the container exists, so the provider can only have got it from
    // the preferences when the container first read it.
    plugins().preferences->values.insert(QStringLiteral("selected_locale"), QStringLiteral("tr"));
    state::ProviderContainer container;
    QCOMPARE(container.read(localeProvider), AppLocale(QStringLiteral("tr")));
}

QTEST_GUILESS_MAIN(TestLocaleProvider)
#include "tst_locale_provider.moc"
