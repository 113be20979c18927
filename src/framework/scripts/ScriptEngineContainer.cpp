/*
 * Keeps the objects a script puts on screen, found by name in objectDict and drawn by the depth
 * kept for each in depth_. CreateObject takes an instance from the ObjectPool and DeleteObject
 * hands it back. Creating or placing an object sorts the siblings again, so the drawing order
 * follows the depths. End clears what the script left behind.
 */
#include "framework/scripts/ScriptEngineContainer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Registry.h"
#include "framework/core/ObjectPool.h"
#include "framework/core/ResourceManager.h"

namespace Client::Framework {

void ScriptEngineContainer::Initialize(ScriptEngine* engine) { engine_ = engine; }

bool ScriptEngineContainer::CreateObject(const std::string& name, const std::string& templatePath) {
    // The template is looked up before the old object goes, so a failed lookup leaves an object
    // already using this name in place.
    auto tmpl = ResourceManager::Instance()->Get<const engine::Template>(templatePath);
    if (!tmpl) return false;
    DeleteObject(name);
    auto* obj = ObjectPool::Instance()->CreateObject(*tmpl);
    if (!obj) return false;
    auto* root = objectRoot.get() ? objectRoot.get() : cachedSceneObject();
    obj->SetParent(root);
    // A pooled instance may still carry the position, scale or rotation of its last use, so all of
    // them are reset.
    obj->setLocalPosition({0, 0});
    obj->rect().anchoredPosition = {0, 0};
    obj->rect().localScale = {1, 1, 1};
    obj->rect().localRotation = 0;
    objectDict[name] = obj->handle();
    depth_[obj] = 0;
    SortByDepth();
    return true;
}

bool ScriptEngineContainer::DeleteObject(const std::string& name) {
    auto it = objectDict.find(name);
    if (it == objectDict.end()) return false;
    auto* obj = it->second.get();
    objectDict.erase(it);
    if (!obj) return false;
    depth_.erase(obj);
    // Back to the pool: it keeps the object hidden under its own node for the next script.
    if (auto* pool = ObjectPool::Instance()) {
        obj->SetParent(pool->cachedSceneObject());
        pool->DestroyPool(obj);
    }
    return true;
}

void ScriptEngineContainer::DeleteAllObject() {
    std::vector<std::string> names;
    // DeleteObject erases from objectDict, which would invalidate a loop running over the map
    // itself, so the names are copied first.
    for (const auto& [name, h] : objectDict) names.push_back(name);
    for (const auto& name : names) DeleteObject(name);
    objectDict.clear();
    depth_.clear();
}

engine::SceneObject* ScriptEngineContainer::FindObject(const std::string& name) const {
    auto it = objectDict.find(name);
    return it == objectDict.end() ? nullptr : it->second.get();
}

bool ScriptEngineContainer::SetObject(const std::string& name, float x, float y, float depth, float scale) {
    auto* obj = FindObject(name);
    if (!obj) return false;
    obj->rect().anchoredPosition = {x, y};
    // A scale of -2 gives x = -2 and y = 2, so the object is mirrored sideways but not turned
    // upside down.
    obj->rect().localScale = {scale, std::fabs(scale), 1};
    depth_[obj] = depth;
    SortByDepth();
    return true;
}

void ScriptEngineContainer::SortByDepth() {
    // Deeper objects first, so nearer ones are drawn over them; equal depths keep their order.
    std::vector<std::pair<float, engine::SceneObject*>> order;
    for (const auto& [name, h] : objectDict)
        if (auto* o = h.get()) order.emplace_back(depth_[o], o);
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
    // Each object moves to the end in turn, so the last one moved is on top. Depths a=1, b=3, c=1
    // give b, a, c; ties start from the name order of objectDict.
    for (auto& [d, o] : order) o->SetAsLastSibling();
}

void ScriptEngineContainer::End() { DeleteAllObject(); }

LUMIROSE_COMPONENT(ScriptEngineContainer, "ScriptEngineContainer") {
    t.base<SystemBehaviour>();
    t.field("objectRoot", &ScriptEngineContainer::objectRoot);
    t.field("arrowObject", &ScriptEngineContainer::arrowObject);
}

}  // namespace Client::Framework
