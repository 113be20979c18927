#pragma once

// Lays map layers out on screen as grids of tile objects, flat or in quarter view. A MapContainer owns
// one Map2DLayer per drawn layer (its child objects); each layer keeps the tile objects it placed and
// a pool of the ones given back.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "framework/core/SystemBehaviour.h"
#include "framework/tiled/TiledMap.h"

namespace engine {
class Image;
}

namespace Client::Framework {

// The quarter view: map x runs down to the right and map y down to the left, a chip as a diamond of
// its chip size. Positions are in chip units, y downwards, with the map's centre at the origin.
struct QuarterViewProjection {
    int mapWidth = 0;
    int mapHeight = 0;
    [[nodiscard]] engine::Vec2 Project(float x, float y, float z, float offsetZ = 0) const;
};

// One tile object on a layer.
class TileChipObject : public SystemBehaviour {
public:
    engine::Vec2 chipSize{32, 32};
    // Where in the sprite (0..1 from the bottom) the chip's centre sits; tall chips stand on their base.
    float baseline = 0.5f;
    void SetPosition(float x, float y);
    // The sprite "tile_{id:D2}" of the sheet.
    void CreateSpriteByTiledId(const std::string& sheet, int id);
    void SetSprite(const std::string& sheet, const std::string& spriteName);
    [[nodiscard]] static std::string TiledSpriteName(int id);
};

// A stage button standing on a map: its number, the cleared picture and a click while open, and as many
// stars as its clear level.
class TiledButtonChip : public TileChipObject {
public:
    static constexpr int MaxStars = 3;
    int stageIndex = 0;
    bool open = false;
    int clearLevel = 0;
    std::string openSprite = "Sprites/UI/uiSheet#button_normal";
    std::string closedSprite = "Sprites/UI/uiSheet#button_disabled";
    std::function<void(int)> onTouched;

    // Builds or refreshes the number, the stars and the click.
    void Setup(int stageIndex, bool open, int clearLevel);
    void Touch();
    [[nodiscard]] int ShownStars() const;

private:
    bool built_ = false;
};

// The direction code between two map positions (y downwards): 0 up, 1 right, 2 down, 3 left, by the
// larger component of the normalised vector; -1 when they coincide or lie closer than 0.00001.
[[nodiscard]] int GetTileDir(engine::Vec3 current, engine::Vec3 target);

class Map2DLayer : public SystemBehaviour {
public:
    static constexpr float DrawOffsetY = 0.25f;

    std::string spriteSheet;
    engine::Vec2 chipSize{32, 32};
    float drawOffsetY = DrawOffsetY;
    bool quarterView = false;
    QuarterViewProjection projection;
    // Tiled tilesets are drawn from their image's sheet; in quarter view from that sheet + this suffix.
    std::string quarterSheetSuffix = "_quarter";

    // A code-built tileset: the sprite named by the tileset for each global id.
    int CreateSpriteFromCreateData(const Layer& layer, const Tileset& tileset, float offsetZ = 0);
    // A layer read from a map file: the sprite "tile_NN" by each cell's 1-based local id.
    int CreateSpriteFromTiledMap(const Layer& layer, TiledBase& map);
    void DeleteWorld();
    [[nodiscard]] std::size_t TileCount() const { return tiles_.size(); }
    [[nodiscard]] const std::vector<engine::Handle<engine::SceneObject>>& Tiles() const { return tiles_; }

private:
    TileChipObject* TakeTile();
    [[nodiscard]] engine::Vec2 Place(int column, int row, float offsetZ, bool useOffset) const;
    // Quarter view draws back to front: cells by rising column + row.
    [[nodiscard]] std::vector<std::pair<int, int>> CellOrder(const Layer& layer) const;
    std::vector<engine::Handle<engine::SceneObject>> tiles_;
    std::vector<engine::Handle<engine::SceneObject>> pool_;
};

class MapContainer : public SystemBehaviour {
public:
    bool quarterView = false;
    std::vector<engine::Handle<Map2DLayer>> mapLayerList;
    QuarterViewProjection projection;

    // Finds the drawn layers among the children (in order) when the list is empty.
    void Awake() override;
    void Initialze(int mapWidth, int mapHeight, int pixelWidth, int pixelHeight);
    void SetSpriteSheet(int layerIndex, const std::string& path);
    void SetChipPixelSize(engine::Vec2 size);
    int CreateWorld(int layerIndex, const Layer& layer, const Tileset& tileset, float offsetZ = 0);
    // Each drawn layer takes the map layer of its object's name; false when the text is refused.
    bool CreateWorldFromTextAsset(std::string_view text, std::string_view fileName = "map");
    int CreateWorldFromTiledMap(TiledBase& map);
    void DeleteWorld();
    // Adds a drawn layer object in code.
    Map2DLayer* AddLayer(const std::string& name);
    [[nodiscard]] Map2DLayer* LayerAt(int index) const;

private:
    void CollectLayers();
    std::unique_ptr<TiledMap> loaded_;
};

}  // namespace Client::Framework
