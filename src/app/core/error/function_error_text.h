#pragma once

#include <QString>

#include <exception>

namespace talvine {

namespace supabase {
class FunctionException;
}

// The text shown for a failed edge-function call: the "error" member of an object body as it is,
// else a body that is non-blank text, trimmed, else the error's own text form.
QString functionErrorText(const supabase::FunctionException& error);

// The same for any failure: a function error as above, any other error by its text form, trimmed.
// An empty result means the error said nothing; callers put their own fallback sentence there.
QString functionErrorText(const std::exception_ptr& error);

// The function error's details as a diagnostic line shows them: JSON text for an object or an
// array, else their text form.
QString functionErrorDetails(const supabase::FunctionException& error);

}  // namespace talvine
