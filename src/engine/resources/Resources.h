#pragma once
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture.h"

namespace engine {

// An object template: the JSON tree of a prefab file, parsed once.
struct Template {
    std::string path;
    nlohmann::json json;
};

// The packaged resources: paths such as "Sprites/Thumbnail/null" or "Texts/Master/ItemMaster" resolve to
// files under the resource folders (committed data first, then what the build generated). Loads are
// synchronous and cached; a missing or unreadable file is a failed load (nullptr / nullopt) with a log line.
class Resources {
public:
    static void SetRoots(std::vector<std::filesystem::path> roots);
    [[nodiscard]] static const std::vector<std::filesystem::path>& Roots();
    // The first existing file for the path with one of the extensions ("" means the path as given).
    [[nodiscard]] static std::optional<std::filesystem::path> Locate(std::string_view path,
                                                                     std::initializer_list<std::string_view> exts);
    [[nodiscard]] static bool IsSafePath(std::string_view path);

    [[nodiscard]] static std::optional<std::string> LoadText(std::string_view path);
    [[nodiscard]] static std::shared_ptr<const Template> LoadTemplate(std::string_view path);
    [[nodiscard]] static std::shared_ptr<const nlohmann::json> LoadScene(std::string_view name);
    [[nodiscard]] static std::shared_ptr<Texture> LoadTexture(std::string_view path);
    [[nodiscard]] static std::shared_ptr<SpriteSheet> LoadSpriteSheet(std::string_view path);
    // "Sheet/Path#spriteName", or a sheet path alone for its sprite of the same name (or its only one).
    [[nodiscard]] static std::shared_ptr<Sprite> LoadSprite(std::string_view ref);
    static void ClearCache();
    // The language pictures are loaded in: "Sprites/Banner/banner_1" loads "banner_1.English.png" when
    // there is one and the language is English, else the picture in the source language ("" for it).
    static void SetLanguage(std::string language);
    [[nodiscard]] static const std::string& Language();

    static bool quiet;  // tests that probe failures silence the warnings
};

}  // namespace engine
