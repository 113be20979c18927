/*
 * Finds packaged files under an ordered list of root folders and turns them into text, JSON trees,
 * textures and sprite sheets. Every lookup goes through Locate, which refuses absolute paths and
 * dot segments. LoadSprite builds on LoadSpriteSheet, which builds on LoadTexture and an optional
 * atlas file beside the picture. Templates, textures and sheets are cached by the path asked for,
 * failures included, so a missing file is not searched for again until the cache is cleared;
 * scenes are cached only when they load, and texts not at all. The cache takes no lock.
 */
#include "engine/resources/Resources.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/FileRead.h"
#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;

bool Resources::quiet = false;

namespace {
struct Cache {
    std::vector<fs::path> roots;
    // The transparent comparator lets a string_view be looked up without building a string first.
    // Entries are shared, so clearing a map does not take an object from those who still hold it.
    std::map<std::string, std::shared_ptr<const Template>, std::less<>> templates;
    std::map<std::string, std::shared_ptr<const nlohmann::json>, std::less<>> scenes;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures;
    std::map<std::string, std::shared_ptr<SpriteSheet>, std::less<>> sheets;
    std::string language;
};
// Built on first use, so it is ready even for a call made during static initialisation.
Cache& cache() {
    static Cache c;
    return c;
}
void warn(const std::string& m) {
    if (!Resources::quiet) Log::Warning(m);
}
// Only a refused read is logged here, with its reason; other failures come back as nullopt for the
// caller to handle.
std::optional<std::string> readFile(const fs::path& p) {
    auto read = FileRead::Read(p);
    if (read.status == FileRead::Status::Refused) warn("resources: " + p.string() + " " + read.reason);
    if (!read.ok()) return std::nullopt;
    return std::move(read.bytes);
}
// The error text is written on failure only. LoadSpriteSheet relies on this: an empty text there
// means the JSON was read but has the wrong shape.
std::optional<nlohmann::json> readJson(const fs::path& p, std::string& error) {
    auto text = readFile(p);
    if (!text) {
        error = "cannot read " + p.string();
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {  // a number out of range is not a parse_error
        error = p.string() + ": malformed JSON: " + e.what();
        return std::nullopt;
    }
}
}  // namespace

void Resources::SetRoots(std::vector<fs::path> roots) {
    cache().roots = std::move(roots);
    // Cached entries, null ones too, were found under the old roots.
    ClearCache();
}

const std::vector<fs::path>& Resources::Roots() { return cache().roots; }

bool Resources::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    size_t start = 0;
    // Parts are compared whole: "a/../b" is refused while "a/..b" passes. With <= the empty part
    // after a trailing slash also gets its turn.
    while (start <= path.size()) {
        auto end = path.find('/', start);
        auto part = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == ".." || part == ".") return false;
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return true;
}

