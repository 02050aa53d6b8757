#pragma once

#include "shared/services/job_location_search_service.h"
#include "state/provider.h"

namespace talvine {

// The geocoder search the screens use: the shared service. Tests override it with a service of
// a stand-in geocoder:
//   jobLocationSearchServiceProvider.overrideWith([&](state::Ref&) { return stub.get(); })
inline const state::Provider<JobLocationSearchService*> jobLocationSearchServiceProvider{
    [](state::Ref&) { return &JobLocationSearchService::instance(); }};

}  // namespace talvine
