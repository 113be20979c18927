/*
 * Turns the JSON text of a tile map into layers and tilesets, then answers lookups by layer name,
 * cell and tile id. TiledData hands the text to TiledBase::Load, which runs Read and, if that
 * succeeds, Initialize. Read works from the outside in and stops at the first problem, which
 * Reader words as one message. Tilesets are read before layers because every nonzero tile id must
 * find its owner. Initialize and the cache in FindTileset keep plain pointers into the map's own
 * lists, so those lists must not change once the map is loaded.
 */
#include "framework/tiled/TiledMap.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace Client::Framework {
namespace {

using nlohmann::json;

// Tiled keeps flip and rotation bits in the top of a gid; we draw tiles unflipped, so a set bit is
// reported rather than read as a huge id.
constexpr unsigned long long FlipBits = 0xF0000000ull;

// Goes by the type alone and never prints the value, so a large or deeply nested one costs nothing
// in an error message. The default branch takes in signed, unsigned and floating numbers alike.
std::string Describe(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::object:
            return "an object";
        case json::value_t::array:
            return "an array";
        case json::value_t::string:
            return "a text";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::discarded:
            return "nothing";
        default:
            return "a number";
    }
}

// Reads the context's failures into one message with the file name in front.
struct Reader {
    std::string file;
    // Refers to the caller's string, which must outlive the Reader; Fail overwrites it.
    std::string& error;

    // The result is false in every case, so a check can report and leave in one return statement.
    // With file "a.json", where "layer 2" and what "is null, not an object" the text is "a.json:
    // layer 2: is null, not an object"; an empty where drops the middle part.
    bool Fail(const std::string& where, const std::string& what) {
        error = file + ": " + (where.empty() ? "" : where + ": ") + what;
        return false;
    }

    // An optional key that is absent counts as success and leaves out untouched, so the default in
    // the field survives. A key that is present must be valid even when it is optional. The limits
    // must lie within the range of int, because the value is narrowed to int after the check.
    bool Int(const json& obj, const char* key, int& out, long long min, long long max, bool required,
             const std::string& where) {
        auto found = obj.find(key);
        if (found == obj.end()) {
            if (required) return Fail(where, std::string("\"") + key + "\" is missing");
            return true;
        }
        // A number written with a fraction, such as 5.0, is parsed as floating and refused here,
        // even though its value is whole.
        if (!found->is_number_integer())
            return Fail(where, std::string("\"") + key + "\" is " + Describe(*found) + ", not a whole number");
        // Unsigned values are capped at 2^62 before the cast; without the cap, 2^64 - 1 would turn
        // into -1 and could pass a range that allows negatives. A capped value still fails the
        // range check, and the message then shows the cap instead of the original number.
        const long long v =
            found->is_number_unsigned()
                ? static_cast<long long>(std::min<unsigned long long>(found->get<unsigned long long>(), 1ull << 62))
                : found->get<long long>();
        if (v < min || v > max)
            return Fail(where, std::string("\"") + key + "\" = " + std::to_string(v) + " is outside " +
                                   std::to_string(min) + " .. " + std::to_string(max));
        out = static_cast<int>(v);
        return true;
    }

    // Follows the same contract as Int: an absent optional key keeps the caller's default, and a
    // present one must be a text.
    bool Text(const json& obj, const char* key, std::string& out, bool required, const std::string& where) {
        auto found = obj.find(key);
        if (found == obj.end()) {
            if (required) return Fail(where, std::string("\"") + key + "\" is missing");
            return true;
        }
        if (!found->is_string())
            return Fail(where, std::string("\"") + key + "\" is " + Describe(*found) + ", not a text");
        out = found->get<std::string>();
        return true;
    }

    // Both forms the editor has written: [{"name","type","value"}] and {"name": value}.
    bool Properties(const json& obj, const char* key, Property& out, const std::string& where) {
        auto found = obj.find(key);
        if (found == obj.end()) return true;
        return PropertiesFrom(*found, key, out, where);
    }

