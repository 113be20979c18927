/*
 * Names the direct children of the component's object as layers and parents other objects under
 * them. The index is built once, on the first call, so callers need no Initialize of their own;
 * children added later are not in it.
 */
#include "framework/core/SceneGraph.h"

#include "engine/core/Registry.h"

namespace Client::Framework {

void SceneGraph::Initialize() {
    if (initialized) return;
    initialized = true;
    auto* self = cachedSceneObject();
    if (!self) return;
    for (auto& child : self->children()) {
        // The first child of a name keeps it; later ones are only logged.
        if (graphs.count(child->name())) {
            engine::Log::Warning("SceneGraph内に同一名[" + child->name() + "]が存在します");
            continue;
        }
        graphs[child->name()] = child->handle();
    }
}

engine::SceneObject* SceneGraph::Get(const std::string& layerName) {
    Initialize();
    auto it = graphs.find(layerName);
    return it == graphs.end() ? nullptr : it->second.get();
}

void SceneGraph::AddObject(const std::string& graphName, engine::SceneObject* obj) {
    Initialize();
    auto* layer = Get(graphName);
    if (!layer || !obj) return;
    obj->SetParent(layer, true);
}

LUMIROSE_COMPONENT(SceneGraph, "SceneGraph") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
