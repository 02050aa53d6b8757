#pragma once

#include <QString>

namespace talvine {

// One geocoded place of a job: its full address, the geocoder's display name, its coordinates
// and the short label shown on cards.
struct JobLocationSelection {
    QString address;
    QString displayName;
    double lat = 0;
    double lng = 0;
    QString locationLabel;

    friend bool operator==(const JobLocationSelection&, const JobLocationSelection&) = default;
};

}  // namespace talvine
