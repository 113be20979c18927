// The scene and template loader: any JSON either builds a scene or is refused with one error; a
// failed build leaves nothing behind, and a built scene is torn down again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "engine/core/ObjectLoader.h"
#include "engine/core/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& engine = lumirose::fuzz::HeadlessEngine();
    auto scene = nlohmann::json::parse(data, data + size, nullptr, false);
    if (scene.is_discarded()) return 0;
    std::string error;
    auto& world = engine.world();
    if (!engine::ObjectLoader::BuildScene(scene, "Scenes/Fuzz.json", world, &error) && error.empty()) std::abort();
    world.UnloadScene();
    // The same data as a template.
    error.clear();
    engine::Template tmpl;
    tmpl.path = "Prefabs/Fuzz";
    tmpl.json = scene;
    if (auto object = engine::ObjectLoader::Instantiate(tmpl, &error); !object && error.empty()) std::abort();
    return 0;
}
