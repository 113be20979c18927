#pragma once

// Root of "BoidScene": a flock of stars, hearts and petals swirling in a box seen from the front.
// A tap sets the point the flock seeks and switches it to target mode; the space key or the mode
// button switches between flocking and seeking.

#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/scene/SceneBase.h"
#include "game/boids/BoidObject.h"

namespace Client::Game {

class BoidScene : public Framework::SceneBase {
public:
    engine::Handle<engine::SceneObject> flockRoot;
    engine::Handle<engine::SceneObject> targetMark;
    engine::Handle<engine::Text> modeText;
    int boidCount = 300;
    float timeScale = 2.0f;  // simulated seconds per real second, so the slow flock reads on screen
    float Rule1Factor = 1.0f;
    float Rule2Factor = 1.0f;
    float Rule3Factor = 1.0f;
    engine::Vec3 boxMin{-9, 0, -6};
    engine::Vec3 boxMax{9, 32, 6};
    float touchAreaBottom = 200;  // taps below this line belong to the buttons

    void Initialize() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void SwitchMode();
    void SetTarget(engine::Vec2 canvasPoint);
    [[nodiscard]] BoidObject::CalcType mode() const { return mode_; }

private:
    [[nodiscard]] engine::Vec2 ToCanvas(engine::Vec3 p, float* scale) const;
    void ShowMode();
    std::vector<engine::Handle<BoidObject>> flock_;
    BoidObject::CalcType mode_ = BoidObject::CalcType::Boid;
    engine::Vec3 target_;
    bool ready_ = false;
    int frames_ = 0;
};

}  // namespace Client::Game
