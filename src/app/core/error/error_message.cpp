/*
 * Produces display text for a failure by cutting the first "Exception: " out of its described
 * form; a null error gives an empty string.
 */
#include "core/error/error_message.h"

#include "state/async_value.h"

namespace talvine {

QString errorMessageOf(const std::exception_ptr& error)
{
    if (!error)
        return {};
    QString text = state::describeException(error);
    const qsizetype at = text.indexOf(QLatin1String("Exception: "));
    // 11 is the length of "Exception: ", so "Exception: No rows" becomes "No rows".
    if (at >= 0)
        text.remove(at, 11);
    return text;
}

}  // namespace talvine
