#pragma once

class QNetworkAccessManager;

namespace talvine::imagecache {
class CacheManager;
}

namespace talvine {

// What the job map loads its tiles through: the app's network access for tile requests (each
// carries the tile layer's User-Agent) and a file cache of tiles, "talvine_map_tiles_v1", in the
// XDG cache directory, of at most 3000 files and 150 MB. Both are created on first use and live for the rest of the
// process.
class MapTileNetwork {
public:
    static QNetworkAccessManager& network();
    static imagecache::CacheManager& diskCache();
};

}  // namespace talvine
