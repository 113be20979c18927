#pragma once

// Makes a dungeon floor: loads the saved maze or digs a new one, builds the route over it, roughens the
// walls and hands the tiles to the tile-map view.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "framework/core/SystemBehaviour.h"
#include "framework/tiled/MapContainer.h"
#include "game/dungeon/RouteController.h"

namespace Client::Game {

class DungeonController : public Framework::SystemBehaviour {
public:
    enum class SaveKey { CurrentDungeonMapData };
    [[nodiscard]] static const char* Key(SaveKey key);

    static constexpr int scale = 3;
    static constexpr const char* MapSheet = "Sprites/TiledMaps/mapSheet";
    static constexpr const char* MapObjectSheet = "Sprites/TiledMaps/mapObjectSheet";
    static constexpr const char* MapObjectTemplate = "Prefabs/Objects/MapObjectActor";
    static constexpr int ChipWidth = 64;
    static constexpr int ChipHeight = 32;

    engine::Handle<Framework::MapContainer> mapContainer;
    // Where the maze is kept (until the key is cleared, so a floor keeps its layout across restarts).
    std::string saveKey = Key(SaveKey::CurrentDungeonMapData);
    std::unique_ptr<RouteController> routeController;
    bool initialized = false;
    int mapX = 0;
    int mapY = 0;
    int startX = 0;
    int startY = 0;

    void Initialize() override;
    void Clear();
    // False when the maze cannot be dug or the floor cannot be walked (both logged).
    bool CreateData(int mapX, int mapY, int startX, int startY);
    void CreateTiledMap();
    [[nodiscard]] const std::vector<engine::Handle<engine::SceneObject>>& MapObjects() const { return mapObjects_; }

private:
    void PlaceMapObject(const Tile* tile, const char* spriteName);
    std::vector<engine::Handle<engine::SceneObject>> mapObjects_;
};

}  // namespace Client::Game
