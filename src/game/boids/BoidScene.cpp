/*
 * Builds the flock, turns input into a mode and a target, and draws the simulated box on the
 * canvas. Initialize creates one image object per boid and registers it with BoidSimulator, which
 * moves the boids when OnUpdate passes it the scaled frame time. OnLateUpdate then projects the
 * new positions through ToCanvas. The scene's mode_ and target_ are the master values, copied into
 * each boid when they change.
 */
#include "game/boids/BoidScene.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EventSystem.h"
#include "framework/core/AMath.h"
#include "framework/scene/SceneManager.h"
#include "game/boids/BoidSimulator.h"

namespace Client::Game {
namespace {

const char* const kSprites[] = {"star_0", "star_1", "star_2", "heart_0", "heart_1", "petal_0", "petal_1", "petal_2"};

}  // namespace

void BoidScene::Initialize() {
    SceneBase::Initialize();
    auto* sim = BoidSimulator::Instance();
    // The box must be set before the loop, because RandomPosition and Add both read it from the
    // simulator.
    sim->Initialize(boxMin, boxMax);
    auto sheet = engine::Resources::LoadSpriteSheet("Sprites/Boids/boidSheet");
    auto* root = flockRoot.get() ? flockRoot.get() : cachedSceneObject();
    // A negative count gives an empty flock, and a count above 5000 is cut to 5000.
    const int count = std::clamp(boidCount, 0, 5000);
    for (int i = 0; i < count; ++i) {
        auto obj = engine::SceneObject::New("Boid" + std::to_string(i));
        obj->SetParent(root);
        const float size = Framework::AMath::FRand(26, 44, 100);
        obj->rect().sizeDelta = {size, size};
        auto* img = obj->AddComponent<engine::Image>();
        // The boids drift over the whole canvas, so they must not catch taps meant for the
        // controls.
        img->raycastTarget = false;
        // The sprites are dealt out in turn: with eight names, boid 8 gets star_0 again.
        if (sheet) img->sprite = sheet->Find(kSprites[i % std::size(kSprites)]);
        auto* boid = obj->AddComponent<BoidObject>();
        boid->Rule1Factor = Rule1Factor;
        boid->Rule2Factor = Rule2Factor;
        boid->Rule3Factor = Rule3Factor;
        // A random heading at a speed inside the range.
        engine::Vec3 v{Framework::AMath::FRand(-1, 1), Framework::AMath::FRand(-1, 1), Framework::AMath::FRand(-1, 1)};
        boid->Initialize(sim->RandomPosition(), v);
        sim->Add(boid);
        boid->Move(0);  // brings the starting speed into the range
        // Handles are kept instead of pointers so that the later loops can skip a boid that no
        // longer exists.
        flock_.push_back(boid->handleAs<BoidObject>());
    }
    if (!sheet) engine::Log::Warning("BoidScene: the boid sprites are missing; the flock is drawn as squares");
    // Until the first tap the target is the middle of the box, (0, 16, 0) with the default
    // corners, so switching modes before any tap has a point to seek.
    target_ = (boxMin + boxMax) * 0.5f;
    if (auto* mark = targetMark.get()) mark->SetActive(false);
    ShowMode();
    // Set only once the flock is complete; OnUpdate and OnLateUpdate do nothing before that.
    ready_ = true;
    Framework::SceneManager::Instance()->FadeIn(0.5f, "ColorFadeTransition");
    engine::Log::Info("BoidScene: " + std::to_string(count) + " boids");
}

void BoidScene::OnUpdate() {
    if (!ready_) return;
    // With the keyboard focus on a control, Space presses that control instead.
    auto* events = engine::EventSystem::Current();
    if (engine::Input::GetKeyDown(engine::Key::Space) && !(events && events->focused())) SwitchMode();
    if (engine::Input::GetMouseButtonDown(0)) {
        const engine::Vec2 at = engine::Input::mousePosition();
        if (at.y > touchAreaBottom) SetTarget(at);
    }
    // With timeScale 2, a frame of 1/60 second advances the flock by 1/30 second.
    BoidSimulator::Instance()->OnUpdate(engine::Time::deltaTime() * timeScale);
}

void BoidScene::OnLateUpdate() {
    if (!ready_) return;
    for (auto& h : flock_) {
        auto* boid = h.get();
        if (!boid) continue;
        float scale = 1;
        // The scale drives both size and opacity. A boid at the back has scale 0.8 and alpha 0.45,
        // one in the middle has 1.0 and 0.73, and one at the front has 1.2 and reaches the limit
        // of 1.
        const engine::Vec2 at = ToCanvas(boid->position, &scale);
        auto* obj = boid->sceneObject();
        obj->rect().anchoredPosition = at;
        obj->rect().localScale = {scale, scale, 1};
        // Nearer boids are brighter.
        if (auto* img = obj->GetComponent<engine::Image>())
            img->color.a = std::clamp(0.45f + (scale - 0.8f) * 1.4f, 0.35f, 1.0f);
    }
    if (auto* mark = targetMark.get()) {
        float scale = 1;
        mark->rect().anchoredPosition = ToCanvas(target_, &scale);
    }
    // Far boids are drawn first; the order is brought up to date a few times a second.
    if (++frames_ % 10 == 0) {
        std::vector<std::pair<float, engine::SceneObject*>> order;
        order.reserve(flock_.size());
        for (auto& h : flock_)
            if (auto* b = h.get()) order.emplace_back(b->position.z, b->sceneObject());
        // Sorting by rising z and then making each object the last sibling in turn leaves the
        // nearest boid last, so it is drawn on top. The stable sort keeps boids of equal depth
        // from swapping places.
        std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
        for (auto& [z, obj] : order) obj->SetAsLastSibling();
    }
}

engine::Vec2 BoidScene::ToCanvas(engine::Vec3 p, float* scale) const {
    // Seen from the front with a little perspective: the near face (z = max) is drawn larger.
    const engine::Vec3 c = (boxMin + boxMax) * 0.5f;
    // The box must have a width and a height, since both are divisors; only a box without depth is
    // handled, by treating each point as mid-depth.
    const float unit = engine::kCanvasWidth / (boxMax.x - boxMin.x);
    const float depth = (boxMax.z - boxMin.z) > 0 ? (p.z - c.z) / (boxMax.z - boxMin.z) : 0;  // -0.5..0.5
    const float s = 1.0f + 0.4f * depth;
    if (scale) *scale = s;
    // The result is an offset from the canvas centre. In y the factors reduce to canvas height
    // over box height, so at mid-depth the box exactly fills the canvas both ways.
    return {(p.x - c.x) * unit * s, (p.y - c.y) * unit * (engine::kCanvasHeight / engine::kCanvasWidth) *
                                        ((boxMax.x - boxMin.x) / (boxMax.y - boxMin.y)) * s};
}

// Undoes ToCanvas at mid-depth, where the scale is 1, so the mark lands under the tap. A tap at a
// quarter of the width gives x = -9 + 0.25 * 18 = -4.5 in the default box. Points outside the
// canvas are not clamped.
void BoidScene::SetTarget(engine::Vec2 canvasPoint) {
    const float fx = canvasPoint.x / engine::kCanvasWidth, fy = canvasPoint.y / engine::kCanvasHeight;
    target_ = {boxMin.x + fx * (boxMax.x - boxMin.x), boxMin.y + fy * (boxMax.y - boxMin.y),
               (boxMin.z + boxMax.z) * 0.5f};
    for (auto& h : flock_)
        if (auto* b = h.get()) b->targetPosition = target_;
    mode_ = BoidObject::CalcType::Target;
    for (auto& h : flock_)
        if (auto* b = h.get()) b->calcType = mode_;
    if (auto* mark = targetMark.get()) mark->SetActive(true);
    ShowMode();
}

void BoidScene::SwitchMode() {
    mode_ = mode_ == BoidObject::CalcType::Boid ? BoidObject::CalcType::Target : BoidObject::CalcType::Boid;
    for (auto& h : flock_)
        if (auto* b = h.get()) {
            b->calcType = mode_;
            // Initialize sets only the scene's target_, so a switch before the first tap has to
            // hand the point to the boids here.
            b->targetPosition = target_;
        }
    if (auto* mark = targetMark.get()) mark->SetActive(mode_ == BoidObject::CalcType::Target);
    ShowMode();
}

void BoidScene::ShowMode() {
    if (auto* t = modeText.get()) t->SetText(mode_ == BoidObject::CalcType::Boid ? "模式：群舞" : "模式：追随目标");
    engine::Log::Info(std::string("BoidScene mode ") + (mode_ == BoidObject::CalcType::Boid ? "Boid" : "Target"));
}

LUMIROSE_COMPONENT(BoidScene, "BoidScene") {
    t.base<Framework::SceneBase>();
    t.field("flockRoot", &BoidScene::flockRoot);
    t.field("targetMark", &BoidScene::targetMark);
    t.field("modeText", &BoidScene::modeText);
    t.field("boidCount", &BoidScene::boidCount);
    t.field("timeScale", &BoidScene::timeScale);
    t.field("Rule1Factor", &BoidScene::Rule1Factor);
    t.field("Rule2Factor", &BoidScene::Rule2Factor);
    t.field("Rule3Factor", &BoidScene::Rule3Factor);
    t.field("boxMin", &BoidScene::boxMin);
    t.field("boxMax", &BoidScene::boxMax);
    // Registered by name so that the mode button can reach the same switch as the Space key.
    t.op("SwitchMode", &BoidScene::SwitchMode);
}

}  // namespace Client::Game
