/*
 * Builds the two stock retry policies as stateless lambdas.
 */
#include "state/retry_policy.h"

#include <algorithm>

namespace talvine::state {

RetryPolicy defaultRetryPolicy()
{
    return [](int retryCount, const std::exception_ptr&) -> std::optional<std::chrono::milliseconds> {
        constexpr int kMaxRetries = 10;
        if (retryCount >= kMaxRetries)
            return std::nullopt;
        // 200 ms shifted left by retryCount: 0 gives 200, 1 gives 400, 5 gives 6400, and from then
        // on the cap holds; the clamp to 16 bounds the shift.
        const long long wait = std::min<long long>(200LL << std::min(retryCount, 16), 6400);
        return std::chrono::milliseconds(wait);
    };
}

RetryPolicy noRetryPolicy()
{
    return [](int, const std::exception_ptr&) -> std::optional<std::chrono::milliseconds> { return std::nullopt; };
}

}  // namespace talvine::state
