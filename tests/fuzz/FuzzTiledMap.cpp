// Tile maps from the map editor: any text loads as a map whose layers hold exactly width × height cells,
// or is refused with a reason; every cell lookup of a loaded map stays inside its layer.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/tiled/TiledMap.h"

using Client::Framework::TiledBase;
using Client::Framework::TiledMap;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto map = TiledBase::Load<TiledMap>(input, "fuzz.json", &error);
    if (!map) {
        if (error.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    for (const auto& layer : map->layers) {
        if (static_cast<long long>(layer.data.size()) != static_cast<long long>(layer.width) * layer.height) std::abort();
        for (int y = -1; y <= layer.height; ++y)
            for (int x = -1; x <= layer.width; x += (layer.width > 8 ? layer.width / 4 + 1 : 1)) {
                const int id = layer.GetSerialtileId(x, y);
                const bool inside = x >= 0 && y >= 0 && x < layer.width && y < layer.height;
                if (!inside && id != -1) std::abort();
                if (inside) (void)map->FindTileset(id);
            }
    }
    return 0;
}
