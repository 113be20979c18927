#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace engine {

class Engine;

// The loaded scene and the objects that survive scene loads, with the per-frame lifecycle passes.
class World {
public:
    // The engine the world runs in, when it has one (a test may build a world of its own).
    explicit World(Engine* engine = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    [[nodiscard]] Engine* engine() const { return engine_; }
    static World& Get();

    void AddRoot(std::shared_ptr<SceneObject> root);
    // Scene roots then persistent roots, each in creation order.
    [[nodiscard]] std::vector<SceneObject*> Roots() const;
    [[nodiscard]] std::vector<SceneObject*> RootsInDrawOrder() const;
    [[nodiscard]] const std::string& sceneName() const { return sceneName_; }

    // Loading a scene happens at the end of the frame that asked for it.
    using SceneBuilder = std::function<bool(const std::string& name, World& world)>;
    void SetSceneBuilder(SceneBuilder builder) { builder_ = std::move(builder); }
    void RequestLoadScene(std::string name);
    [[nodiscard]] bool sceneLoadPending() const { return !pendingScene_.empty(); }
    bool LoadSceneNow(const std::string& name);
    void UnloadScene();

    // Frame passes, in the order the engine runs them.
    void RunStartAndUpdate();
    void RunRoutines();
    void RunLateUpdate();
    void RunGUI();
    void EndFrame();
    void SetPaused(bool paused);
    void Quit();

    RoutineScheduler& routines() { return routines_; }
    [[nodiscard]] SceneObject* FindByPath(std::string_view path) const;
    [[nodiscard]] SceneObject* FindByName(std::string_view name) const;
    template <class T>
    [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) const {
        for (auto* r : Roots()) {
            if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto* r : Roots()) r->GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }

    void ScheduleDestroy(SceneObject* obj);
    void ScheduleDestroy(Component* c);
    void DestroyNow(SceneObject* obj);
    void MakePersistent(SceneObject* root);
    void RemoveRoot(SceneObject* root);
    void AddEndOfFrameHook(std::function<void()> hook) { endOfFrameHooks_.push_back(std::move(hook)); }

private:
    void DestroyTree(SceneObject* obj);
    void CollectActive(SceneObject* obj, std::vector<std::shared_ptr<Component>>& out) const;

    std::vector<std::shared_ptr<SceneObject>> sceneRoots_;
    std::vector<std::shared_ptr<SceneObject>> persistentRoots_;
    std::vector<Handle<SceneObject>> destroyQueue_;
    std::vector<std::weak_ptr<Component>> componentDestroyQueue_;
    std::vector<std::function<void()>> endOfFrameHooks_;
    std::string sceneName_;
    std::string pendingScene_;
    SceneBuilder builder_;
    RoutineScheduler routines_;
    Engine* engine_ = nullptr;
    World* previous_ = nullptr;
    bool paused_ = false;
};

}  // namespace engine
