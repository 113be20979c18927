#pragma once
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {

class SceneObject;
class Engine;
class World;
struct RectTransform;
struct TypeInfo;

// Base of everything that lives on a scene object. The engine calls, in this order and on the main
// thread: Awake (once, when the object is first active), OnEnable, Start (before its first Update),
// Update and LateUpdate every frame, OnDisable, and OnDestroy when the object goes away at frame end.
class Component : public std::enable_shared_from_this<Component> {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Immediate-mode pass drawn above the scene (fades, overlays).
    virtual void OnGUI() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

    [[nodiscard]] SceneObject* sceneObject() const { return object_; }
    // The engine whose world the component's object is in; null while it is in none.
    [[nodiscard]] Engine* engine() const;
    // The world the component's object is in; null while it is in none.
    [[nodiscard]] World* world() const;
    [[nodiscard]] RectTransform& rectTransform() const;
    [[nodiscard]] bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    [[nodiscard]] bool isActiveAndEnabled() const;
    [[nodiscard]] bool destroyed() const { return destroyed_; }
    [[nodiscard]] const TypeInfo* typeInfo() const { return type_; }
    [[nodiscard]] std::string typeName() const;
    [[nodiscard]] Handle<Component> handle() { return Handle<Component>(shared_from_this()); }
    template <class T>
    [[nodiscard]] Handle<T> handleAs() {
        return Handle<T>(std::dynamic_pointer_cast<T>(shared_from_this()));
    }

    // Frame routines owned by this component.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Convenience lookups on the owning object.
    template <class T>
    T* GetComponent() const;

private:
    friend class SceneObject;
    friend class World;
    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;
    bool destroyed_ = false;
};

}  // namespace engine
