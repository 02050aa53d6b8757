#pragma once

// A portfolio picture covering its box (a work photo, a project's picture), loaded only from an
// openable address; otherwise, and when loading fails, a document icon on the surface colour.
// With a corner radius both the picture and the failure face have rounded corners.

#include "imagecache/cached_network_image.h"

namespace talvine {

imagecache::CachedNetworkImage* portfolioImage(const QString& address, qreal cornerRadius = 0);

}  // namespace talvine
