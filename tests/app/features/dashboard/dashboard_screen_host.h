#pragma once

// A host for the dashboard screens in widget tests: a backend client signed in as "user-1" whose
// requests go to a handler (held at a latch when the test sets one), provider overrides, a window
// with the provider scope and a toaster, and the app's route table over the scope's container on
// a router without a gate.
//
//   ControlledFuture<WorkerStats> stats;
//   DashboardScreenHost host({stats.overrideOf(workerStatsProvider)});
//   auto* screen = host.show<WorkerHomeScreen>();
//   stats.resolve({3, 1});

#include "core/di/supabase_client_provider.h"
#include "core/error/app_exception.h"
#include "core/routes/app_router.h"
#include "core/routes/router_provider.h"
#include "fake_transport.h"
#include "features/notifications/presentation/controllers/notification_controller.h"
#include "gate_screen_host.h"
#include "router/router.h"
#include "router/router_view.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/nav/glass_tab_bar.h"
#include "shared/widgets/paint/app_text.h"
#include "state/future_provider.h"
#include "state/retry_policy.h"
#include "test_latch.h"

#include <QJsonArray>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <type_traits>

namespace talvine::testing {

// The value of an overridden future provider, decided by the test: every build waits until
// resolve() or fail() gives the outcome; pending() makes the next builds wait again.
template <class T> class ControlledFuture {
public:
    state::Override overrideOf(const state::FutureProvider<T>& provider) const
    {
        std::shared_ptr<Shared> shared = m_shared;
        return provider.overrideWith([shared](state::Ref&) { return run(shared); });
    }
    void resolve(T value)
    {
        m_shared->value = std::move(value);
        m_shared->error.reset();
        m_shared->latch->open();
    }
    void fail(const QString& message)
    {
        m_shared->error = message;
        m_shared->latch->open();
    }
    void pending() { m_shared->latch = std::make_shared<Latch>(); }

private:
    struct Shared {
        std::shared_ptr<Latch> latch = std::make_shared<Latch>();
        std::optional<T> value;
        std::optional<QString> error;
    };
    static QCoro::Task<T> run(std::shared_ptr<Shared> shared)
    {
        std::shared_ptr<Latch> latch = shared->latch;
        co_await latch->wait();
        if (shared->error)
            throw AppException(*shared->error);
        // A copy: co_return may move from what it is given, and the value serves every build.
        T value = *shared->value;
        co_return value;
    }
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

struct DashboardScreenHost {
    GateScreenHost gate;
    std::unique_ptr<router::Router> router;
    std::unique_ptr<QWidget> window;
    ProviderScope* scope = nullptr;
    AppToaster* toaster = nullptr;

    explicit DashboardScreenHost(std::vector<state::Override> overrides = {},
                                 const QString& location = QStringLiteral("/worker"), int width = 1280,
                                 int height = 820, const QString& userId = QStringLiteral("user-1"))
        : gate(userId)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, height);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        state::ContainerOptions options;
        options.overrides = std::move(overrides);
        options.overrides.push_back(supabaseClientProvider.overrideWithValue(gate.client.get()));
        // The headers' bell without a realtime socket: its list never arrives.
        options.overrides.push_back(
            notificationsProvider.overrideWith([](state::Ref&) { return state::Stream<QList<QJsonObject>>::never(); }));
        // The router is made over the scope's container below; screens read it only once shown.
        options.overrides.push_back(appRouterProvider.overrideWith([this](state::Ref&) { return router.get(); }));
        options.retry = state::noRetryPolicy();
        scope = new ProviderScope(std::move(options), window.get());
        layout->addWidget(scope);
        // On the root under the window, as the app installs it.
        toaster = AppToaster::install(scope);

        router::RouterConfig config;
        config.routes = appRouteTable(scope->container());
        config.initialLocation = location;
        router = std::make_unique<router::Router>(std::move(config));
    }
    ~DashboardScreenHost()
    {
        window.reset();
        router->dispose();
    }

    state::ProviderContainer& container() { return scope->container(); }

    // Builds the widget, with the scope's container first when it takes one (as the route table
    // does), puts it under the scope and shows the window.
    template <class Screen, class... Args> Screen* show(Args&&... args)
    {
        Screen* screen;
        if constexpr (std::is_constructible_v<Screen, state::ProviderContainer&, Args&&...>)
            screen = new Screen(container(), std::forward<Args>(args)...);
        else
            screen = new Screen(std::forward<Args>(args)...);
        scope->setChild(screen);
        exposeWindow();
        return screen;
    }
    // The router's pages under the scope (the shells and their tabs).
    router::RouterView* showRouter()
    {
        auto* view = new router::RouterView(router.get());
        scope->setChild(view);
        exposeWindow();
        return view;
    }
    void exposeWindow()
    {
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the window was not exposed");
    }