    // Adds to out without clearing it, so a second call for the same target merges, and a name met
    // twice keeps its last value. On a bad list entry the ones before it have already been stored.
    bool PropertiesFrom(const json& value, const std::string& key, Property& out, const std::string& where) {
        // Scalars only: a class property's nested members are not read (and never copied or printed,
        // so no depth of nesting can exhaust the stack).
        auto textOf = [](const json& v) -> std::string {
            // Everything becomes text: true is "1", false is "0", 2.5 is "2.5". Null, lists and
            // objects become an empty text, yet their name is still stored, so GetString returns
            // "" for them and not its default.
            if (v.is_string()) return v.get<std::string>();
            if (v.is_boolean()) return v.get<bool>() ? "1" : "0";  // GetBool reads "1"
            if (v.is_number()) return v.dump();
            return "";
        };
        if (value.is_object()) {
            for (auto it = value.begin(); it != value.end(); ++it) out.values[it.key()] = textOf(it.value());
            return true;
        }
        if (!value.is_array()) return Fail(where, "\"" + key + "\" is " + Describe(value));
        for (const auto& p : value) {
            // The contains tests must come before the lookups: p is const, and operator[] on a
            // const object requires the key to exist.
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("value"))
                return Fail(where, "a \"" + key + "\" entry has no name and value");
            out.values[p["name"].get<std::string>()] = textOf(p["value"]);
        }
        return true;
    }
};

// Fills a fresh layer; on false it may be half filled and must be dropped, as Read does. The map's
// size is passed in because a tile layer may not exceed it.
bool ReadLayer(Reader& r, const json& j, std::size_t index, int mapW, int mapH, Layer& layer) {
    std::string where = "layer " + std::to_string(index);
    if (!j.is_object()) return r.Fail(where, "is " + Describe(j) + ", not an object");
    if (!r.Text(j, "name", layer.name, false, where)) return false;
    // From here on messages use the name, which is easier to find in the editor than an index.
    if (!layer.name.empty()) where = "layer \"" + layer.name + "\"";
    if (!r.Text(j, "type", layer.type, true, where)) return false;
    // Visibility and opacity are lenient: a value of the wrong type is ignored and the defaults,
    // visible and 1, stay.
    if (j.contains("visible") && j["visible"].is_boolean()) layer.visible = j["visible"].get<bool>();
    if (j.contains("opacity") && j["opacity"].is_number()) layer.opacity = j["opacity"].get<float>();
    if (!r.Int(j, "x", layer.x, -TiledBase::MaxSide, TiledBase::MaxSide, false, where)) return false;
    if (!r.Int(j, "y", layer.y, -TiledBase::MaxSide, TiledBase::MaxSide, false, where)) return false;
    if (!r.Properties(j, "properties", layer.properties, where)) return false;
    // Such a layer keeps width and height 0 and an empty data list, so GetSerialtileId answers -1
    // for any cell of it.
    if (layer.type != "tilelayer") return true;  // object and image layers carry no tiles to lay out

    if (j.contains("chunks")) return r.Fail(where, "chunked data of an infinite map is not read");
    if (!r.Int(j, "width", layer.width, 1, TiledBase::MaxSide, true, where)) return false;
    if (!r.Int(j, "height", layer.height, 1, TiledBase::MaxSide, true, where)) return false;
    // Read has already limited the map to MaxCells, so this bound also limits the cells reserved
    // below.
    if (layer.width > mapW || layer.height > mapH)
        return r.Fail(where, "is " + std::to_string(layer.width) + " x " + std::to_string(layer.height) +
                                 ", larger than the map");
    // A layer that names no encoding is taken as CSV, which in JSON means a plain list of numbers.
    std::string encoding = "csv", compression;
    if (!r.Text(j, "encoding", encoding, false, where) || !r.Text(j, "compression", compression, false, where))
        return false;
    if (!compression.empty())
        return r.Fail(where, "compressed (" + compression + ") layer data is not read; save as CSV");
    if (encoding != "csv") return r.Fail(where, encoding + " layer data is not read; save as CSV");
    auto data = j.find("data");
    if (data == j.end()) return r.Fail(where, "\"data\" is missing");
    if (!data->is_array()) return r.Fail(where, "\"data\" is " + Describe(*data) + ", not a list of tile ids");
    const std::size_t cells = static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height);
    // The count must match exactly. The rows follow each other in one list, so a single missing id
    // would shift every later cell; a 10 x 5 layer needs 50 ids.
    if (data->size() != cells)
        return r.Fail(where, "has " + std::to_string(data->size()) + " tile ids for " + std::to_string(layer.width) +
                                 " x " + std::to_string(layer.height) + " = " + std::to_string(cells) + " cells");
    layer.data.reserve(cells);
    for (std::size_t i = 0; i < cells; ++i) {
        const json& v = (*data)[i];
        // The parser stores non-negative whole numbers as unsigned; the second test also admits a
        // signed value of 0 or more. Past this point the unsigned read cannot wrap a negative id.
        if (!v.is_number_unsigned() && !(v.is_number_integer() && v.get<long long>() >= 0))
            return r.Fail(where, "tile id " + std::to_string(i) + " is " + (v.is_number() ? v.dump() : Describe(v)) +
                                     ", not a whole number of 0 or more");
        const unsigned long long gid = v.get<unsigned long long>();
        // The mask catches bits 28 to 31, as in 0x80000001. The comparison catches what the mask
        // misses, such as 0x100000001, whose only high bit is bit 32. What remains fits an int.
        if (gid & FlipBits || gid > 0x0FFFFFFFull)
            return r.Fail(where, "tile id " + std::to_string(i) + " = " + std::to_string(gid) +
                                     " carries flip bits or is too large; flipped tiles are not read");
        layer.data.push_back(static_cast<int>(gid));
    }
    return true;
}

