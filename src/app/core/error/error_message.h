#pragma once

// The text an error view, an alert or a log line shows for a failure: the error's text form
// without its first "Exception: " (the prefix of the app's own AppException), "Unknown error"
// for a failure that carries no text.
//
//   setError(errorMessageOf(std::current_exception()));

#include <QString>

#include <exception>

namespace talvine {

QString errorMessageOf(const std::exception_ptr& error);

}  // namespace talvine
