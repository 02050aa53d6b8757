#pragma once

// One way to run a widget's asynchronous action (a sign-in, a send, a save): one at a time, the
// widget shown busy meanwhile, every failure caught, and nothing touched after the widget is gone.
//
//   AsyncAction m_send{this, lcAuth};                  // a member of the widget
//   m_send.run([repository, email] { return repository->resetPassword(email, redirect); },
//              {.busy = [this](bool busy) { m_busy = busy; refresh(); },
//               .done = [this] { m_linkSent = true; },
//               .failed = [this](const std::exception_ptr& error) { m_status = describeAuthError(error); }});
//   // With a result:  .done = [this](QJsonObject row) { ... }
//
// run() ignores the call while an earlier action of the same AsyncAction runs (answers false).
// Otherwise it calls busy(true), then `work` (which returns a QCoro::Task); when that ends and
// the widget still exists it calls done(result) or failed(error), then busy(false) if the widget
// is still there. A failure that no `failed` takes (none given, or the widget gone) is logged under
// the category. Work that must finish whatever happens to the widget (invalidating providers,
// refreshing the router) belongs in `work`, holding what it needs by value.

#include "core/error/error_message.h"
#include "core/logging/log_categories.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace talvine {

namespace detail {
template <class Task> struct TaskValue;
template <class T> struct TaskValue<QCoro::Task<T>> {
    using type = T;
};
// What `done` takes: the result, or nothing for an action without one.
template <class T> struct DoneStep {
    using type = std::function<void(T)>;
};
template <> struct DoneStep<void> {
    using type = std::function<void()>;
};
}  // namespace detail

template <class T> struct AsyncActionSteps {
    using Done = typename detail::DoneStep<T>::type;

    std::function<void(bool)> busy = {};
    Done done = {};
    std::function<void(const std::exception_ptr&)> failed = {};
};

class AsyncAction {
public:
    explicit AsyncAction(QWidget* owner, LogCategory category = lcUi) : m_owner(owner), m_category(category) {}
    AsyncAction(const AsyncAction&) = delete;
    AsyncAction& operator=(const AsyncAction&) = delete;

    bool isRunning() const { return m_running; }

    template <class Work, class T = typename detail::TaskValue<std::invoke_result_t<Work&>>::type>
    bool run(Work work, AsyncActionSteps<T> steps = {})
    {
        if (m_running)
            return false;
        m_running = true;
        if (steps.busy)
            steps.busy(true);
        drive<Work, T>(QPointer<QWidget>(m_owner), this, std::move(work), std::move(steps), m_category);
        return true;
    }

private:
    template <class Work, class T>
    static QCoro::Task<void> drive(QPointer<QWidget> owner, AsyncAction* self, Work work, AsyncActionSteps<T> steps,
                                   LogCategory category)
    {
        std::exception_ptr failure;
        std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
        try {
            if constexpr (std::is_void_v<T>) {
                co_await work();
                result.emplace(true);
            } else {
                result.emplace(co_await work());
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // The action lives in the widget: both are gone together.
        if (!owner) {
            if (failure)
                qCWarning(category).noquote() << "An action of a closed view failed:" << errorMessageOf(failure);
            co_return;
        }
        self->m_running = false;
        if (failure) {
            if (steps.failed)
                steps.failed(failure);
            else
                qCWarning(category).noquote() << "An action failed:" << errorMessageOf(failure);
        } else if (steps.done) {
            if constexpr (std::is_void_v<T>)
                steps.done();
            else
                steps.done(std::move(*result));
        }
        if (owner && steps.busy)
            steps.busy(false);
    }

    QWidget* m_owner;
    LogCategory m_category;
    bool m_running = false;
};

}  // namespace talvine