// Fills a fresh tileset and, like ReadLayer, leaves it half filled on failure. Sizes come before
// the tile count because the count can be derived from them.
bool ReadTileset(Reader& r, const json& j, std::size_t index, Tileset& ts) {
    std::string where = "tileset " + std::to_string(index);
    if (!j.is_object()) return r.Fail(where, "is " + Describe(j) + ", not an object");
    if (j.contains("source")) {
        std::string source = j["source"].is_string() ? j["source"].get<std::string>() : Describe(j["source"]);
        return r.Fail(where, "is external (" + source + "); embed the tileset in the map");
    }
    if (!r.Text(j, "name", ts.name, true, where)) return false;
    where = "tileset \"" + ts.name + "\"";
    // Starts at 1 because 0 in a layer means an empty cell.
    if (!r.Int(j, "firstgid", ts.firstgid, 1, 0x0FFFFFFF, true, where)) return false;
    if (!r.Int(j, "tilewidth", ts.tilewidth, 1, TiledBase::MaxTilePixels, true, where)) return false;
    if (!r.Int(j, "tileheight", ts.tileheight, 1, TiledBase::MaxTilePixels, true, where)) return false;
    if (!r.Int(j, "margin", ts.margin, 0, TiledBase::MaxTilePixels, false, where)) return false;
    if (!r.Int(j, "spacing", ts.spacing, 0, TiledBase::MaxTilePixels, false, where)) return false;
    if (!r.Text(j, "image", ts.image, true, where)) return false;
    if (!r.Int(j, "imagewidth", ts.imagewidth, 1, 1 << 16, true, where)) return false;
    if (!r.Int(j, "imageheight", ts.imageheight, 1, 1 << 16, true, where)) return false;
    if (!r.Int(j, "columns", ts.columns, 0, 1 << 16, false, where)) return false;
    if (!r.Int(j, "tilecount", ts.tilecount, 0, 1 << 20, false, where)) return false;
    if (!j.contains("tilecount")) {
        // Each tile but the last in a row is followed by spacing, so one spacing is added before
        // dividing by tile plus spacing. An image 272 wide with margin 1, spacing 2 and tiles of
        // 32 gives (272 - 2 + 2) / 34 = 8 columns. Margins wider than the image can make this
        // negative, which the max below turns into 0.
        const int cols = (ts.imagewidth - 2 * ts.margin + ts.spacing) / (ts.tilewidth + ts.spacing);
        const int rows = (ts.imageheight - 2 * ts.margin + ts.spacing) / (ts.tileheight + ts.spacing);
        ts.tilecount = std::max(0, cols) * std::max(0, rows);
    }
    if (!r.Properties(j, "properties", ts.properties, where)) return false;
    // Old maps keep tile properties by local id, newer ones in a list of tiles.
    if (auto tp = j.find("tileproperties"); tp != j.end()) {
        // The keys of this object are local ids as text, such as "5", and are used unchanged as
        // keys of ts.tileproperties.
        if (!tp->is_object()) return r.Fail(where, "\"tileproperties\" is " + Describe(*tp));
        for (auto it = tp->begin(); it != tp->end(); ++it)
            if (!r.PropertiesFrom(it.value(), "tileproperties", ts.tileproperties[it.key()],
                                  where + " tile " + it.key()))
                return false;
    }
    // Entries without a whole-number id are skipped, not refused. The id becomes text to match the
    // keys of the older form, so both forms merge, and on a clash the value from this list wins.
    // Indexing creates an entry even for a tile without properties, so GetTileProperty returns an
    // empty Property for it and not null.
    if (auto tiles = j.find("tiles"); tiles != j.end() && tiles->is_array()) {
        for (const auto& t : *tiles) {
            if (!t.is_object() || !t.contains("id") || !t["id"].is_number_integer()) continue;
            if (!r.Properties(t, "properties", ts.tileproperties[std::to_string(t["id"].get<long long>())], where))
                return false;
        }
    }
    return true;
}

}  // namespace

