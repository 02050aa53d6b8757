#pragma once

#include <QString>

#include <exception>

namespace talvine {

// The sentence shown to the user for a failed authentication request.
QString describeAuthError(const std::exception_ptr& error);
QString describeAuthError(const std::exception& error);

}  // namespace talvine
