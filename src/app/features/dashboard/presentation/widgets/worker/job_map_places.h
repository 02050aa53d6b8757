#pragma once

// Where a job stands on the map and which jobs share a pin. A job row gives its point by its
// numeric "latitude" and "longitude", else by the first known place its "location" text names
// (a table of the cities jobs are posted in, "remote" placed at Prishtina); a job with neither
// is not placed. Jobs whose points agree to five decimals share one place key, so one pin.

#include "map/lat_lng.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace talvine::jobmap {

// The point of the first known place, in the table's order, that the lower-cased, trimmed text
// contains; nothing for an empty text or one that names none.
std::optional<map::LatLng> knownPlaceIn(const QString& locationText);

// The job's numeric coordinates, else the known place of its "location" text.
std::optional<map::LatLng> pointOfJob(const QJsonObject& job);

// Latitude and longitude with five decimals, joined by ":".
QString placeKeyOf(map::LatLng point);

}  // namespace talvine::jobmap