// The default stands in only for a missing name; a stored empty text is returned as it is.
std::string Property::GetString(const std::string& key, const std::string& def) const {
    auto found = values.find(key);
    return found == values.end() ? def : found->second;
}

// The whole text must be a number that fits an int. "12" gives 12, while "12px", "1.5", "+5", an
// empty text and an overflowing number give def.
int Property::GetInt(const std::string& key, int def) const {
    auto found = values.find(key);
    if (found == values.end()) return def;
    int v = def;
    const auto& s = found->second;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && ptr == s.data() + s.size() ? v : def;
}

// Accepts only a text that strtof consumes to its end. "1.5" gives 1.5 and "1.5x" gives def; the
// comparison of end with the start rejects an empty text, where nothing was converted.
float Property::GetFloat(const std::string& key, float def) const {
    auto found = values.find(key);
    if (found == values.end()) return def;
    const std::string& s = found->second;
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    return end && end != s.c_str() && *end == '\0' ? v : def;
}

// Relies on PropertiesFrom having stored true as "1". The default is for a missing name only: a
// stored "true" or "yes" reads as false, whatever def is.
bool Property::GetBool(const std::string& key, bool def) const {
    auto found = values.find(key);
    return found == values.end() ? def : found->second == "1";
}

std::string Property::ToString() const {
    std::string s = "[Property: count=" + std::to_string(values.size());
    for (const auto& [k, v] : values) s += ", " + k + "=" + v;
    return s + "]";
}

// Cells lie row by row, so in a layer 10 wide (3, 2) is entry 3 + 2 * 10 = 23. An empty cell gives
// 0, unlike the -1 for a position outside. The size test covers a layer whose data is shorter than
// its width and height say.
int Layer::GetSerialtileId(int x_, int y_) const {
    if (x_ < 0 || y_ < 0 || x_ >= width || y_ >= height) return -1;
    const std::size_t at =
        static_cast<std::size_t>(x_) + static_cast<std::size_t>(y_) * static_cast<std::size_t>(width);
    return at < data.size() ? data[at] : -1;
}

std::string Layer::ToString() const {
    return "[Layer: name=" + name + ", width=" + std::to_string(width) + ", height=" + std::to_string(height) +
           ", type=" + type + ", visible=" + (visible ? "True" : "False") + ", opacity=" + std::to_string(opacity) +
           ", x=" + std::to_string(x) + ", y=" + std::to_string(y) + ", data.length=" + std::to_string(data.size()) +
           ", properties=" + properties.ToString() + "]";
}

std::string Tileset::ToString() const {
    return "[TileSet: name=" + name + ", firstgid=" + std::to_string(firstgid) + ", margin=" + std::to_string(margin) +
           ", spacing=" + std::to_string(spacing) + ", tilewidth=" + std::to_string(tilewidth) +
           ", tileheight=" + std::to_string(tileheight) + ", image=" + image +
           ", imagewidth=" + std::to_string(imagewidth) + ", imageheight=" + std::to_string(imageheight) +
           ", properties=" + properties.ToString() + "]";
}

// Takes a global id: with firstgid 65, id 70 gives the name followed by "_5". The id is not
// checked against the tileset's range.
std::string Tileset::GetSpriteName(int tileId) const { return name + "_" + std::to_string(tileId - firstgid); }

// Null means the tile has no entry. The pointer leads into this tileset's own map and lives no
// longer than that entry.
const Property* Tileset::GetTileProperty(int serialTileId) const {
    auto found = tileproperties.find(std::to_string(serialTileId - firstgid));
    return found == tileproperties.end() ? nullptr : &found->second;
}

