#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/resources/Resources.h"
#include "framework/core/Singleton.h"

namespace Client::Framework {

// Makes scene objects from templates and recycles the ones given back. Lives with its scene.
class ObjectPool : public SceneSingleton<ObjectPool> {
public:
    engine::SceneObject* CreateObject(const engine::Template& tmpl);
    engine::SceneObject* CreateObject(const std::string& templateName);
    template <class T>
    T* CreateObject(const std::string& templateName) {
        auto* obj = CreateObject(templateName);
        return obj ? obj->GetComponent<T>() : nullptr;
    }
    void DestroyPool(engine::SceneObject* obj);
    [[nodiscard]] bool IsContain(const engine::SceneObject* obj) const;

private:
    std::map<const engine::Template*, std::vector<engine::Handle<engine::SceneObject>>> pooledObjects;
};

// Makes an object from the template at a path, through the scene's pool.
class ObjectGenerater {
public:
    static engine::SceneObject* Create(const std::string& name);
    static engine::SceneObject* Create(const engine::Template& tmpl);
    template <class T>
    static T* Create(const std::string& name) {
        auto* obj = Create(name);
        return obj ? obj->GetComponent<T>() : nullptr;
    }
};

}  // namespace Client::Framework
