#pragma once

// The application root (createApplicationRoot) on one machine against the local backend, for
// end-to-end tests: its fake plugins and preferences, its secret store (surviving restarts), the
// backend client and the root widget while the app runs, and a sign-in through the real browser
// flow. A change of the signed-in user replaces `app` with the new root. Several machines may
// run in one test (a company and a worker); each root finds its own provider scope.
//
//   AppMachine company(true);          // a language is already chosen
//   company.start();
//   QTRY_COMPARE_WITH_TIMEOUT(company.location(), QStringLiteral("/login"), 20000);
//   company.signIn(demo::companyBosphorus.email);
//
// DesktopMachine is the one most tests drive: started at once in a desktop-sized window, its
// sign-in waiting for the login screen itself.

#include "app.h"
#include "core/di/app_plugins.h"
#include "core/di/supabase_client_provider.h"
#include "fake_backend_client.h"
#include "fake_plugins.h"
#include "features/auth/data/repositories/auth_repository.h"
#include "features/dashboard/presentation/screens/dashboard_branch_scaffold.h"
#include "local_backend.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/app/session_boundary.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/nav/app_side_nav.h"

#include <QTest>

#include <memory>

namespace talvine::testing {

// One machine: its preferences, its secret store (surviving restarts) and, while the app runs,
// the backend client and the root widget.
class AppMachine {
public:
    explicit AppMachine(bool languageChosen)
    {
        if (languageChosen)
            plugins.preferences->values.insert("selected_locale", "en");
        AppPlugins::install(&plugins.registry);
    }
    ~AppMachine()
    {
        stop();
        AppPlugins::install(nullptr);
    }

    // Starts the app on a new backend client; `overrides` go to its container beside the client.
    void start(std::vector<state::Override> overrides = {})
    {
        backend = std::make_unique<BackendClient>(store, true, transport);
        overrides.push_back(supabaseClientProvider.overrideWithValue(backend->client.get()));
        root.reset(createApplicationRoot(overriding(std::move(overrides))));
        boundary = root->findChild<SessionBoundary*>();
        QVERIFY(boundary);
        visited.clear();
        follow(qobject_cast<TalvineApp*>(boundary->child()));
        QVERIFY(app && app->router());
        // A change of the signed-in user builds a new application root with a new router.
        QObject::connect(boundary, &SessionBoundary::childReplaced, root.get(),
                         [this](QWidget* child) { follow(qobject_cast<TalvineApp*>(child)); });
        root->resize(1000, 700);
        root->show();
    }
    void stop()
    {
        root.reset();
        app = nullptr;
        boundary = nullptr;
        backend.reset();
    }

    // The location the user sees; none while a change of the signed-in user replaces the root
    // (the old root's router may still move meanwhile).
    QString location() const
    {
        if (boundary && boundary->isHandlingChange())
            return QString();
        return app->router()->hasPage() ? app->router()->matchedLocation() : QString();
    }
    std::shared_ptr<AuthRepository> repository() const
    {
        return ProviderScope::containerOf(app)->read(authRepositoryProvider);
    }
    state::ProviderContainer& container() const { return *ProviderScope::containerOf(app); }

    // The first visible widget of that kind in the window, or nullptr.
    template <class W> W* find() const
    {
        for (W* w : root->findChildren<W*>()) {
            if (w->isVisible())
                return w;
        }
        return nullptr;
    }
    // Clicks the workspace's side navigation at `index`.
    void tab(int index)
    {
        QTest::mouseClick(find<DashboardBranchScaffold>()->sideNav()->button(index), Qt::LeftButton);
    }
    // The messages of the toasts on screen.
    QStringList toasts() const
    {
        QStringList out;
        if (AppToaster* toaster = AppToaster::find(app))
            for (AppToastView* toast : toaster->toasts())
                out << toast->message();
        return out;
    }
    // Signs in from the app, as the sign-in button does; the browser picks the account.
    void signIn(const QString& email)
    {
        backend->loginHint = email;
        QVERIFY(waitForTask(repository()->signInWithGoogle(), 20000));
    }

    // Signs out from the app, as the account section does.
    void signOut() { waitForTask(repository()->signOut(), 20000); }

    FakePlugins plugins;
    std::shared_ptr<supabase::MemorySecretStore> store = std::make_shared<supabase::MemorySecretStore>();
    // The transport of the clients start() makes; none for the network's own.
    std::shared_ptr<supabase::HttpTransport> transport;
    std::unique_ptr<BackendClient> backend;
    std::unique_ptr<QWidget> root;
    SessionBoundary* boundary = nullptr;
    // The application root of the signed-in user (replaced when the user changes).
    TalvineApp* app = nullptr;
    QStringList visited;

private:
    void follow(TalvineApp* root)
    {
        app = root;
        if (!app || !app->router())
            return;
        if (app->router()->hasPage())
            visited << app->router()->matchedLocation();
        QObject::connect(app->router(), &router::Router::changed, app,
                         [this, router = app->router()] { visited << router->matchedLocation(); });
    }
};

// How long an end-to-end test waits for what the local backend brings.
constexpr int kEndToEndTimeoutMs = 30000;

// The machine most end-to-end tests drive: a language already chosen, the app started in a
// desktop-sized window, and a sign-in that first waits for the login screen.
class DesktopMachine : public AppMachine {
public:
    DesktopMachine() : AppMachine(true) { open(); }

    // Starts the app (again after stop()) in the desktop-sized window.
    void open(std::vector<state::Override> overrides = {})
    {
        start(std::move(overrides));
        root->resize(1280, 800);
    }
    void signIn(const QString& email)
    {
        QTRY_COMPARE_WITH_TIMEOUT(location(), QStringLiteral("/login"), kEndToEndTimeoutMs);
        AppMachine::signIn(email);
    }

protected:
    // For a machine whose overrides need its own members: it opens itself once they are made.
    struct Unopened {};
    explicit DesktopMachine(Unopened) : AppMachine(true) {}
};

}  // namespace talvine::testing