// Only a dot after the last slash counts as an extension: "../tiles/ground.png" becomes
// "../tiles/ground", while "set.v2/ground" comes back whole.
std::string Tileset::SheetPath() const {
    const auto dot = image.rfind('.');
    const auto slash = image.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return image;
    return image.substr(0, dot);
}

// Looks up the id as given, without subtracting firstgid as the base class does; an unknown id
// gives an empty name.
std::string TilesetData::GetSpriteName(int tileId) const {
    auto found = spriteNameList.find(tileId);
    return found == spriteNameList.end() ? "" : found->second;
}

// Expects a newly built map, since tilesets and layers are appended and never cleared here. After
// a failure the map is partly filled, and Load discards it.
bool TiledBase::Read(std::string_view text, std::string_view fileName, std::string& error) {
    Reader r{std::string(fileName), error};
    // Checked before parsing, since the parsed document takes memory in proportion to the text.
    if (text.size() > MaxTextBytes)
        return r.Fail("", "is " + std::to_string(text.size()) + " bytes, more than " + std::to_string(MaxTextBytes));
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        return r.Fail("", std::string(text.empty() ? "is empty" : "is not JSON or is cut short") + " (byte " +
                              std::to_string(e.byte) + ")");
    } catch (const json::exception&) {
        // A number no double holds (1e400) is refused by the parser itself.
        return r.Fail("", "holds a number out of range");
    }
    if (!doc.is_object()) return r.Fail("", "the map is " + Describe(doc) + ", not an object");
    if (!r.Int(doc, "width", width, 1, MaxSide, true, "") || !r.Int(doc, "height", height, 1, MaxSide, true, ""))
        return false;
    // Both sides can pass alone and still be too much together: 4096 x 4096 is 16777216 cells and
    // refused, while 2048 x 2048 is exactly the limit of 4194304 and accepted.
    if (static_cast<long long>(width) * height > MaxCells)
        return r.Fail("", std::to_string(width) + " x " + std::to_string(height) + " tiles is more than " +
                              std::to_string(MaxCells));
    if (!r.Int(doc, "tilewidth", tilewidth, 1, MaxTilePixels, true, "") ||
        !r.Int(doc, "tileheight", tileheight, 1, MaxTilePixels, true, ""))
        return false;
    if (!r.Text(doc, "orientation", orientation, true, "")) return false;
    if (orientation != "orthogonal")
        return r.Fail("", "the " + orientation + " orientation is not read (orthogonal only)");
    if (doc.contains("infinite") && doc["infinite"].is_boolean() && doc["infinite"].get<bool>())
        return r.Fail("", "infinite maps are not read");
    if (doc.contains("version") && doc["version"].is_number()) version = static_cast<int>(doc["version"].get<double>());
    if (!r.Properties(doc, "properties", properties, "")) return false;

    auto ts = doc.find("tilesets");
    if (ts == doc.end()) return r.Fail("", "\"tilesets\" is missing");
    if (!ts->is_array()) return r.Fail("", "\"tilesets\" is " + Describe(*ts) + ", not a list");
    if (ts->size() > MaxTilesets)
        return r.Fail("", std::to_string(ts->size()) + " tilesets is more than " + std::to_string(MaxTilesets));
    for (std::size_t i = 0; i < ts->size(); ++i) {
        auto tileset = std::make_shared<Tileset>();
        if (!ReadTileset(r, (*ts)[i], i, *tileset)) return false;
        // Two id ranges overlap when each starts before the other ends. With ids 1 to 64 taken, a
        // tileset starting at 65 fits and one starting at 64 does not. A tileset without tiles
        // counts as one id, so no two can share a firstgid and FindTileset has a single answer.
        for (const auto& other : tilesets)
            if (tileset->firstgid < other->firstgid + std::max(1, other->tilecount) &&
                other->firstgid < tileset->firstgid + std::max(1, tileset->tilecount))
                return r.Fail("tileset \"" + tileset->name + "\"", "its ids overlap those of \"" + other->name + "\"");
        tilesets.push_back(std::move(tileset));
    }

    auto ls = doc.find("layers");
    if (ls == doc.end()) return r.Fail("", "\"layers\" is missing");
    if (!ls->is_array()) return r.Fail("", "\"layers\" is " + Describe(*ls) + ", not a list");
    if (ls->size() > MaxLayers)
        return r.Fail("", std::to_string(ls->size()) + " layers is more than " + std::to_string(MaxLayers));
    layers.reserve(ls->size());
    for (std::size_t i = 0; i < ls->size(); ++i) {
        Layer layer;
        if (!ReadLayer(r, (*ls)[i], i, width, height, layer)) return false;
        for (std::size_t c = 0; c < layer.data.size(); ++c) {
            const int gid = layer.data[c];
            if (gid == 0) continue;
            // FindTileset looks only at where tilesets start, so the end is tested here. If the
            // last tileset starts at 1 and has 64 tiles, id 70 finds it but 70 >= 65, and the map
            // is refused.
            const Tileset* owner = FindTileset(gid);
            if (!owner || gid >= owner->firstgid + owner->tilecount)
                return r.Fail("layer \"" + layer.name + "\"",
                              "tile id " + std::to_string(gid) + " at (" + std::to_string(c % layer.width) + ", " +
                                  std::to_string(c / layer.width) + ") is beyond every tileset");
        }
        layers.push_back(std::move(layer));
    }
    return true;
}

