#pragma once

#include "core/api_service.h"
#include "geo/gazetteer.h"

#include <QJsonObject>

namespace talvine::backend {

// /geocoder: a stand-in of the Nominatim search interface ("/search?q=..&format=jsonv2|json
// &addressdetails=0|1&limit=n") over the bundled gazetteer.
class GeocoderService : public ApiService {
public:
    explicit GeocoderService(const Gazetteer& gazetteer = Gazetteer::bundled()) : m_gazetteer(gazetteer) {}
    ApiResponse handle(const ApiRequest& request) override;

    // One result as Nominatim writes it in the given format ("jsonv2" names the class "category").
    static QJsonObject placeJson(const GazetteerPlace& place, bool jsonV2, bool addressDetails);

private:
    const Gazetteer& m_gazetteer;
};

}  // namespace talvine::backend
