#pragma once

#include <QJsonValue>
#include <optional>

namespace talvine::supabase {

// The answer of a PostgREST request: data is an array of rows, one row object (single,
// maybeSingle), null (maybeSingle without a row, writes without a returned representation,
// head requests) or the value a procedure returned. count is set when a count was asked for.
struct PostgrestResponse {
    int status = 0;
    QJsonValue data;
    std::optional<qint64> count;
};

}  // namespace talvine::supabase
