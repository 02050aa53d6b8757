#pragma once

#include "router/router.h"

#include <QPointer>
#include <QWidget>
#include <unordered_map>

class QStackedLayout;

namespace talvine::router {

class StatefulNavigationShell;

// Shows the router's current page. Pages stay alive (hidden) while they are in the stack, so a
// page under a pushed one, and every shown branch of a shell, keep their state.
class RouterView : public QWidget {
    Q_OBJECT

public:
    explicit RouterView(Router* router, QWidget* parent = nullptr);
    ~RouterView() override;

    Router* router() const { return m_router; }
    // The top-level widget shown: a page, a shell's frame or the error page; nullptr before the first.
    QWidget* currentWidget() const;
    // The page the user sees: inside a shell, the current branch's page.
    QWidget* currentPage() const;

private:
    struct Shown {
        QPointer<QWidget> widget;
        QPointer<StatefulNavigationShell> shell;
    };

    void sync();

    QPointer<Router> m_router;
    QStackedLayout* m_layout;
    std::unordered_map<quint64, Shown> m_shown;
    quint64 m_currentKey = 0;
};

}  // namespace talvine::router
