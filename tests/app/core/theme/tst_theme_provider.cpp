/*
 * Checks the theme mode provider, which starts at system and, once the event loop runs, restores a
 * mode from the fake preferences. A per-user key "theme_mode_<user>" beats the machine key
 * "theme_mode", and an unrecognized stored value yields system. Each test overrides the backend
 * client provider with a fake backend for one user id, so the signed-in user decides which
 * per-user key is read or written. Setting a new mode writes the machine key, plus the user key
 * when signed in, and notifies listeners once. Invalidating both providers builds a fresh notifier
 * that restores the next user's choice.
 */
#include "core/di/supabase_client_provider.h"
#include "core/theme/theme_provider.h"
#include "fake_backend_client.h"
#include "fake_plugins_test_case.h"
#include "state/provider_container.h"

#include <QSignalSpy>
#include <QTest>

using namespace talvine;

Q_DECLARE_METATYPE(ThemeMode)
Q_DECLARE_METATYPE(std::optional<ThemeMode>)

class TestThemeProvider : public testing::FakePluginsTestCase {
    Q_OBJECT
private slots:
    void restore_data();
    void restore();
    void settingTheCurrentModeWritesNothing();
    void setWrites_data();
    void setWrites();
    void invalidationRestoresTheNextUsersChoice();

private:
    // The first read builds the notifier but still returns system; only after queued events are
    // processed does the second read return the restored mode.
    ThemeMode restored(state::ProviderContainer& container)
    {
        container.read(themeModeProvider);
        QCoreApplication::processEvents();  // the restore runs after the build
        return container.read(themeModeProvider);
    }
};

void TestThemeProvider::restore_data()
{
    QTest::addColumn<QString>("user");  // session user, empty for none
    QTest::addColumn<QString>("machine");  // "theme_mode", empty for unset
    QTest::addColumn<QString>("userChoice");  // "theme_mode_<user>", empty for unset
    QTest::addColumn<ThemeMode>("expected");
    QTest::newRow("nothing stored") << "u1"
                                    << ""
                                    << "" << ThemeMode::system;
    QTest::newRow("machine choice for a new user") << "u1"
                                                   << "dark"
                                                   << "" << ThemeMode::dark;
    QTest::newRow("the user's own choice wins") << "u1"
                                                << "dark"
                                                << "light" << ThemeMode::light;
    QTest::newRow("signed out: machine choice") << ""
                                                << "light"
                                                << "" << ThemeMode::light;
    QTest::newRow("unknown value ignored") << "u1"
                                           << "sepia"
                                           << "" << ThemeMode::system;
    // "Dark" differs from "dark" only in case, so it counts as unknown; the row expects system
    // rather than the machine's dark, so an unreadable user value does not fall back to the
    // machine key.
    QTest::newRow("unknown user value ignored, no fallback") << "u1"
                                                             << "dark"
                                                             << "Dark" << ThemeMode::system;
    // A stored "system" is a valid user choice, so it still overrides the machine's dark.
    QTest::newRow("explicit system") << "u1"
                                     << "dark"
                                     << "system" << ThemeMode::system;
}

void TestThemeProvider::restore()
{
    QFETCH(QString, user);
    QFETCH(QString, machine);
    QFETCH(QString, userChoice);
    QFETCH(ThemeMode, expected);

    testing::FakeBackendClient backend(user);
    // Empty columns leave a key absent rather than storing an empty string; in the signed-out row
    // no per-user key is ever inserted.
    if (!machine.isEmpty())
        plugins().preferences->values.insert("theme_mode", machine);
    if (!userChoice.isEmpty())
        plugins().preferences->values.insert("theme_mode_" + user, userChoice);
    state::ProviderContainer container(testing::overriding({supabaseClientProvider.overrideWithValue(backend.get())}));

    QCOMPARE(container.read(themeModeProvider), ThemeMode::system);  // before the restore
    QCOMPARE(restored(container), expected);
}

void TestThemeProvider::settingTheCurrentModeWritesNothing()
{
    testing::FakeBackendClient backend("u1");
    state::ProviderContainer container(testing::overriding({supabaseClientProvider.overrideWithValue(backend.get())}));
    restored(container);
    // Nothing is stored and the restored mode is system, so setting system again is no change; the
    // still-empty store shows that no key was written.
    testing::waitForTask(container.read(themeModeProvider.notifier()).setThemeMode(ThemeMode::system));
    QVERIFY(plugins().preferences->values.isEmpty());
}

void TestThemeProvider::setWrites_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("signed in") << "u1" << QStringList{"theme_mode", "theme_mode_u1"};
    QTest::newRow("signed out") << "" << QStringList{"theme_mode"};
}

void TestThemeProvider::setWrites()
{
    QFETCH(QString, user);
    QFETCH(QStringList, keys);

    testing::FakeBackendClient backend(user);
    state::ProviderContainer container(testing::overriding({supabaseClientProvider.overrideWithValue(backend.get())}));
    restored(container);
    int notified = 0;
    // The listener counts every new value, so the count of one below shows a single notification
    // for the change from system to dark.
    auto subscription = container.listen(themeModeProvider, nullptr, [&notified](const ThemeMode&) { ++notified; });
    testing::waitForTask(container.read(themeModeProvider.notifier()).setThemeMode(ThemeMode::dark));
    QCOMPARE(container.read(themeModeProvider), ThemeMode::dark);
    QCOMPARE(notified, 1);
    QStringList written = plugins().preferences->values.keys();
    // Sorting makes the comparison independent of the store's key order; for "u1" the expected
    // order is "theme_mode", then "theme_mode_u1".
    written.sort();
    QCOMPARE(written, keys);
    for (const QString& key : keys)
        QCOMPARE(plugins().preferences->values.value(key), QStringLiteral("dark"));
}

void TestThemeProvider::invalidationRestoresTheNextUsersChoice()
{
    testing::FakeBackendClient first("u1");
    testing::FakeBackendClient second("u2");
    supabase::SupabaseClient* current = first.get();
    plugins().preferences->values.insert("theme_mode_u1", "dark");
    plugins().preferences->values.insert("theme_mode_u2", "light");
    state::ProviderContainer container(
        testing::overriding({supabaseClientProvider.overrideWith([&current](state::Ref&) { return current; })}));
    QCOMPARE(restored(container), ThemeMode::dark);

    current = second.get();
    // The client provider is invalidated first, so the theme provider's rebuild reads the second
    // client and restores u2's "light".
    container.invalidate(supabaseClientProvider);
    container.invalidate(themeModeProvider);
    QCOMPARE(container.read(themeModeProvider), ThemeMode::system);  // a fresh notifier starts over
    QCOMPARE(restored(container), ThemeMode::light);
}

QTEST_MAIN(TestThemeProvider)
#include "tst_theme_provider.moc"