// Hits are remembered per id and misses are searched again. Nothing here clears the cache, so the
// tilesets must be complete before the first call, which Read makes while checking layers. The
// tilesets may be in any order, as all of them are compared.
const Tileset* TiledBase::FindTileset(int serialTileId) {
    auto known = _tilesetIdMap.find(serialTileId);
    if (known != _tilesetIdMap.end()) return known->second;
    const Tileset* best = nullptr;
    for (const auto& ts : tilesets)
        if (ts->firstgid <= serialTileId && (!best || ts->firstgid > best->firstgid)) best = ts.get();
    if (best) _tilesetIdMap[serialTileId] = best;
    return best;
}

// A zero vector stands for "not worked out yet", and afterwards the stored value is returned even
// if the size changes. The halves are whole numbers, so a map 5 wide has its center at 2. A 1 x 1
// map yields zero and is simply worked out again on each call.
engine::Vec3 TiledBase::Center() {
    if (_center == engine::Vec3{}) _center = {static_cast<float>(width / 2), static_cast<float>(height / 2), 0};
    return _center;
}

std::string TiledBase::ToString() const {
    std::string s = "[Map: width=" + std::to_string(width) + ", height=" + std::to_string(height) +
                    ", tilewidth=" + std::to_string(tilewidth) + ", tileheight=" + std::to_string(tileheight) +
                    ", orientation=" + orientation + ", properties=" + properties.ToString() +
                    ", version=" + std::to_string(version) + "]";
    s += ", [Layers:";
    for (const auto& l : layers) s += l.ToString();
    s += "], [Tilesets:";
    for (const auto& t : tilesets) s += t->ToString();
    return s + "]";
}

// Must run after the layers are final: the pointers lead to elements of the layers vector, and
// adding a layer could move them. When names repeat, the last one wins, so earlier namesakes can
// be reached only through the lists themselves.
void TiledMap::Initialize() {
    _layerList.clear();
    _tilesetList.clear();
    for (const auto& l : layers) _layerList[l.name] = &l;
    for (const auto& t : tilesets) _tilesetList[t->name] = t.get();
}

// Follows the map's layer order and keeps repeated names, unlike the lookup table behind GetLayer.
std::vector<std::string> TiledMap::GetLayerNameList() const {
    std::vector<std::string> names;
    for (const auto& l : layers) names.push_back(l.name);
    return names;
}

const Layer* TiledMap::GetLayer(const std::string& name) const {
    auto found = _layerList.find(name);
    return found == _layerList.end() ? nullptr : found->second;
}

std::vector<std::string> TiledMap::GetTilesetNameList() const {
    std::vector<std::string> names;
    for (const auto& t : tilesets) names.push_back(t->name);
    return names;
}

const Tileset* TiledMap::GetTileset(const std::string& name) const {
    auto found = _tilesetList.find(name);
    return found == _tilesetList.end() ? nullptr : found->second;
}

int TiledMap::GetSerialTileId(const std::string& layerName, int x, int y) const {
    const Layer* layer = GetLayer(layerName);
    return layer ? layer->GetSerialtileId(x, y) : -1;
}

