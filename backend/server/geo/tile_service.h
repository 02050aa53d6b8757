#pragma once

#include "core/api_service.h"
#include "geo/tile_painter.h"

#include <QCache>

#include <optional>

namespace talvine::backend {

// /tiles: raster tiles of the three map styles ("light_all", "dark_all", "rastertiles/voyager"),
// addressed "<style>/<z>/<x>/<y>[@2x].png", painted on first request and kept in memory.
class TileService : public ApiService {
public:
    static constexpr int kMaxZoom = 20;

    struct TileAddress {
        TilePainter::Style style;
        int z;
        int x;
        int y;
        int scale;
    };

    explicit TileService(qint64 cacheBytes = 64LL * 1024 * 1024);
    ApiResponse handle(const ApiRequest& request) override;

    // Parses a tile path; nothing for an unknown style or coordinates outside the zoom's grid.
    static std::optional<TileAddress> parse(const QString& path);

private:
    TilePainter m_painter;
    QCache<QString, QByteArray> m_cache;
};

}  // namespace talvine::backend
