#pragma once

// Points the job map at the tiles of this build tree's test backend, never at the build's tile
// host (the development backend's, which a test run neither starts nor may rely on).
//
//   testing::useTestBackendTiles();     // before the map makes its layers

#include "core/constants/map_tile_config.h"
#include "test_backend_address.h"

namespace talvine::testing {

inline void useTestBackendTiles()
{
    MapTileConfig::setTileHost(testBackendUrl().toString() + QStringLiteral("/tiles"));
}

}  // namespace talvine::testing
