/*
 * Turns map layers into sprite objects, either from a tileset built in code or from a Tiled map.
 * MapContainer finds its Map2DLayer children, hands them the chip size and projection, and passes
 * each drawing request on. A layer walks its cells in drawing order, takes a tile from its pool or
 * creates one, sets the sprite and then the position. Initialze should come before drawing,
 * because size and projection are used at the moment a tile is placed. Drawing adds to the tiles
 * already there, so DeleteWorld has to be called first to replace a map.
 */
#include "framework/tiled/MapContainer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Client::Framework {

// In a 5 by 5 map the centre is (2, 2). Cell (4, 0) gives px = 2 and py = -2, so it lands at (2,
// 0), the right corner; cell (4, 4) lands at (0, 2), the bottom one. Height is subtracted because
// y runs downwards here.
engine::Vec2 QuarterViewProjection::Project(float x, float y, float z, float offsetZ) const {
    const float cx = (static_cast<float>(mapWidth) - 1) * 0.5f;
    const float cy = (static_cast<float>(mapHeight) - 1) * 0.5f;
    const float px = x - cx;
    const float py = y - cy;
    return {(px - py) * 0.5f, (px + py) * 0.5f - z - offsetZ};
}

// Map rows grow downwards while the UI's y grows upwards, hence the minus: with a chip 32 high, y
// = 2 becomes -64.
void TileChipObject::SetPosition(float x, float y) {
    if (auto* t = cachedTransform()) t->anchoredPosition = {x * chipSize.x, -y * chipSize.y};
}

// The number is padded to at least two digits: 7 gives "tile_07" and 123 gives "tile_123".
std::string TileChipObject::TiledSpriteName(int id) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "tile_%02d", id);
    return buf;
}

void TileChipObject::CreateSpriteByTiledId(const std::string& sheet, int id) { SetSprite(sheet, TiledSpriteName(id)); }

void TileChipObject::SetSprite(const std::string& sheet, const std::string& spriteName) {
    auto* obj = cachedSceneObject();
    if (!obj) return;
    auto* image = obj->GetComponent<engine::Image>();
    if (!image) image = obj->AddComponent<engine::Image>();
    // Tiles take no pointer hits, so they don't block the controls behind them.
    image->raycastTarget = false;
    image->sprite = engine::Resources::LoadSprite(sheet + "#" + spriteName);
    auto* t = cachedTransform();
    if (!t) return;
    // A sprite taller than its chip (a wall block) keeps its own size and stands on the chip.
    const float w = image->sprite ? static_cast<float>(image->sprite->w) : chipSize.x;
    const float h = image->sprite ? static_cast<float>(image->sprite->h) : chipSize.y;
    t->sizeDelta = {w, h};
    // The pivot is the point placed at the tile's position. For a 64 high sprite on a 32 high chip
    // with baseline 0.5 it is 16 / 64 = 0.25, so the extra height rises above the chip. The clamp
    // keeps the pivot inside the sprite, and a height of 0 avoids the division.
    t->pivot = {0.5f, h > 0 ? std::clamp(chipSize.y * baseline / h, 0.0f, 1.0f) : 0.5f};
    t->localScale = {1, 1, 1};
}

