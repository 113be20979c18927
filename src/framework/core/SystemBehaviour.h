#pragma once
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/SceneObject.h"

namespace Client::Framework {

// Base of every component of the game. Keeps cached handles to its own object and placement.
class SystemBehaviour : public engine::Component {
public:
    virtual void Initialize() {}
    virtual void SetActive(bool sw);
    virtual void InitializeTransform();

    // The component's scene object, fetched on first use; a destroyed one counts as absent.
    [[nodiscard]] engine::SceneObject* cachedSceneObject();
    [[nodiscard]] engine::RectTransform* cachedTransform();

private:
    engine::Handle<engine::SceneObject> cachedObject_;
};

}  // namespace Client::Framework