    // The requests sent to a REST table with that method.
    QList<supabase::HttpRequest> requests(const QByteArray& method, const QString& table) const
    {
        QList<supabase::HttpRequest> out;
        for (const supabase::HttpRequest& r : gate.transport->requests) {
            if (r.method == method && r.url.path() == QStringLiteral("/rest/v1/") + table)
                out.append(r);
        }
        return out;
    }

    QStringList toastMessages() const
    {
        QStringList out;
        for (AppToastView* t : toaster->toasts())
            out << t->message();
        return out;
    }
};

// The rows of a list screen's faces test: `emptyTag` with the screen's text when there are no rows,
// and "failed" with its text for a failed read. The test reads its row with faceRow().
template <class Face> void addFaceRows(const char* emptyTag, const QString& emptyText, const QString& failedText)
{
    QTest::addColumn<bool>("fails");
    QTest::addColumn<int>("face");
    QTest::addColumn<QString>("message");
    QTest::newRow(emptyTag) << false << int(Face::empty) << emptyText;
    QTest::newRow("failed") << true << int(Face::error) << failedText;
}

// A row of addFaceRows(): the face expected (as an int) and its message once the read settles.
struct FaceRow {
    bool fails;
    int face;
    QString message;

    // Settles the read as the row says: no rows, or failed with `error`.
    template <class T> void settle(ControlledFuture<T>& read, const QString& error) const
    {
        if (fails)
            read.fail(error);
        else
            read.resolve({});
    }
};

inline FaceRow faceRow()
{
    QFETCH(bool, fails);
    QFETCH(int, face);
    QFETCH(QString, message);
    return {fails, face, message};
}

// An applicant pictured by the galleries: who, the status, the job applied for.
struct DemoApplicant {
    const char* name;
    const char* status;
    const char* title;
};

// The company's applicants list rows of the people, numbered from 1 in order: applications
// 0b000000-0000-4000-8000-00000000000<n> by workers a<n>.
inline QList<QJsonObject> demoApplicants(std::initializer_list<DemoApplicant> people)
{
    QList<QJsonObject> rows;
    int i = 0;
    for (const DemoApplicant& p : people) {
        ++i;
        rows.append(QJsonObject{{"id", QStringLiteral("0b000000-0000-4000-8000-00000000000%1").arg(i)},
                                {"status", p.status},
                                {"users", QJsonObject{{"id", QStringLiteral("a%1").arg(i)}, {"full_name", p.name}}},
                                {"jobs", QJsonObject{{"title", p.title}}}});
    }
    return rows;
}

// Four applicants to a demo company's jobs, two of them still applied.
inline QList<QJsonObject> demoCompanyApplicants()
{
    return demoApplicants({{"Blerim Gashi", "applied", "Delivery Driver"},
                           {"Dren Berisha", "applied", "Warehouse Assistant"},
                           {"Jonas Weber", "rejected", "Electrician"},
                           {"Arta Krasniqi", "interview", "Structural Welder"}});
}

inline supabase::HttpResponse rows(const QJsonArray& list, int status = 200)
{
    return supabase::testing::jsonResponse(status, list);
}

// A refusal of the REST interface with its message.
inline supabase::HttpResponse refusal(int status, const QString& code, const QString& message)
{
    return supabase::testing::jsonResponse(status, QJsonObject{{"code", code}, {"message", message}});
}

// The texts of the visible AppText widgets under `root`, in tree order.
inline QStringList visibleTexts(const QWidget* root)
{
    QStringList texts;
    for (const AppText* text : root->findChildren<AppText*>()) {
        if (text->isVisibleTo(root->window()) && !text->text().isEmpty())
            texts << text->text();
    }
    return texts;
}

// Clicks tab `index` of a tab bar where a person would: on the tab's area of the box inside.
inline void clickTab(GlassTabBar* bar, int index)
{
    const QPoint point = bar->tabRect(index).center().toPoint();
    QWidget* box = bar->childAt(point);
    QWidget* target = box ? box : bar;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(bar, point));
}

}  // namespace talvine::testing