// The one test covers both 0 for an empty cell and -1 for no cell. With firstgid 65, global id 65
// gives local id 0, so 0 is a real tile here. It is not const because FindTileset may add to its
// cache.
int TiledMap::GetTileId(const std::string& layerName, int x, int y) {
    const int gid = GetSerialTileId(layerName, x, y);
    if (gid <= 0) return None;
    const Tileset* ts = FindTileset(gid);
    return ts ? gid - ts->firstgid : None;
}

bool TiledData::LoadFromFile(const std::string& path) {
    // Drops the old map first, so a failed load leaves none, and pointers obtained from Map() end
    // here.
    map_.reset();
    // A path that IsSafePath refuses is never loaded and is reported just like a missing file.
    const auto text = engine::Resources::IsSafePath(path) ? engine::Resources::LoadText(path) : std::nullopt;
    if (!text) {
        error_ = path + ": the map file is missing";
        engine::Log::Error("Tiledファイル[" + path + "]がありません");
        return false;
    }
    return LoadFromTextAsset(*text, path);
}

bool TiledData::LoadFromTextAsset(std::string_view text, std::string_view fileName) {
    error_.clear();
    // Replaces the previous map even when loading fails, so pointers into it must not be kept
    // across this call. On failure error_ holds the reason; on success it stays empty.
    map_ = TiledBase::Load<TiledMap>(text, fileName, &error_);
    if (!map_) {
        engine::Log::Error("Tiled map " + error_);
        return false;
    }
    for (const auto& layer : map_->layers) {
        if (layer.data.empty()) continue;
        std::string rows = "Layer[" + layer.name + "] size(" + std::to_string(layer.width) + ", " +
                           std::to_string(layer.height) + ") --------------\n";
        // Larger layers log only their heading, to keep the text small: 100 x 100 is still written
        // out, 101 x 100 is not.
        if (layer.data.size() <= 10000)
            for (int y = 0; y < layer.height; ++y) {
                for (int x = 0; x < layer.width; ++x) rows += std::to_string(layer.GetSerialtileId(x, y)) + ",";
                rows += "\n";
            }
        engine::Log::Debug(rows);
    }
    return true;
}

std::vector<std::string> TiledData::GetLayerNameList() const {
    return map_ ? map_->GetLayerNameList() : std::vector<std::string>{};
}

// Returns a copy in row order; without a map or such a layer the list is empty.
std::vector<int> TiledData::GetSilialIdList(const std::string& layer) const {
    const Layer* l = map_ ? map_->GetLayer(layer) : nullptr;
    return l ? l->data : std::vector<int>{};
}

// map_ needs no test in the loop: without a map the list is empty and the body never runs.
std::vector<int> TiledData::GetIdList(const std::string& layer) const {
    std::vector<int> ids = GetSilialIdList(layer);
    for (int& id : ids) {
        if (id == 0) continue;
        const Tileset* ts = map_->FindTileset(id);
        // The added 1 keeps the first tile apart from an empty cell: with firstgid 65, id 65
        // becomes 1. These ids are therefore one higher than those of GetTileId, and they do not
        // tell which tileset they belong to.
        id = ts ? id - ts->firstgid + 1 : 0;
    }
    return ids;
}

// No value means that the map, layer or name is missing, which keeps it apart from a property
// stored as an empty text.
std::optional<std::string> TiledData::GetLayerPropertyString(const std::string& layer, const std::string& key) const {
    const Layer* l = map_ ? map_->GetLayer(layer) : nullptr;
    if (!l) return std::nullopt;
    auto found = l->properties.values.find(key);
    if (found == l->properties.values.end()) return std::nullopt;
    return found->second;
}

// A missing map, layer or name and a text that is not a whole number all give 0, just like a
// stored 0; GetLayerPropertyString tells them apart.
int TiledData::GetLayerPropertyInt(const std::string& layer, const std::string& key) const {
    const Layer* l = map_ ? map_->GetLayer(layer) : nullptr;
    return l ? l->properties.GetInt(key, 0) : 0;
}

float TiledData::GetLayerPropertyFloat(const std::string& layer, const std::string& key) const {
    const Layer* l = map_ ? map_->GetLayer(layer) : nullptr;
    return l ? l->properties.GetFloat(key, 0) : 0;
}

}  // namespace Client::Framework