// May be called again to refresh a chip: state, picture and size are set on each call, while the
// listener and child objects are made only on the first.
void TiledButtonChip::Setup(int stageIndex_, bool open_, int clearLevel_) {
    stageIndex = stageIndex_;
    open = open_;
    clearLevel = std::clamp(clearLevel_, 0, MaxStars);
    auto* obj = cachedSceneObject();
    if (!obj) return;
    auto* image = obj->GetComponent<engine::Image>();
    if (!image) image = obj->AddComponent<engine::Image>();
    image->sprite = engine::Resources::LoadSprite(open ? openSprite : closedSprite);
    image->type = engine::Image::Type::Sliced;
    image->raycastTarget = true;
    auto* button = obj->GetComponent<engine::Button>();
    // Without this guard a second Setup would add another click listener, so one press would
    // report twice, and would duplicate the number and stars.
    if (!built_) {
        built_ = true;
        if (!button) button = obj->AddComponent<engine::Button>();
        button->targetGraphic = image->handleAs<engine::Graphic>();
        button->onClick.AddListener([this] { Touch(); }).Release();  // the button is on this object
        auto number = engine::SceneObject::NewDetached("Number");
        number->rect().Stretch();
        auto* text = number->AddComponent<engine::Text>();
        text->alignment = engine::TextAnchor::MiddleCenter;
        text->bold = true;
        text->fontSize = static_cast<int>(chipSize.y * 0.55f);
        obj->AddChild(number);
        for (int i = 0; i < MaxStars; ++i) {
            auto star = engine::SceneObject::NewDetached("Star" + std::to_string(i));
            star->rect().anchorMin = star->rect().anchorMax = {0.5f, 0.0f};
            star->rect().sizeDelta = {chipSize.x * 0.34f, chipSize.x * 0.34f};
            // The offset i - 1 centres exactly three stars, so it depends on MaxStars. On a chip
            // 100 wide they sit at -32, 0 and 32.
            star->rect().anchoredPosition = {(static_cast<float>(i) - 1) * chipSize.x * 0.32f, -chipSize.y * 0.08f};
            auto* starImage = star->AddComponent<engine::Image>();
            starImage->raycastTarget = false;
            starImage->sprite = engine::Resources::LoadSprite("Sprites/UI/uiSheet#star");
            obj->AddChild(star);
        }
    }
    if (button) button->interactable = open;
    // The children are found again by the names given when they were built, so both places must
    // agree.
    if (auto* number = obj->Find("Number"))
        if (auto* text = number->GetComponent<engine::Text>()) {
            text->SetText(std::to_string(stageIndex + 1));
            text->color = open ? engine::Color::White() : engine::Color{0.55f, 0.5f, 0.6f, 1};
        }
    // Clear level 2 shows Star0 and Star1 and hides Star2.
    for (int i = 0; i < MaxStars; ++i)
        if (auto* star = obj->Find("Star" + std::to_string(i))) star->SetActive(i < clearLevel);
    if (auto* t = cachedTransform()) {
        t->sizeDelta = {chipSize.x * 0.9f, chipSize.y * 0.9f};
        t->pivot = {0.5f, 0.5f};
    }
}

void TiledButtonChip::Touch() {
    // Tests open itself, so a direct call on a closed chip reports nothing either.
    if (open && onTouched) onTouched(stageIndex);
}

int TiledButtonChip::ShownStars() const { return clearLevel; }

// Height is ignored. An exact diagonal counts as horizontal: from (0, 0) to (3, 3) gives 1, while
// (1, -4) gives 0. The length test comes first because it prevents a division by zero.
int GetTileDir(engine::Vec3 current, engine::Vec3 target) {
    const float dx = target.x - current.x, dy = target.y - current.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length < 0.00001f) return -1;
    const float nx = dx / length, ny = dy / length;
    if (std::fabs(nx) >= std::fabs(ny)) return nx > 0 ? 1 : 3;
    return ny > 0 ? 2 : 0;
}

// Prefers a pooled tile over a new one. Handles whose object has been destroyed are discarded on
// the way, and null comes back when the layer has no object or the reused one has lost its
// TileChipObject.
TileChipObject* Map2DLayer::TakeTile() {
    auto* self = cachedSceneObject();
    if (!self) return nullptr;
    while (!pool_.empty()) {
        auto h = pool_.back();
        pool_.pop_back();
        if (auto* obj = h.get()) {
            obj->SetActive(true);
            // Siblings are drawn in order, so a reused tile must move to the end; in its old place
            // it could be drawn behind tiles it should cover.
            obj->SetAsLastSibling();
            tiles_.push_back(h);
            return obj->GetComponent<TileChipObject>();
        }
    }
    auto obj = engine::SceneObject::NewDetached("Chip");
    auto* chip = obj->AddComponent<TileChipObject>();
    obj->AddComponent<engine::Image>()->raycastTarget = false;
    self->AddChild(obj);
    tiles_.push_back(obj->handle());
    return chip;
}

