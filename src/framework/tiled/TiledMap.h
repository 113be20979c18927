#pragma once

// Maps made with the Tiled editor, read from its JSON map format: orthogonal maps with tile layers
// (CSV data, the editor's default for JSON) and embedded tilesets with a first global id. Every size
// and id is checked before anything is allocated for it, and a refused file says which file and why.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace Client::Framework {

// Custom properties: text by name.
class Property {
public:
    std::map<std::string, std::string> values;

    [[nodiscard]] std::string GetString(const std::string& key, const std::string& def = "") const;
    [[nodiscard]] int GetInt(const std::string& key, int def = 0) const;
    [[nodiscard]] float GetFloat(const std::string& key, float def = 0) const;
    // True exactly when the text is "1".
    [[nodiscard]] bool GetBool(const std::string& key, bool def = false) const;
    [[nodiscard]] std::string ToString() const;
};

class Layer {
public:
    std::string name;
    int width = 0;
    int height = 0;
    std::string type;
    bool visible = true;
    float opacity = 1;
    int x = 0;
    int y = 0;
    std::vector<int> data;
    Property properties;

    // The global id at (x, y); -1 outside the layer.
    [[nodiscard]] int GetSerialtileId(int x, int y) const;
    [[nodiscard]] std::string ToString() const;
};

class Tileset {
public:
    virtual ~Tileset() = default;
    std::string name;
    int firstgid = 1;
    int margin = 0;
    int spacing = 0;
    int tilewidth = 0;
    int tileheight = 0;
    std::string image;
    int imagewidth = 0;
    int imageheight = 0;
    int tilecount = 0;
    int columns = 0;
    Property properties;
    std::map<std::string, Property> tileproperties;

    [[nodiscard]] virtual std::string ToString() const;
    // name + "_" + local id.
    [[nodiscard]] virtual std::string GetSpriteName(int tileId) const;
    [[nodiscard]] virtual const Property* GetTileProperty(int serialTileId) const;
    // The sprite sheet drawn for this tileset: the image path without its extension.
    [[nodiscard]] std::string SheetPath() const;
};

// A tileset built in code: tile id → sprite name.
class TilesetData : public Tileset {
public:
    std::map<int, std::string> spriteNameList;
    [[nodiscard]] std::string GetSpriteName(int tileId) const override;
    [[nodiscard]] const Property* GetTileProperty(int) const override { return nullptr; }
};

class TiledMap;

class TiledBase {
public:
    virtual ~TiledBase() = default;
    int width = 0;
    int height = 0;
    int tilewidth = 0;
    int tileheight = 0;
    std::vector<Layer> layers;
    std::vector<std::shared_ptr<Tileset>> tilesets;
    std::string orientation;
    Property properties;
    int version = 1;

    // Largest accepted sizes: a side of 4096 tiles, 2^22 cells per layer, 64 layers, 256 tilesets,
    // tiles of 4096 pixels, and 64 MB of text.
    static constexpr int MaxSide = 4096;
    static constexpr long long MaxCells = 1LL << 22;
    static constexpr std::size_t MaxLayers = 64;
    static constexpr std::size_t MaxTilesets = 256;
    static constexpr int MaxTilePixels = 4096;
    static constexpr std::size_t MaxTextBytes = 64u << 20;

    // Reads a map; none with `error` set ("<file>: <what is wrong>") when the text is refused.
    template <class MapKind>
    [[nodiscard]] static std::unique_ptr<MapKind> Load(std::string_view text, std::string_view fileName = "map",
                                                       std::string* error = nullptr) {
        auto map = std::make_unique<MapKind>();
        std::string why;
        if (!map->Read(text, fileName, why)) {
            if (error) *error = why;
            return nullptr;
        }
        map->Initialize();
        return map;
    }

    // The tileset with the largest firstgid not above the id (none for 0 or below every tileset).
    [[nodiscard]] const Tileset* FindTileset(int serialTileId);
    [[nodiscard]] engine::Vec3 Center();
    [[nodiscard]] std::string ToString() const;
    virtual void Initialize() {}

protected:
    bool Read(std::string_view text, std::string_view fileName, std::string& error);

private:
    std::map<int, const Tileset*> _tilesetIdMap;
    engine::Vec3 _center;
};

class TiledMap : public TiledBase {
public:
    static constexpr int None = -1;

    void Initialize() override;
    [[nodiscard]] std::vector<std::string> GetLayerNameList() const;
    [[nodiscard]] const Layer* GetLayer(const std::string& name) const;
    [[nodiscard]] std::vector<std::string> GetTilesetNameList() const;
    [[nodiscard]] const Tileset* GetTileset(const std::string& name) const;
    // Global id at (x, y) of the named layer; -1 outside it or for a layer the map lacks.
    [[nodiscard]] int GetSerialTileId(const std::string& layerName, int x, int y) const;
    // 0-based local id; None for an empty cell, outside the layer or without a tileset.
    [[nodiscard]] int GetTileId(const std::string& layerName, int x, int y);

private:
    std::map<std::string, const Layer*> _layerList;
    std::map<std::string, const Tileset*> _tilesetList;
};

// One map behind a small facade: load by resource path or text, and read layers as id lists.
class TiledData {
public:
    bool LoadFromFile(const std::string& path);
    bool LoadFromTextAsset(std::string_view text, std::string_view fileName = "map");
    [[nodiscard]] bool Loaded() const { return map_ != nullptr; }
    [[nodiscard]] const std::string& LastError() const { return error_; }
    [[nodiscard]] TiledMap* Map() const { return map_.get(); }

    [[nodiscard]] std::vector<std::string> GetLayerNameList() const;
    [[nodiscard]] std::vector<int> GetSilialIdList(const std::string& layer) const;
    // Each id as a 1-based local id of its tileset; 0 stays 0.
    [[nodiscard]] std::vector<int> GetIdList(const std::string& layer) const;
    [[nodiscard]] std::optional<std::string> GetLayerPropertyString(const std::string& layer,
                                                                    const std::string& key) const;
    [[nodiscard]] int GetLayerPropertyInt(const std::string& layer, const std::string& key) const;
    [[nodiscard]] float GetLayerPropertyFloat(const std::string& layer, const std::string& key) const;

private:
    std::unique_ptr<TiledMap> map_;
    std::string error_;
};

}  // namespace Client::Framework
