#pragma once

#include <QString>

namespace talvine {

// The four presentation colours of application and job statuses; the components that draw a
// status pick the colour of each value.
enum class ColorCode { applied = 0, interview = 1, offer = 2, rejected = 3 };

// How a status is shown: its colour and its display label.
struct StatusPresentation {
    ColorCode colorCode = ColorCode::applied;
    QString label;

    friend bool operator==(const StatusPresentation&, const StatusPresentation&) = default;
};

}  // namespace talvine
