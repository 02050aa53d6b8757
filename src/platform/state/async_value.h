#pragma once

#include <QString>
#include <exception>
#include <optional>
#include <utility>

namespace talvine::state {

// Readable text of a captured exception: what() of a std::exception, else a fixed text.
QString describeException(const std::exception_ptr& error);

// The value of an asynchronous provider: loading, data or error. While a provider reloads (after
// an invalidation, a change of what it watches, or between retries) it reports loading and keeps
// the data of its last successful build, readable through value(), and the error of its last
// failed one, readable through error() and errorMessage(); so a screen can keep showing either
// while the reload runs:
//   if (v.isLoading() && v.carriesError())  // "Retry" is running: the error view stays
// An error keeps the data too. New data drops a kept error.
template <class T> class AsyncValue {
public:
    enum class Status { loading, data, error };

    AsyncValue() = default;

    static AsyncValue loading() { return AsyncValue(); }
    static AsyncValue data(T value)
    {
        AsyncValue v;
        v.m_status = Status::data;
        v.m_value = std::move(value);
        return v;
    }
    static AsyncValue error(std::exception_ptr error, QString message = {})
    {
        AsyncValue v;
        v.m_status = Status::error;
        v.m_error = std::move(error);
        v.m_message = message.isEmpty() ? describeException(v.m_error) : std::move(message);
        return v;
    }

    Status status() const { return m_status; }
    bool isLoading() const { return m_status == Status::loading; }
    bool hasData() const { return m_status == Status::data; }
    bool hasError() const { return m_status == Status::error; }
    // True when a value is at hand: the current data, or the data kept while reloading or failed.
    bool hasValue() const { return m_value.has_value(); }
    // True while loading again with the data of an earlier build kept.
    bool isReloading() const { return isLoading() && hasValue(); }
    // True when an error is at hand: the current one, or the one kept while loading again.
    bool carriesError() const { return m_error != nullptr; }

    // The current or kept data; nullptr when there is none.
    const T* value() const { return m_value ? &*m_value : nullptr; }
    const std::optional<T>& valueOrNone() const { return m_value; }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }

    // The current or kept error (see carriesError()), and its text.
    const std::exception_ptr& error() const { return m_error; }
    const QString& errorMessage() const { return m_message; }
    // Rethrows the current or kept error; does nothing when there is none.
    void rethrowError() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
    }

    // This value (loading or error) carrying the data of `previous` when it has none of its own;
    // a loading value also carries the error of `previous` (a new error replaces it).
    AsyncValue withPrevious(const AsyncValue& previous) const
    {
        AsyncValue v = *this;
        if (v.m_status == Status::data)
            return v;
        if (!v.m_value && previous.m_value)
            v.m_value = previous.m_value;
        if (v.m_status == Status::loading && !v.m_error && previous.m_error) {
            v.m_error = previous.m_error;
            v.m_message = previous.m_message;
        }
        return v;
    }

    // Calls exactly one of the three: data when the status is data, error on error, loading while
    // loading (also when reloading with kept data).
    template <class D, class E, class L> auto when(D&& onData, E&& onError, L&& onLoading) const
    {
        switch (m_status) {
        case Status::data:
            return onData(*m_value);
        case Status::error:
            return onError(m_error, m_message);
        case Status::loading:
            break;
        }
        return onLoading();
    }

    friend bool operator==(const AsyncValue& a, const AsyncValue& b)
    {
        if (a.m_status != b.m_status || a.m_error != b.m_error)
            return false;
        if constexpr (requires(const T& x) { x == x; })
            return a.m_value == b.m_value;
        else
            return !a.m_value && !b.m_value;
    }

private:
    Status m_status = Status::loading;
    std::optional<T> m_value;
    std::exception_ptr m_error;
    QString m_message;
};

}  // namespace talvine::state
