#pragma once
#include <map>
#include <string>

#include "engine/core/Handle.h"
#include "framework/core/Singleton.h"

namespace Client::Framework {

// Named layers of a scene: the direct children of the object carrying this component.
class SceneGraph : public SceneSingleton<SceneGraph> {
public:
    void Initialize() override;
    [[nodiscard]] engine::SceneObject* Get(const std::string& layerName);
    void AddObject(const std::string& graphName, engine::SceneObject* obj);

private:
    std::map<std::string, engine::Handle<engine::SceneObject>> graphs;
    bool initialized = false;
};

}  // namespace Client::Framework
