#pragma once

#include <QStringView>

namespace talvine {

// Whether the text is a UUID in its usual written form (8-4-4-4-12 hexadecimal digits, either
// case), as the ids of the backend's rows are. An id that is not one names no row.
bool isUuidText(QStringView text);

}  // namespace talvine
