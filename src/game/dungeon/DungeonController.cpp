/*
 * Makes a dungeon floor and shows it as a tile map. CreateData reads the saved maze or digs and
 * saves a new one, then hands it to routeController, whose tiles are what CreateTiledMap draws.
 * CreateTiledMap therefore does nothing until CreateData has filled them. Clear removes the drawn
 * world and the placed slopes and starts with empty routes, but leaves the saved maze alone.
 */
#include "game/dungeon/DungeonController.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectLoader.h"
#include "engine/core/Registry.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "framework/core/PlayerPrefsEx.h"
#include "game/dungeon/DigMazeAlgorithm.h"
#include "game/dungeon/StageInfoManager.h"

namespace Client::Game {

const char* DungeonController::Key(SaveKey) { return "CurrentDungeonMapData"; }

void DungeonController::Initialize() {
    if (initialized) return;
    initialized = true;
    routeController = std::make_unique<RouteController>();
}

void DungeonController::Clear() {
    if (auto* container = mapContainer.get()) container->DeleteWorld();
    // The slopes are held by handle, and one whose object is already gone gives null and is
    // skipped.
    for (auto& h : mapObjects_)
        if (auto* obj = h.get()) obj->Destroy();
    mapObjects_.clear();
    // Replaced here because Initialize returns early once it has run and would not make a new one.
    routeController = std::make_unique<RouteController>();
}

bool DungeonController::CreateData(int mapX_, int mapY_, int startX_, int startY_) {
    // Makes sure routeController exists, so no earlier call to Initialize is needed.
    Initialize();
    std::vector<int> maze = Framework::PlayerPrefsEx::GetList<int>(saveKey);
    // Rounded as CreateMaze does it, so the size test compares like with like. A request for 10 x
    // 10 becomes 11 x 11, which scaled by 3 is 1089 cells; without the rounding the test would
    // expect 900 and throw the saved maze away each time.
    mapX_ = DigMazeAlgorithm::OddSize(mapX_);
    mapY_ = DigMazeAlgorithm::OddSize(mapY_);
    // A saved maze of another size (or a damaged one) cannot be this floor's: dig a fresh one.
    if (!maze.empty() &&
        maze.size() != static_cast<std::size_t>(mapX_) * static_cast<std::size_t>(mapY_) * scale * scale) {
        engine::Log::Warning("DungeonController: the saved maze has " + std::to_string(maze.size()) + " cells, not " +
                             std::to_string(mapX_) + " x " + std::to_string(mapY_) + " scaled by 3; digging a new one");
        maze.clear();
    }
    if (maze.empty()) {
        // Wall 0, floor 1 and start 2 are the ids the routes are given below and the ones
        // CreateTiledMap tests, so they must change together.
        maze = DigMazeAlgorithm::CreateMaze(mapX_, mapY_, startX_, startY_, scale, 0, 1, 2);
        if (maze.empty()) return false;
        // Saved at once, so a later call for the same size gets this floor back while the entry
        // remains.
        Framework::PlayerPrefsEx::SetList<int>(saveKey, maze);
    }
    mapX = scale * mapX_;
    mapY = scale * mapY_;
    // The start stays in unscaled maze cells, unlike mapX and mapY.
    startX = startX_;
    startY = startY_;
    if (!routeController->CreateWorld(mapX, mapY, 0, 1, 2, 3)) return false;
    if (!routeController->CreateFloor(maze, RouteController::RouteType::Right)) return false;
    routeController->UpdateWallUnevenness();
    routeController->Print();
    return true;
}

void DungeonController::CreateTiledMap() {
    auto* container = mapContainer.get();
    if (!container || !routeController || routeController->tiles.empty()) return;
    auto* stage = StageInfoManager::Instance();
    const int width = routeController->Width();
    const int height = routeController->Height();
    container->Initialze(width, height, ChipWidth, ChipHeight);

    Framework::Layer ground, object;
    ground.name = "Ground";
    object.name = "Object";
    for (auto* layer : {&ground, &object}) {
        layer->width = width;
        layer->height = height;
        layer->type = "tilelayer";
        layer->data.reserve(routeController->tiles.size());
    }
    const RouteController& rc = *routeController;
    // Each tile adds one value to both layers, which keeps their indexes in step. A wall gives 0
    // on the ground and a drawn wall id on the object layer; a tile with id 2 gives 2 and 0; a
    // plain floor gives a drawn floor id and 0.
    for (const Tile& tile : rc.tiles) {
        const bool wall = tile.id == rc.wallId;
        int g = 0;
        if (tile.id == 3)
            g = 3;
        else if (tile.id == 2)
            g = 2;
        else if (!wall)
            g = stage->GetFloorLot();
        ground.data.push_back(g);
        object.data.push_back(wall ? stage->GetWallLot() : 0);
    }
    Framework::TilesetData groundSet, wallSet;
    groundSet.spriteNameList = stage->dungeonFloorSpriteNameDict;
    wallSet.spriteNameList = stage->dungeonWallSpriteNameDict;
    // Both layers take their sprites from the same sheet and differ only in the name lists set
    // above.
    container->SetSpriteSheet(0, MapSheet);
    container->SetSpriteSheet(1, MapSheet);
    container->CreateWorld(0, ground, groundSet);
    container->CreateWorld(1, object, wallSet);
    // Done after the layers are made, because PlaceMapObject reads the draw offset of layer 0.
    PlaceMapObject(routeController->startTile, "start_slope");
    PlaceMapObject(routeController->goalTile, "goal_slope");
}

void DungeonController::PlaceMapObject(const Tile* tile, const char* spriteName) {
    auto* container = mapContainer.get();
    if (!tile || !container) return;
    // Stays as the reason when there is no template, since InstantiateInto is then not called.
    std::string error = "the template is missing";
    const auto tmpl = engine::Resources::LoadTemplate(MapObjectTemplate);
    engine::SceneObject* obj =
        tmpl ? engine::ObjectLoader::InstantiateInto(*tmpl, container->cachedSceneObject(), &error) : nullptr;
    if (!obj) {
        engine::Log::Error("DungeonController: " + std::string(MapObjectTemplate) + " could not be made: " + error);
        return;
    }
    // A template that already carries the component keeps it; otherwise one is added.
    auto* chip = obj->GetComponent<Framework::TileChipObject>();
    if (!chip) chip = obj->AddComponent<Framework::TileChipObject>();
    chip->chipSize = {static_cast<float>(ChipWidth), static_cast<float>(ChipHeight)};
    chip->SetSprite(MapObjectSheet, spriteName);
    const Framework::Map2DLayer* layer = container->LayerAt(0);
    engine::Vec2 p{static_cast<float>(tile->X()), static_cast<float>(tile->Y())};
    // In quarter view the cell position goes through the container's projection; otherwise the
    // tile coordinates are used as they are. The ground layer's vertical offset is added in both
    // cases, or 0 if that layer does not exist.
    if (container->quarterView) p = container->projection.Project(p.x, p.y, 0);
    chip->SetPosition(p.x, p.y + (layer ? layer->drawOffsetY : 0));
    // Remembered so that Clear can destroy the object.
    mapObjects_.push_back(obj->handle());
}

LUMIROSE_COMPONENT(DungeonController, "DungeonController") {
    t.base<Framework::SystemBehaviour>();
    t.field("mapContainer", &DungeonController::mapContainer);
    t.field("saveKey", &DungeonController::saveKey);
}

}  // namespace Client::Game