std::optional<fs::path> Resources::Locate(std::string_view path, std::initializer_list<std::string_view> exts) {
    if (!IsSafePath(path)) return std::nullopt;
    // The root counts for more than the extension: with ".png" listed before ".jpg", a .jpg in the
    // first root still wins over a .png in the second.
    for (auto& root : cache().roots) {
        for (auto ext : exts) {
            fs::path candidate = root / (std::string(path) + std::string(ext));
            // With an error code the test does not throw; a folder that cannot be examined counts
            // as not having the file.
            std::error_code ec;
            if (fs::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = Locate(path, {".json", ".txt", ".bytes", ""});
    if (!file) {
        warn("resources: no text at " + std::string(path));
        return std::nullopt;
    }
    return readFile(*file);
}

std::shared_ptr<const Template> Resources::LoadTemplate(std::string_view path) {
    auto& c = cache();
    // A null entry is a hit as well: the earlier failure is returned without another search or log
    // line.
    if (auto it = c.templates.find(path); it != c.templates.end()) return it->second;
    auto file = Locate(path, {".json"});
    std::shared_ptr<const Template> result;
    if (!file) {
        warn("resources: no template at " + std::string(path));
    } else {
        std::string error;
        if (auto j = readJson(*file, error)) {
            auto t = std::make_shared<Template>();
            t->path = std::string(path);
            t->json = std::move(*j);
            result = t;
        } else {
            Log::Error("resources: template " + std::string(path) + ": " + error);
        }
    }
    c.templates.emplace(std::string(path), result);
    return result;
}

std::shared_ptr<const nlohmann::json> Resources::LoadScene(std::string_view name) {
    auto& c = cache();
    // Only scenes that loaded are stored, so one whose file appears or is corrected later is found
    // by the next call.
    if (auto it = c.scenes.find(name); it != c.scenes.end() && it->second) return it->second;
    std::string path = "Scenes/" + std::string(name);
    auto file = Locate(path, {".json"});
    if (!file) {
        warn("resources: no scene " + std::string(name));
        return nullptr;
    }
    std::string error;
    auto j = readJson(*file, error);
    if (!j) {
        Log::Error("resources: scene " + std::string(name) + ": " + error);
        return nullptr;
    }
    auto shared = std::make_shared<const nlohmann::json>(std::move(*j));
    c.scenes[std::string(name)] = shared;
    return shared;
}

std::shared_ptr<Texture> Resources::LoadTexture(std::string_view path) {
    auto& c = cache();
    if (auto it = c.textures.find(path); it != c.textures.end()) return it->second;
    std::shared_ptr<Texture> t;
    // The empty extension comes last, for paths that already carry their own.
    if (auto file = Locate(path, {".png", ".jpg", ""}))
        t = Texture::Load(*file);
    else
        warn("resources: no picture at " + std::string(path));
    c.textures.emplace(std::string(path), t);
    return t;
}

void Resources::SetLanguage(std::string language) {
    auto& c = cache();
    if (c.language == language) return;
    c.language = std::move(language);
    // Sheets are stored under the plain path even when the picture is a localized one, so they
    // depend on the language. Textures are keyed by the exact path loaded and stay valid.
    c.sheets.clear();
}

const std::string& Resources::Language() { return cache().language; }

std::shared_ptr<SpriteSheet> Resources::LoadSpriteSheet(std::string_view path) {
    auto& c = cache();
    if (auto it = c.sheets.find(path); it != c.sheets.end()) return it->second;
    // A picture with words in it may come in the player's language, beside the one in the source language.
    if (!c.language.empty() && path.find('.') == std::string_view::npos) {
        // The dot test above ends the recursion: the inner call gets "banner_1.English", which has
        // a dot and is loaded as it stands. A dot in a folder name likewise keeps a path from
        // being localized.
        const std::string localized = std::string(path) + "." + c.language;
        if (Locate(localized, {".png"})) {
            auto sheet = LoadSpriteSheet(localized);
            // Both names then share one sheet, and the next request for the plain path skips the
            // search.
            if (sheet) c.sheets.emplace(std::string(path), sheet);
            return sheet;
        }
    }
    std::shared_ptr<SpriteSheet> sheet;
    auto texture = LoadTexture(path);
    if (texture) {
        sheet = std::make_shared<SpriteSheet>();
        sheet->path = std::string(path);
        sheet->texture = texture;
        std::string stem = fs::path(std::string(path)).filename().string();
        // The atlas follows the exact path, so "banner_1.English" looks for
        // "banner_1.English.json" and does not use the atlas of the plain picture.
        if (auto atlas = Locate(path, {".json"})) {
            std::string error;
            auto j = readJson(*atlas, error);
            // A bad atlas does not fail the load: it is logged, and the whole picture becomes the
            // one sprite below.
            if (!j || !j->is_object() || !j->contains("sprites") || !(*j)["sprites"].is_array()) {
                Log::Error("resources: atlas of " + std::string(path) + " is malformed" +
                           (error.empty() ? "" : ": " + error));
            } else {
                for (auto& e : (*j)["sprites"]) {
                    if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) continue;
                    auto s = std::make_shared<Sprite>();
                    s->texture = texture;
                    s->name = e["name"].get<std::string>();
                    // A value of the wrong kind makes the reads below throw: skip that sprite, keep the rest.
                    try {
                        // A missing position is 0 and a missing size is the texture's, so an entry
                        // with a name alone covers the whole picture.
                        s->x = e.value("x", 0);
                        s->y = e.value("y", 0);
                        s->w = e.value("w", texture->width());
                        s->h = e.value("h", texture->height());
                        if (e.contains("border") && e["border"].is_array() && e["border"].size() == 4)
                            for (size_t i = 0; i < 4; ++i)
                                s->border[i] = e["border"][i].is_number() ? e["border"][i].get<float>() : 0;
                        // Stricter than the border, where an entry that is no number counts as 0:
                        // a string in the pivot throws and the sprite is dropped.
                        if (e.contains("pivot") && e["pivot"].is_array() && e["pivot"].size() == 2)
                            s->pivot = {e["pivot"][0].get<float>(), e["pivot"][1].get<float>()};
                    } catch (const nlohmann::json::exception& ex) {
                        Log::Error("resources: atlas of " + std::string(path) + ": sprite " + s->name +
                                   " skipped: " + ex.what());
                        continue;
                    }
                    sheet->sprites.push_back(s);
                }
            }
        }
        // No atlas, or none of its entries usable: one sprite covers the picture, named after the
        // last part of the path.
        if (sheet->sprites.empty()) {
            auto s = std::make_shared<Sprite>();
            s->texture = texture;
            s->name = stem;
            s->w = texture->width();
            s->h = texture->height();
            sheet->sprites.push_back(s);
        }
    }
    c.sheets.emplace(std::string(path), sheet);
    return sheet;
}

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view ref) {
    auto hash = ref.find('#');
    // "Sprites/Icons#star" splits into the sheet "Sprites/Icons" and the sprite "star". Without
    // '#' the position is npos, and substr takes the whole text.
    std::string_view sheetPath = ref.substr(0, hash);
    auto sheet = LoadSpriteSheet(sheetPath);
    if (!sheet) return nullptr;
    if (hash != std::string_view::npos) {
        auto s = sheet->Find(std::string(ref.substr(hash + 1)));
        if (!s)
            warn("resources: sheet " + std::string(sheetPath) + " has no sprite " + std::string(ref.substr(hash + 1)));
        return s;
    }
    std::string stem = fs::path(std::string(sheetPath)).filename().string();
    if (auto s = sheet->Find(stem)) return s;
    // Reached for a localized picture without an atlas: its sprite is called "banner_1.English",
    // so the search for "banner_1" finds nothing and the first sprite is used.
    return sheet->sprites.empty() ? nullptr : sheet->sprites.front();
}

// Roots and language stay; only loaded content is dropped.
void Resources::ClearCache() {
    auto& c = cache();
    c.templates.clear();
    c.scenes.clear();
    c.textures.clear();
    c.sheets.clear();
}

}  // namespace engine
