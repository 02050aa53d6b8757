/*
 * Each fake records what the app asks of it in public fields and answers from fields a test sets
 * beforehand. Listening fakes turn listeners into Qt connections, so a test fires them through the
 * fake's emitting method. FakePlugins registers one of each and keeps raw pointers to them while
 * the registry owns them.
 */
#include "fake_plugins.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <stdexcept>

namespace talvine::testing {

// A start link that is set reaches each new listener at once, besides the connection that carries
// later deliver() calls.
void FakeAppLinks::listen(QObject* context, std::function<void(const QUrl&)> onLink)
{
    connect(this, &FakeAppLinks::linkReceived, context, onLink);
    if (startLink)
        onLink(*startLink);
}

QCoro::Task<std::optional<plugins::PickedFile>> FakeFilePicker::pickFile(QString, QStringList extensions)
{
    lastExtensions = extensions;
    co_return next;
}

QCoro::Task<bool> FakeLocalNotifications::initialize()
{
    co_return available;
}

QCoro::Task<void> FakeLocalNotifications::show(int id, QString title, QString body, QString payload)
{
    // Throws before recording, so shown lists only notifications made while available.
    if (!available)
        throw std::runtime_error("Desktop notifications are unavailable: no notification service is running");
    shown.append({id, title, body, payload});
    co_return;
}

void FakeLocalNotifications::listenActivations(QObject* context, std::function<void(const QString&)> onActivated)
{
    connect(this, &FakeLocalNotifications::activated, context, onActivated);
}

QCoro::Task<bool> FakeGeolocation::isLocationServiceEnabled()
{
    co_return serviceEnabled;
}

QCoro::Task<plugins::LocationPermission> FakeGeolocation::checkPermission()
{
    co_return permission;
}

QCoro::Task<plugins::LocationPermission> FakeGeolocation::requestPermission()
{
    // Also changes permission, so a later checkPermission() answers the post-request value.
    ++requests;
    permission = permissionAfterRequest;
    co_return permission;
}

QCoro::Task<std::optional<plugins::GeoPosition>> FakeGeolocation::lastKnownPosition()
{
    co_return lastKnown;
}

QCoro::Task<plugins::GeoPosition> FakeGeolocation::currentPosition(plugins::LocationAccuracy)
{
    if (!current)
        throw std::runtime_error("No position could be found in time");
    co_return *current;
}

void FakeGeolocation::listenPositions(QObject* context, plugins::LocationAccuracy, double,
                                      std::function<void(const plugins::GeoPosition&)> onPosition,
                                      std::function<void(const QString&)>)
{
    // Accuracy, distance filter and error callback are ignored; only emitPosition() reaches the
    // listener.
    connect(this, &FakeGeolocation::positionUpdated, context, onPosition);
}

std::optional<QString> FakePreferences::getString(const QString& key) const
{
    // A missing key gives nullopt, unlike a key stored with an empty value.
    const auto it = values.constFind(key);
    if (it == values.constEnd())
        return std::nullopt;
    return *it;
}

QSqlDatabase FakeSqlite::open(const QString& path, const QString& connectionName)
{
    // Reuses an existing connection of that name, closing it first so the new path takes effect,
    // and creates the file's directory.
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
        ? QSqlDatabase::database(connectionName, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.close();
    QDir().mkpath(QFileInfo(path).absolutePath());
    db.setDatabaseName(path);
    db.open();
    return db;
}

QCoro::Task<bool> FakeUrlLauncher::launch(QUrl url)
{
    // The address is recorded before the hook runs; answer is read after it, so the hook may
    // change it.
    launched.append(url);
    if (onLaunch)
        co_await onLaunch(url);
    co_return answer;
}

namespace {
class FakeWebViewController final : public plugins::WebViewController {
public:
    FakeWebViewController(QWidget* parent, std::shared_ptr<FakeWebViewFactory::Record> record)
        : m_widget(new QWidget(parent)), m_record(std::move(record))
    {}
    // The QPointer is null if the parent already destroyed the widget, so delete then does
    // nothing.
    ~FakeWebViewController() override { delete m_widget.data(); }
    QWidget* widget() override { return m_widget; }
    void setCallbacks(plugins::WebViewCallbacks callbacks) override { m_record->callbacks = std::move(callbacks); }
    void load(const QUrl& url) override { m_record->loads.append(url); }
    void reload() override
    {
        // Repeats the latest load; with nothing loaded it records nothing.
        if (!m_record->loads.isEmpty())
            m_record->loads.append(m_record->loads.constLast());
    }
    void runJavaScript(const QString& script, std::function<void(const QString&)> onResult) override
    {
        m_record->scripts.append(script);
        if (onResult)
            onResult(QString());
    }

private:
    QPointer<QWidget> m_widget;
    std::shared_ptr<FakeWebViewFactory::Record> m_record;
};
}  // namespace

std::unique_ptr<plugins::WebViewController> FakeWebViewFactory::create(QWidget* parent)
{
    // Each call replaces last; earlier controllers keep their own record.
    last = std::make_shared<Record>();
    return std::make_unique<FakeWebViewController>(parent, last);
}

namespace {
// The registry owns the plugin under its own key; the raw pointer stays valid as long as the
// registry does.
template <class T> T* addFake(plugins::PluginRegistry& registry)
{
    auto plugin = std::make_unique<T>();
    T* raw = plugin.get();
    registry.add(plugin->key(), std::move(plugin));
    return raw;
}
}  // namespace

// Relies on registry being declared before the pointers, so it is constructed before any fake is
// added.
FakePlugins::FakePlugins()
    : appLinks(addFake<FakeAppLinks>(registry)),
      filePicker(addFake<FakeFilePicker>(registry)),
      notifications(addFake<FakeLocalNotifications>(registry)),
      timeZone(addFake<FakeTimeZone>(registry)),
      geolocation(addFake<FakeGeolocation>(registry)),
      packageInfo(addFake<FakePackageInfo>(registry)),
      preferences(addFake<FakePreferences>(registry)),
      sqlite(addFake<FakeSqlite>(registry)),
      urlLauncher(addFake<FakeUrlLauncher>(registry)),
      webView(addFake<FakeWebViewFactory>(registry))
{}

}  // namespace talvine::testing
