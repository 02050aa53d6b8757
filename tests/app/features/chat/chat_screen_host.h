#pragma once

// A window for the conversation screens in widget tests: a provider scope on the test backend of
// chat_test_backend.h (its client, its feeds, the test's overrides), a plain router standing in
// for the app's (its pages only name their location, so a test sees where the screens sent it),
// and a toaster over it all.
//
//   ChatScreenHost host({accessIs(kLockedWorker)});
//   host.backend.answer("GET messages", rows({}));
//   auto* screen = host.show(new ChatDetailScreen(host.container(), kOther, "Ann", {}, {}));
//   host.saveShot("chat-detail-locked-light-1280");

#include "chat_test_backend.h"
#include "gallery_language.h"

#include "core/routes/router_provider.h"
#include "core/theme/app_theme.h"
#include "router/router.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/feedback/app_top_toast.h"

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace chattest {

struct ChatScreenHost {
    ChatTestBackend backend;
    std::unique_ptr<router::Router> router;
    std::unique_ptr<QWidget> window;
    ProviderScope* scope = nullptr;
    AppToaster* toaster = nullptr;

    explicit ChatScreenHost(std::vector<state::Override> overrides = {}, bool signedIn = true,
                            const QString& location = QStringLiteral("/worker/chat"))
        : backend(signedIn)
    {
        router::RouterConfig config;
        config.initialLocation = location;
        for (const char* path : {"/worker/chat", "/company/chat", "/chat/:otherUserId"}) {
            config.routes.emplace_back(router::Route(QString::fromLatin1(path),
                                                     [](const router::RouterState& s) { return new QLabel(s.uri); }));
        }
        router = std::make_unique<router::Router>(std::move(config));
        if (!QTest::qWaitFor([this] { return router->hasPage(); }, 5000))
            qWarning("the test router has no page");

        window = std::make_unique<QWidget>();
        window->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        overrides.push_back(appRouterProvider.overrideWithValue(router.get()));
        scope = new ProviderScope(backend.containerOptions(std::move(overrides)), window.get());
        layout->addWidget(scope);
        // On the root under the window, as the app installs it.
        toaster = AppToaster::install(scope);
        setBrightness(Brightness::light);
    }
    ~ChatScreenHost()
    {
        window.reset();
        router->dispose();
        ChatTestBackend::settle();
    }

    // The app's theme of that brightness, with the page background behind the screen.
    void setBrightness(Brightness brightness)
    {
        AppTheme::apply(brightness);
        QPalette palette = AppTheme::of(brightness).palette();
        palette.setColor(QPalette::Window, AppTheme::backgroundColorOf(brightness));
        window->setPalette(palette);
    }

    state::ProviderContainer& container() { return scope->container(); }

    // Places the screen, built with container(), under the scope (as the router would) and shows
    // the window at `size`.
    template <class Screen> Screen* show(Screen* screen, QSize size = QSize(1000, 760))
    {
        scope->setChild(screen);
        window->resize(size);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the window was not exposed");
        ChatTestBackend::settle();
        return screen;
    }

    // Saves the window under the build tree's screen gallery (when the test was given one), in
    // the Turkish pass after checking that no text is left in English.
    void saveShot(const QString& name) const
    {
#ifdef TALVINE_GALLERY_DIR
        talvine::testing::verifyShownInGalleryLanguage(window.get(), name);
        const QString dir = QStringLiteral(TALVINE_GALLERY_DIR "/") + talvine::testing::galleryScreensFolder();
        QDir().mkpath(dir);
        // The window as its next paint shows it: the layouts that a new state asked for done.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
#else
        Q_UNUSED(name);
#endif
    }

    QStringList toastMessages() const
    {
        QStringList out;
        for (AppToastView* toast : toaster->toasts())
            out << toast->message();
        return out;
    }
};

}  // namespace chattest
