#pragma once

// A host for the screens of the redirect gate in widget tests: a backend client whose requests
// go to a handler (optionally held at a latch until the test opens it), fake plugins, a plain
// router standing in for the app's (it records where the screens send it and counts refreshes),
// and a window with a provider scope and a toaster around the screen.
//
//   GateScreenHost host(QStringLiteral("user-1"));          // signed in as user-1
//   host.handler = [](const supabase::HttpRequest& r) { return supabase::testing::status(204); };
//   auto* screen = host.show<RoleSelectionScreen>();
//   QTRY_COMPARE(host.router->currentLocation(), QStringLiteral("/login"));

#include "core/di/app_plugins.h"
#include "core/di/supabase_client_provider.h"
#include "core/routes/router_provider.h"
#include "fake_backend_client.h"
#include "fake_plugins.h"
#include "fake_transport.h"
#include "router/router.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "supabase/memory_secret_store.h"
#include "supabase/session.h"
#include "supabase/supabase_client.h"
#include "test_backend_tiles.h"
#include "test_latch.h"
#include "wait_for_task.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace talvine::testing {

// Answers from `handler`, after `gate` opens when one is set; records every request.
class GatedTransport final : public supabase::HttpTransport {
public:
    std::function<supabase::HttpResponse(const supabase::HttpRequest&)> handler
        = [](const supabase::HttpRequest&) { return supabase::testing::status(404); };
    Latch* gate = nullptr;
    QList<supabase::HttpRequest> requests;

    QCoro::Task<supabase::HttpResponse> send(supabase::HttpRequest request) override
    {
        requests.append(request);
        if (gate)
            co_await gate->wait();
        co_return handler(request);
    }
    QList<supabase::HttpRequest> requestsTo(const QString& pathSuffix) const
    {
        QList<supabase::HttpRequest> out;
        for (const auto& r : requests)
            if (r.url.path().endsWith(pathSuffix))
                out.append(r);
        return out;
    }
};

struct GateScreenHost {
    std::shared_ptr<GatedTransport> transport = std::make_shared<GatedTransport>();
    std::shared_ptr<supabase::MemorySecretStore> secrets = std::make_shared<supabase::MemorySecretStore>();
    std::unique_ptr<FakePlugins> plugins = std::make_unique<FakePlugins>();
    std::unique_ptr<supabase::SupabaseClient> client;
    std::unique_ptr<router::Router> router;
    int refreshes = 0;
    std::unique_ptr<QWidget> window;
    ProviderScope* scope = nullptr;
    AppToaster* toaster = nullptr;

    // Signed in as `userId` when it is not empty; the router starts at `location`.
    explicit GateScreenHost(const QString& userId = {}, const QString& location = QStringLiteral("/login"))
    {
        AppPlugins::install(&plugins->registry);
        useTestBackendTiles();
        supabase::SupabaseOptions options;
        options.url = QUrl(QStringLiteral("http://127.0.0.1:9"));
        options.anonKey = QStringLiteral("anon-key");
        options.autoRefreshToken = false;
        options.transport = transport;
        options.secretStore = secrets;
        options.urlLauncher = plugins->urlLauncher;
        options.appLinks = plugins->appLinks;  // the browser's answers, as plugins->appLinks->deliver(link)
        if (!userId.isEmpty()) {
            storeSession(*secrets, options.url,
                         QJsonObject{{"id", userId}, {"email", userId + QStringLiteral("@example.com")}}, userId,
                         QDateTime::currentSecsSinceEpoch());
        }
        client = std::make_unique<supabase::SupabaseClient>(std::move(options));
        waitForTask(client->initialize(), 5000);

        router::RouterConfig config;
        config.initialLocation = location;
        for (const char* path : {"/", "/login", "/forgot-password", "/password-recovery", "/role-selection",
                                 "/language-selection", "/worker", "/worker/profile"}) {
            config.routes.emplace_back(router::Route(
                QString::fromLatin1(path), [](const router::RouterState& s) { return new QLabel(s.matchedLocation); }));
        }
        config.redirect = [this](const router::RouterState&) -> QCoro::Task<std::optional<QString>> {
            ++refreshes;
            co_return std::nullopt;
        };
        router = std::make_unique<router::Router>(std::move(config));
        if (!QTest::qWaitFor([this] { return router->hasPage(); }, 5000))
            qWarning("the test router has no page");
        refreshes = 0;

        window = std::make_unique<QWidget>();
        window->resize(720, 900);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        state::ContainerOptions containerOptions;
        containerOptions.overrides = {supabaseClientProvider.overrideWithValue(client.get()),
                                      appRouterProvider.overrideWithValue(router.get())};
        scope = new ProviderScope(std::move(containerOptions), window.get());
        layout->addWidget(scope);
        // On the root under the window, as the app installs it.
        toaster = AppToaster::install(scope);
    }
    ~GateScreenHost()
    {
        window.reset();
        router->dispose();
        AppPlugins::install(nullptr);
    }

    // Builds the screen with the scope's container (as the route table would), puts it under the
    // scope and shows the window.
    template <class Screen> Screen* show()
    {
        auto* screen = new Screen(scope->container());
        scope->setChild(screen);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the window was not exposed");
        window->activateWindow();
        return screen;
    }

    // Saves the window as a PNG under the build tree's gallery (when the test was given one).
    void saveShot(const QString& name) const
    {
#ifdef TALVINE_GALLERY_DIR
        QDir().mkpath(QStringLiteral(TALVINE_GALLERY_DIR));
        window->grab().save(QStringLiteral(TALVINE_GALLERY_DIR "/") + name + QStringLiteral(".png"));
#else
        Q_UNUSED(name);
#endif
    }

    QStringList toastMessages() const
    {
        QStringList out;
        for (AppToastView* t : toaster->toasts())
            out << t->message();
        return out;
    }
};

}  // namespace talvine::testing
