#include "core/di/app_plugins.h"
#include "core/localization/locale_provider.h"
#include "fake_plugins.h"
#include "state/provider_container.h"

#include <QTest>

using namespace talvine;

class TestLocaleProvider : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_plugins = std::make_unique<testing::FakePlugins>();
        AppPlugins::install(&m_plugins->registry);
    }
    void cleanup() { AppPlugins::install(nullptr); }
    void startsWithTheSystemLanguagesWhenNothingIsStored();
    void setLocaleStoresTheCanonicalCodeAndNotifies();
    void aLaterStartBeginsWithTheStoredLanguage();

private:
    std::unique_ptr<testing::FakePlugins> m_plugins;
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
    container.listen(localeProvider, nullptr, [&](const AppLocale& l) { seen << l; });

    container.read(localeProvider.notifier()).setLocale(AppLocale(QStringLiteral("tr")));
    QCOMPARE(m_plugins->preferences->values.value(QStringLiteral("selected_locale")), QStringLiteral("tr"));
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen.last().languageCode, QStringLiteral("tr"));

    container.read(localeProvider.notifier()).setLocale(AppLocale(QStringLiteral("iw"), QStringLiteral("IL")));
    QCOMPARE(m_plugins->preferences->values.value(QStringLiteral("selected_locale")), QStringLiteral("he"));
}

void TestLocaleProvider::aLaterStartBeginsWithTheStoredLanguage()
{
    m_plugins->preferences->values.insert(QStringLiteral("selected_locale"), QStringLiteral("tr"));
    state::ProviderContainer container;
    QCOMPARE(container.read(localeProvider), AppLocale(QStringLiteral("tr")));
}

QTEST_GUILESS_MAIN(TestLocaleProvider)
#include "tst_locale_provider.moc"