// The result is in chip units with y downwards, so a drawOffsetY of 0.25 moves the layer down by a
// quarter of a chip. offsetZ matters only in quarter view.
engine::Vec2 Map2DLayer::Place(int column, int row, float offsetZ, bool useOffset) const {
    if (quarterView) {
        engine::Vec2 p =
            projection.Project(static_cast<float>(column), static_cast<float>(row), 0, useOffset ? offsetZ : 0);
        return {p.x, p.y + drawOffsetY};
    }
    return {static_cast<float>(column), static_cast<float>(row) + drawOffsetY};
}

// Cells with a larger column + row lie lower on the screen and must cover those behind them. A 2
// by 2 layer gives (0,0), (1,0), (0,1), (1,1); the stable sort keeps row order among equal sums.
std::vector<std::pair<int, int>> Map2DLayer::CellOrder(const Layer& layer) const {
    std::vector<std::pair<int, int>> cells;
    cells.reserve(layer.data.size());
    for (int row = 0; row < layer.height; ++row)
        for (int column = 0; column < layer.width; ++column) cells.emplace_back(column, row);
    if (quarterView)
        std::stable_sort(cells.begin(), cells.end(),
                         [](const auto& a, const auto& b) { return a.first + a.second < b.first + b.second; });
    return cells;
}

// Cells with id 0 or less, or with an id the tileset has no name for, stay empty and take no tile.
// Returns the number of tiles placed.
int Map2DLayer::CreateSpriteFromCreateData(const Layer& layer, const Tileset& tileset, float offsetZ) {
    int placed = 0;
    for (const auto& [column, row] : CellOrder(layer)) {
        const int gid = layer.GetSerialtileId(column, row);
        const std::string name = gid > 0 ? tileset.GetSpriteName(gid) : std::string();
        if (name.empty()) continue;
        TileChipObject* chip = TakeTile();
        if (!chip) break;
        chip->chipSize = chipSize;
        chip->SetSprite(spriteSheet, name);
        const engine::Vec2 p = Place(column, row, offsetZ, true);
        chip->SetPosition(p.x, p.y);
        ++placed;
    }
    return placed;
}

int Map2DLayer::CreateSpriteFromTiledMap(const Layer& layer, TiledBase& map) {
    int placed = 0;
    for (const auto& [column, row] : CellOrder(layer)) {
        const int gid = layer.GetSerialtileId(column, row);
        if (gid <= 0) continue;
        const Tileset* ts = map.FindTileset(gid);
        if (!ts) continue;
        // Global ids are shared by all tilesets of a map, so the local id counts from the
        // tileset's first: with firstgid 101, gid 103 becomes 3 and draws "tile_03".
        const int local = gid - ts->firstgid + 1;
        if (local <= 0) continue;
        TileChipObject* chip = TakeTile();
        if (!chip) break;
        chip->chipSize = chipSize;
        // A sheet set on the layer replaces the tileset's own and is used as it stands, without
        // the quarter suffix.
        const std::string sheet =
            spriteSheet.empty() ? ts->SheetPath() + (quarterView ? quarterSheetSuffix : "") : spriteSheet;
        chip->CreateSpriteByTiledId(sheet, local);
        const engine::Vec2 p = Place(column, row, 0, false);
        chip->SetPosition(p.x, p.y);
        ++placed;
    }
    return placed;
}

// Tiles are hidden and kept for TakeTile instead of being destroyed, so redrawing a map creates
// few new objects.
void Map2DLayer::DeleteWorld() {
    for (auto& h : tiles_)
        if (auto* obj = h.get()) {
            obj->SetActive(false);
            pool_.push_back(h);
        }
    tiles_.clear();
}

// Fills the list only while it is empty, so repeated calls don't enter a layer twice. The order of
// the children becomes the layer index used by LayerAt.
void MapContainer::CollectLayers() {
    if (!mapLayerList.empty()) return;
    auto* self = cachedSceneObject();
    if (!self) return;
    for (const auto& child : self->children())
        if (auto* layer = child->GetComponent<Map2DLayer>()) mapLayerList.push_back(layer->handleAs<Map2DLayer>());
}

void MapContainer::Awake() { CollectLayers(); }

