#pragma once

// Keeps a full-screen dialog's body on the main screen's content area (between the header and the
// footer), which moves when an advert banner takes room at the bottom.

#include "engine/core/Handle.h"
#include "framework/core/SystemBehaviour.h"

namespace Client::Game {

class ContentArea : public Framework::SystemBehaviour {
public:
    void OnEnable() override { Follow(); }
    void LateUpdate() override { Follow(); }

private:
    void Follow();
    engine::Handle<engine::SceneObject> content_;
};

}  // namespace Client::Game
