/*
 * Declares one fake per plugin interface, each with public fields that a test presets to choose
 * answers and reads back to see what the app asked. The fakes that deliver events are QObjects
 * whose signal carries the event to whatever the listen method connected, and a test raises it by
 * calling the matching emitting method. FakePlugins builds and registers them all and exposes
 * typed pointers into its registry.
 */
#pragma once

// In-memory stand-ins for the native plugins, for tests.

#include "plugins/app_links.h"
#include "plugins/file_picker.h"
#include "plugins/geolocation.h"
#include "plugins/local_notifications.h"
#include "plugins/package_info.h"
#include "plugins/plugin_registry.h"
#include "plugins/preferences.h"
#include "plugins/sqlite.h"
#include "plugins/time_zone.h"
#include "plugins/url_launcher.h"
#include "plugins/web_view.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

namespace talvine::testing {

class FakeAppLinks final : public QObject, public plugins::AppLinks {
    Q_OBJECT
public:
    // Both the answer of initialLink() and the link replayed to each new listener.
    std::optional<QUrl> startLink;
    std::optional<QUrl> initialLink() const override { return startLink; }
    void listen(QObject* context, std::function<void(const QUrl&)> onLink) override;
    // Delivers link to every listener, as a forwarded start would.
    void deliver(const QUrl& link) { emit linkReceived(link); }
signals:
    void linkReceived(const QUrl& link);
};

class FakeFilePicker final : public plugins::FilePicker {
public:
    std::optional<plugins::PickedFile> next;  // what the "user" picks; nothing = cancel
    // Filter of the latest pickFile() call.
    QStringList lastExtensions;
    QCoro::Task<std::optional<plugins::PickedFile>> pickFile(QString title, QStringList extensions) override;
};

class FakeLocalNotifications final : public QObject, public plugins::LocalNotifications {
    Q_OBJECT
public:
    struct Shown {
        int id;
        QString title, body, payload;
    };
    // Answer of initialize(); when false, show() throws instead of recording.
    bool available = true;
    // Every notification shown, in order.
    QList<Shown> shown;
    QCoro::Task<bool> initialize() override;
    QCoro::Task<void> show(int id, QString title, QString body, QString payload) override;
    void listenActivations(QObject* context, std::function<void(const QString&)> onActivated) override;
    // Runs every activation listener with payload.
    void activate(const QString& payload) { emit activated(payload); }
signals:
    void activated(const QString& payload);
};

class FakeTimeZone final : public plugins::TimeZone {
public:
    QString name = QStringLiteral("Europe/Istanbul");
    QString localTimeZoneName() const override { return name; }
};

class FakeGeolocation final : public QObject, public plugins::Geolocation {
    Q_OBJECT
public:
    bool serviceEnabled = true;
    // What checkPermission() answers until a request replaces it with permissionAfterRequest.
    plugins::LocationPermission permission = plugins::LocationPermission::whileInUse;
    plugins::LocationPermission permissionAfterRequest = plugins::LocationPermission::whileInUse;
    // Answer of lastKnownPosition(); empty means none known.
    std::optional<plugins::GeoPosition> lastKnown;
    // Answer of currentPosition(); empty makes it throw.
    std::optional<plugins::GeoPosition> current;
    // Number of requestPermission() calls.
    int requests = 0;

    QCoro::Task<bool> isLocationServiceEnabled() override;
    QCoro::Task<plugins::LocationPermission> checkPermission() override;
    QCoro::Task<plugins::LocationPermission> requestPermission() override;
    QCoro::Task<std::optional<plugins::GeoPosition>> lastKnownPosition() override;
    QCoro::Task<plugins::GeoPosition> currentPosition(plugins::LocationAccuracy accuracy) override;
    void listenPositions(QObject* context, plugins::LocationAccuracy accuracy, double distanceFilter,
                         std::function<void(const plugins::GeoPosition&)> onPosition,
                         std::function<void(const QString&)> onError) override;
    // Sends p to every position listener.
    void emitPosition(const plugins::GeoPosition& p) { emit positionUpdated(p); }
signals:
    void positionUpdated(const talvine::plugins::GeoPosition& position);
};

class FakePackageInfo final : public plugins::PackageInfo {
public:
    plugins::PackageInfoData data{QStringLiteral("Talvine"), QStringLiteral("com.talvine.app"), QStringLiteral("1.0.0"),
                                  QStringLiteral("1")};
    plugins::PackageInfoData info() const override { return data; }
};

class FakePreferences final : public plugins::Preferences {
public:
    // The stored preferences; a test may preset or inspect them directly.
    QHash<QString, QString> values;
    std::optional<QString> getString(const QString& key) const override;
    void setString(const QString& key, const QString& value) override { values.insert(key, value); }
    void remove(const QString& key) override { values.remove(key); }
};

// Opens real SQLite files (tests run in their own HOME).
class FakeSqlite final : public plugins::Sqlite {
public:
    // Unlike the other fakes it touches disk, opening the database with the QSQLITE driver.
    QSqlDatabase open(const QString& path, const QString& connectionName) override;
};

class FakeUrlLauncher final : public plugins::UrlLauncher {
public:
    // Every address passed to launch(), in order, whatever the answer.
    QList<QUrl> launched;
    // What launch() answers after the hook.
    bool answer = true;
    // Runs for each launch (for instance: follow the address the way a browser would).
    std::function<QCoro::Task<void>(QUrl)> onLaunch;
    QCoro::Task<bool> launch(QUrl url) override;
};

class FakeWebViewFactory final : public plugins::WebViewFactory {
public:
    // What one web view was asked: loads and reloads, scripts run, and the callbacks it was given.
    struct Record {
        QList<QUrl> loads;
        QStringList scripts;
        plugins::WebViewCallbacks callbacks;
    };
    // Record of the most recently created controller; null before the first create().
    std::shared_ptr<Record> last;
    std::unique_ptr<plugins::WebViewController> create(QWidget* parent) override;
};

// A registry holding one fake of each plugin, in the runner's order.
struct FakePlugins {
    FakePlugins();
    // Declared before the pointers so it exists when the constructor registers the fakes into it.
    plugins::PluginRegistry registry;
    // These pointers are owned by registry and valid while this object lives.
    FakeAppLinks* appLinks;
    FakeFilePicker* filePicker;
    FakeLocalNotifications* notifications;
    FakeTimeZone* timeZone;
    FakeGeolocation* geolocation;
    FakePackageInfo* packageInfo;
    FakePreferences* preferences;
    FakeSqlite* sqlite;
    FakeUrlLauncher* urlLauncher;
    FakeWebViewFactory* webView;
};

}  // namespace talvine::testing