Map2DLayer* MapContainer::AddLayer(const std::string& name) {
    auto* self = cachedSceneObject();
    if (!self) return nullptr;
    auto obj = engine::SceneObject::NewDetached(name);
    auto* layer = obj->AddComponent<Map2DLayer>();
    self->AddChild(obj);
    mapLayerList.push_back(layer->handleAs<Map2DLayer>());
    return layer;
}

// Null stands for an index out of range and also for a layer that no longer exists, since its
// handle stays in the list and keeps the later indices steady.
Map2DLayer* MapContainer::LayerAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= mapLayerList.size()) return nullptr;
    return mapLayerList[static_cast<std::size_t>(index)].get();
}

// Reaches only the layers known at this point; one added afterwards keeps its own defaults until
// this runs again. It also resets drawOffsetY, so a custom value must be set after it.
void MapContainer::Initialze(int mapWidth, int mapHeight, int pixelWidth, int pixelHeight) {
    CollectLayers();
    if (quarterView) projection = {mapWidth, mapHeight};
    for (auto& h : mapLayerList)
        if (auto* layer = h.get()) {
            layer->chipSize = {static_cast<float>(pixelWidth), static_cast<float>(pixelHeight)};
            layer->drawOffsetY = Map2DLayer::DrawOffsetY;
            layer->quarterView = quarterView;
            layer->projection = projection;
        }
}

void MapContainer::SetSpriteSheet(int layerIndex, const std::string& path) {
    if (auto* layer = LayerAt(layerIndex)) layer->spriteSheet = path;
}

// Tiles already placed keep their size and position; the new size counts from the next drawing.
void MapContainer::SetChipPixelSize(engine::Vec2 size) {
    for (auto& h : mapLayerList)
        if (auto* layer = h.get()) layer->chipSize = size;
}

int MapContainer::CreateWorld(int layerIndex, const Layer& layer, const Tileset& tileset, float offsetZ) {
    auto* drawn = LayerAt(layerIndex);
    if (!drawn) {
        engine::Log::Error("MapContainer.CreateWorld: there is no drawn layer " + std::to_string(layerIndex));
        return 0;
    }
    return drawn->CreateSpriteFromCreateData(layer, tileset, offsetZ);
}

bool MapContainer::CreateWorldFromTextAsset(std::string_view text, std::string_view fileName) {
    std::string error;
    // The former map is replaced even when the new text is refused, but the tiles already drawn
    // stay.
    loaded_ = TiledBase::Load<TiledMap>(text, fileName, &error);
    if (!loaded_) {
        engine::Log::Error("MapContainer: Tiled map " + error);
        return false;
    }
    CreateWorldFromTiledMap(*loaded_);
    return true;
}

// The first map layer that has the drawn object's name and holds data is used, and the search then
// stops. Drawn layers without a match are left as they are. Returns the total of tiles placed over
// all layers.
int MapContainer::CreateWorldFromTiledMap(TiledBase& map) {
    CollectLayers();
    int placed = 0;
    for (auto& h : mapLayerList) {
        auto* drawn = h.get();
        if (!drawn) continue;
        const std::string& name = drawn->cachedSceneObject()->name();
        for (const auto& layer : map.layers)
            if (layer.name == name && !layer.data.empty()) {
                placed += drawn->CreateSpriteFromTiledMap(layer, map);
                break;
            }
    }
    return placed;
}

void MapContainer::DeleteWorld() {
    for (auto& h : mapLayerList)
        if (auto* layer = h.get()) layer->DeleteWorld();
}

LUMIROSE_COMPONENT(TileChipObject, "TileChipObject") { t.base<SystemBehaviour>(); }

LUMIROSE_COMPONENT(TiledButtonChip, "TiledButtonChip") { t.base<TileChipObject>(); }

LUMIROSE_COMPONENT(Map2DLayer, "Map2DLayer") {
    t.base<SystemBehaviour>();
    t.field("spriteSheet", &Map2DLayer::spriteSheet);
    t.field("quarterSheetSuffix", &Map2DLayer::quarterSheetSuffix);
}

// The layer list is not a field here, so it is filled from the children or by AddLayer.
LUMIROSE_COMPONENT(MapContainer, "MapContainer") {
    t.base<SystemBehaviour>();
    t.field("quarterView", &MapContainer::quarterView);
}

}  // namespace Client::Framework
