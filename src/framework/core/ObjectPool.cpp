/*
 * Hands out scene objects made from templates and takes them back for reuse. CreateObject searches
 * the template's list for an object that DestroyPool has returned and instantiates a new one when
 * there is none. The lists hold handles, so objects destroyed elsewhere drop out at the next
 * request for their template.
 */
#include "framework/core/ObjectPool.h"

#include "engine/core/ObjectLoader.h"
#include "engine/core/Registry.h"
#include "framework/core/ResourceManager.h"

namespace Client::Framework {

engine::SceneObject* ObjectPool::CreateObject(const engine::Template& tmpl) {
    auto& list = pooledObjects[&tmpl];
    auto* node = cachedSceneObject();
    std::erase_if(list, [](auto& h) { return !h.get(); });
    for (auto& h : list) {
        auto* obj = h.get();
        // Being inactive is not enough: an object its user hid under another parent is still in
        // use. A reused object is only activated, so the caller must set its position and other
        // state.
        if (obj && !obj->activeSelf() && obj->parent() == node) {
            obj->SetActive(true);
            return obj;
        }
    }
    auto made = engine::ObjectLoader::Instantiate(tmpl);
    if (!made) return nullptr;
    made->setLocalPosition({0, 0});
    made->rect().localRotation = 0;
    made->SetParent(node);
    list.push_back(made->handle());
    return made.get();
}

engine::SceneObject* ObjectPool::CreateObject(const std::string& templateName) {
    auto tmpl = ResourceManager::Instance()->Get<const engine::Template>(templateName);
    if (!tmpl) {
        engine::Log::Warning("ObjectPool: template " + templateName + " is not loaded");
        return nullptr;
    }
    return CreateObject(*tmpl);
}

void ObjectPool::DestroyPool(engine::SceneObject* obj) {
    if (!obj) return;
    // Inactive and under the pool's node are the two marks CreateObject looks for. An object the
    // pool did not make is hidden as well but never handed out, since no list holds it.
    obj->SetActive(false);
    obj->SetParent(cachedSceneObject(), true);
}

bool ObjectPool::IsContain(const engine::SceneObject* obj) const {
    for (auto& [tmpl, list] : pooledObjects)
        for (auto& h : list)
            if (h.get() == obj) return true;
    return false;
}

engine::SceneObject* ObjectGenerater::Create(const std::string& name) {
    return ObjectPool::Instance()->CreateObject(name);
}
engine::SceneObject* ObjectGenerater::Create(const engine::Template& tmpl) {
    return ObjectPool::Instance()->CreateObject(tmpl);
}

LUMIROSE_COMPONENT(ObjectPool, "ObjectPool") { t.base<SystemBehaviour>(); }

}  // namespace Client::Framework
