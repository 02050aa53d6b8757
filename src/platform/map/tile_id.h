#pragma once

#include <QHashFunctions>

namespace talvine::map {

// One tile of the slippy-map grid: zoom level z, column x, row y.
struct TileId {
    int z = 0;
    int x = 0;
    int y = 0;

    TileId parent() const { return {z - 1, x >> 1, y >> 1}; }
    // The same tile with its column brought into the world (the map repeats east and west).
    TileId wrapped() const
    {
        const int n = 1 << z;
        return {z, ((x % n) + n) % n, y};
    }
    friend bool operator==(const TileId&, const TileId&) = default;
};

inline size_t qHash(const TileId& t, size_t seed = 0)
{
    return qHashMulti(seed, t.z, t.x, t.y);
}

}  // namespace talvine::map
