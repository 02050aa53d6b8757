#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <optional>

namespace talvine::state {

// Decides whether a failed build is tried again: given how many retries already ran (0 before
// the first retry) and the error, the wait before the next try, or none to give up and report
// the error.
using RetryPolicy
    = std::function<std::optional<std::chrono::milliseconds>(int retryCount, const std::exception_ptr& error)>;

// Up to 10 retries; the first after 200 ms, each wait doubling, capped at 6400 ms.
RetryPolicy defaultRetryPolicy();
// Never retries: the first failure is reported.
RetryPolicy noRetryPolicy();

}  // namespace talvine::state
