#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"

namespace engine {

class World;

// Builds object trees from data. An entry naming a "template" is built from that file, then its own
// fields are laid over it, and its "set" map overrides fields of the template's objects by relative
// path ("Label/Text.text", "Icon/rect", "Button.onClick"; see applyOverride). A file that is malformed,
// holds a value of the wrong kind, names an unknown component type, field or override path, or holds a
// reference that resolves to nothing fails as a whole with one error naming the file and the JSON path;
// nothing half-built is left in the world.
class ObjectLoader {
public:
    // A fresh, active object tree from a template, not yet in any scene (the caller parents it).
    static std::shared_ptr<SceneObject> Instantiate(const Template& tmpl, std::string* error = nullptr);
    static std::shared_ptr<SceneObject> Instantiate(std::string_view templatePath, std::string* error = nullptr);
    // Instantiates under a parent (or as a scene root when parent is null) and runs Awake/OnEnable.
    static SceneObject* InstantiateInto(const Template& tmpl, SceneObject* parent, std::string* error = nullptr);
    // Replaces nothing: adds the scene file's roots to the world.
    static bool BuildScene(const nlohmann::json& scene, const std::string& file, World& world,
                           std::string* error = nullptr);
    // The scene builder the engine installs: "Scenes/<name>.json".
    static bool LoadSceneByName(const std::string& name, World& world);
    // Reads the placement of an object ("rect" member).
    static bool ReadRect(const nlohmann::json& j, RectTransform& rt, class LoadContext& ctx);
};

}  // namespace engine
