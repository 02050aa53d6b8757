#pragma once

// One way to run an asynchronous action (a sign-in, a send, a save, a status change) of any
// QObject — a widget, a tile, a sheet or a controller: one at a time, shown busy meanwhile, every
// failure caught and logged under the caller's category, and nothing touched after the context
// (or the action itself) is gone. No caller guards a `co_await` by hand.
//
//   AsyncAction m_send{this, lcAuth};                  // a member of the widget or controller
//   m_send.run([repository, email] { return repository->resetPassword(email, redirect); },
//              {.busy = [this](bool busy) { m_busy = busy; refresh(); },
//               .done = [this] { m_linkSent = true; },
//               .failed = [this](const std::exception_ptr& error) { m_status = describeAuthError(error); }});
//   // With a result:  .done = [this](QJsonObject row) { ... }
//   // A view of a controller's action:  connect(&controller->saving(), &AsyncAction::busyChanged, ...)
//
// run() ignores the call while an earlier action of the same AsyncAction runs (answers false).
// Otherwise it calls busy(true) and emits busyChanged(true), then `work` (which returns a
// QCoro::Task); when that ends and both the context and the action still exist it calls
// done(result) or failed(error), then busy(false) and busyChanged(false). A failure that no
// `failed` takes (none given, or the context gone) is logged under the category, and so is an
// exception thrown by a step. Work that must finish whatever happens to the context (invalidating
// providers, refreshing the router) belongs in `work`, holding what it needs by value.

#include "core/error/error_message.h"
#include "core/logging/log_categories.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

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

class AsyncAction : public QObject {
    Q_OBJECT
public:
    // `context` is what the action belongs to; its steps run only while it exists. The action
    // is a member of it (not a child: it has no parent).
    explicit AsyncAction(QObject* context, LogCategory category = lcUi);
    AsyncAction(const AsyncAction&) = delete;
    AsyncAction& operator=(const AsyncAction&) = delete;

    bool isRunning() const { return m_running; }
    QObject* context() const { return m_context; }

    template <class Work, class T = typename detail::TaskValue<std::invoke_result_t<Work&>>::type>
    bool run(Work work, AsyncActionSteps<T> steps = {})
    {
        if (m_running)
            return false;
        setRunning(true);
        guarded([&] {
            if (steps.busy)
                steps.busy(true);
        });
        drive<Work, T>(QPointer<QObject>(m_context), QPointer<AsyncAction>(this), std::move(work), std::move(steps),
                       m_category);
        return true;
    }

signals:
    void busyChanged(bool busy);

private:
    template <class Work, class T>
    static QCoro::Task<void> drive(QPointer<QObject> context, QPointer<AsyncAction> self, Work work,
                                   AsyncActionSteps<T> steps, LogCategory category)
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
        if (!context || !self) {
            if (failure)
                qCWarning(category).noquote() << "An action of a closed view failed:" << errorMessageOf(failure);
            // An action that outlived its context is free again, without running a step.
            if (self)
                self->setRunning(false);
            co_return;
        }
        self->m_running = false;
        self->guarded([&] {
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
        });
        // A step may have closed the context.
        if (!context || !self)
            co_return;
        self->guarded([&] {
            if (steps.busy)
                steps.busy(false);
        });
        if (self && !self->m_running)
            emit self->busyChanged(false);
    }

    // Runs a step, logging whatever it throws.
    template <class Step> void guarded(Step step)
    {
        try {
            step();
        } catch (...) {
            qCWarning(m_category).noquote()
                << "A step of an action failed:" << errorMessageOf(std::current_exception());
        }
    }
    void setRunning(bool running);

    QPointer<QObject> m_context;
    LogCategory m_category;
    bool m_running = false;
};

}  // namespace talvine
