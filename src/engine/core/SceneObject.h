#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class World;

// The portrait canvas every screen is laid out on.
inline constexpr float kCanvasWidth = 640.0f;
inline constexpr float kCanvasHeight = 1136.0f;

// Placement of an object inside its parent's rectangle, on the y-up 640 x 1136 canvas. Anchors are
// fractions of the parent; the anchored position moves the pivot from its anchor reference point.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec3 localScale{1, 1, 1};
    float localRotation = 0;  // degrees, counter-clockwise

    // Stretch to fill the parent.
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }
};

// Where an object ends up after layout: its rectangle in its own space (origin at the pivot) and the
// transform from that space to the canvas.
struct Placement {
    Rect rect;
    Affine world;
};

class SceneObject : public std::enable_shared_from_this<SceneObject> {
public:
    // Makes a root object in the active scene (like an object created in code).
    static std::shared_ptr<SceneObject> New(std::string name);
    // Makes an object that belongs to no scene yet (templates are built this way, then attached).
    static std::shared_ptr<SceneObject> NewDetached(std::string name);
    ~SceneObject();

    [[nodiscard]] const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    [[nodiscard]] int instanceId() const { return id_; }
    [[nodiscard]] bool destroyed() const { return destroyed_; }
    [[nodiscard]] Handle<SceneObject> handle() { return Handle<SceneObject>(shared_from_this()); }

    [[nodiscard]] bool activeSelf() const { return active_; }
    [[nodiscard]] bool activeInHierarchy() const;
    void SetActive(bool active);

    [[nodiscard]] SceneObject* parent() const { return parent_; }
    [[nodiscard]] const std::vector<std::shared_ptr<SceneObject>>& children() const { return children_; }
    [[nodiscard]] size_t childCount() const { return children_.size(); }
    [[nodiscard]] SceneObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
    [[nodiscard]] int siblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // Re-parents; with worldPositionStays the object keeps its place on screen. nullptr makes it a root
    // of the active scene.
    void SetParent(SceneObject* newParent, bool worldPositionStays = false);
    void AddChild(std::shared_ptr<SceneObject> child);
    [[nodiscard]] SceneObject* root();
    [[nodiscard]] bool inWorld() const { return world_ != nullptr; }
    // The world the object is in; null while it is in none.
    [[nodiscard]] World* world() const { return world_; }
    [[nodiscard]] bool IsChildOf(const SceneObject* ancestor) const;

    // "A/B/C" from this object; ".." steps to the parent, "." is this object, and "B[2]" is the third
    // child named B when no child is named "B[2]" itself.
    [[nodiscard]] SceneObject* Find(std::string_view path);
    [[nodiscard]] SceneObject* FindDeep(std::string_view name);
    [[nodiscard]] std::string path() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponentShared(std::shared_ptr<Component> c) {
        auto* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    [[nodiscard]] T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
        if (auto* t = GetComponent<T>(); t && (includeInactive || activeInHierarchy())) return t;
        for (auto& ch : children_) {
            if (!includeInactive && !ch->active_) continue;
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !active_) return;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    [[nodiscard]] T* GetComponentInParent() const {
        for (auto* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    [[nodiscard]] const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    [[nodiscard]] std::shared_ptr<Component> sharedComponent(const Component* c) const;
    void RemoveComponent(Component* c);  // destroyed at the end of the frame

    // Layout.
    RectTransform& rect() { return rect_; }
    [[nodiscard]] const RectTransform& rect() const { return rect_; }
    [[nodiscard]] Placement placement() const;  // computed from the parent chain
    static Placement PlaceChild(const Placement& parent, const RectTransform& rt);
    [[nodiscard]] Vec2 position() const;  // pivot on the canvas
    void setPosition(Vec2 canvasPoint);
    [[nodiscard]] Vec2 localPosition() const;  // pivot in the parent's space
    void setLocalPosition(Vec2 p);
    [[nodiscard]] Rect screenRect() const;  // bounding box on the canvas
    [[nodiscard]] Vec2 size() const {
        auto p = placement();
        return {p.rect.w, p.rect.h};
    }
    [[nodiscard]] Rect parentRect() const;
    int sortingOrder = 0;  // roots draw in this order

    // Destroyed at the end of the frame; handles read as empty from then on.
    void Destroy();
    void DontDestroyOnLoad();
    [[nodiscard]] bool persistent() const;

private:
    SceneObject* NthChildNamed(std::string_view part);
    friend class World;
    friend class Component;
    explicit SceneObject(std::string name);
    void Attach(std::shared_ptr<Component> c);
    void SetInWorld(World* world);
    void RunActivation(bool becomingActive);
    void DetachFromParent();

    std::string name_;
    int id_ = 0;
    bool active_ = true;
    World* world_ = nullptr;
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    bool persistent_ = false;
    SceneObject* parent_ = nullptr;
    std::vector<std::shared_ptr<SceneObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    RectTransform rect_;
};

template <class T>
T* Component::GetComponent() const {
    return object_ ? object_->GetComponent<T>() : nullptr;
}

}  // namespace engine
