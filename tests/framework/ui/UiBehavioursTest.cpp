// The small screen behaviours: frame-by-frame players, the loading indicator, coin waves, observers,
// button looks, scroll-to-item and the tap effect.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Settings.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/tween/TweenManager.h"
#include "framework/HeadlessGame.h"
#include "framework/core/ResourceManager.h"
#include "framework/ui/ButtonLooks.h"
#include "framework/ui/CoinEffectGenerater.h"
#include "framework/ui/Observers.h"
#include "framework/ui/SpriteAnimation.h"
#include "framework/ui/InputManager.h"
#include "framework/ui/TapEffectManager.h"

using namespace Client::Framework;

// Drives small UI components through a headless game and checks what a player would see of them.
// Components with an explicit update are stepped by hand with chosen time slices, while the others
// advance through the base fixture's Frames and Seconds, so a test sets state, lets time pass and
// then reads the result. Sprite registrations and the reduceMotion setting are reached through
// static calls and outlive a single test, so the fixture puts them back around each one.
class UiBehavioursTest : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        SpriteAnimation::ClearSpriteCache();
    }
    void TearDown() override {
        SpriteAnimation::ClearSpriteCache();
        // The coin test ends with this setting on, so without the reset here it would carry over
        // into whichever test runs next.
        engine::Settings::Set("reduceMotion", false);
        HeadlessGame::TearDown();
    }
    // The returned pointer is used after the local obj has gone out of scope, so callers depend on
    // the scene object staying alive until teardown.
    SpriteAnimation* Player() {
        auto obj = engine::SceneObject::New("Player");
        obj->AddComponent<engine::Image>();
        auto* p = obj->AddComponent<SpriteAnimation>();
        p->SetSpriteSheet("Sprites/UI/uiSheet");
        return p;
    }
};

TEST_F(UiBehavioursTest, SpriteAnimationFramesReturnOnceAndBlend) {
    using PT = SpriteAnimationModel::PlayType;
    SpriteAnimation::SetAnimation("stars", {"stars", 0.1f, PT::Loop, false, false, {"star", "star_empty", "sparkle", "glow"}});
    SpriteAnimation::SetAnimation("bounce", {"bounce", 0.1f, PT::Return, false, false, {"star", "star_empty", "sparkle"}});
    SpriteAnimation::SetAnimation("once", {"once", 0.1f, PT::Once, false, false, {"star", "star_empty"}});
    SpriteAnimation::SetAnimation("bounce", {"bounce", 9, PT::Once, false, false, {"glow"}});  // the first registration stays
    auto* p = Player();

    p->Play("stars");
    // At 0.1 s a sprite, 0.35 s covers three whole steps, so one update goes from frame 0 to frame
    // 3.
    p->OnUpdate(0.35f);
    EXPECT_EQ(p->frame(), 3) << "a slow frame skips ahead";
    EXPECT_EQ(p->shownSprite(), "glow");

    p->Play("bounce");
    std::vector<int> seen{p->frame()};
    for (int i = 0; i < 7; ++i) {
        p->OnUpdate(0.1f);
        seen.push_back(p->frame());
    }
    // Return shows each end twice before turning round, so three sprites make a cycle of six
    // steps: 0, 1, 2, 2, 1, 0, and then 0 again.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 2, 1, 0, 0, 1}));

    int finished = 0;
    p->onFinished = [&] { ++finished; };
    p->Play("once");
    // Two sprites last 0.2 s, so the later updates run after the end and would expose a second
    // call of onFinished.
    for (int i = 0; i < 5; ++i) p->OnUpdate(0.1f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_EQ(p->shownSprite(), "star_empty");

    // Blending keeps the frame when the new animation has it.
    p->Play("stars");
    p->OnUpdate(0.1f);
    // Frame 1 of "stars" also exists among the three sprites of "bounce", so blending carries on
    // from 1 instead of restarting at 0.
    p->Play("bounce", 1.0f, true);
    EXPECT_EQ(p->frame(), 1);
    p->Play("unknown");
    EXPECT_EQ(p->currentKey(), "bounce");
    EXPECT_EQ(EffectObserver::KeyFor("hit", 2), "hitD");
    EXPECT_EQ(EffectObserver::KeyFor("hit", 4), "hit");
}

TEST_F(UiBehavioursTest, LoadingIndicatorStaysUntilTheLastLoadEnds) {
    auto* loading = LoadingContainer::Instance();
    auto spinner = engine::SceneObject::NewDetached("Spinner");
    spinner->SetParent(loading->sceneObject());
    spinner->SetActive(false);
    // Requests are counted, as loads may overlap: after two on and one off, one is still open and
    // the spinner must stay.
    loading->SetActive(true);
    loading->SetActive(true);
    loading->SetActive(false);
    EXPECT_TRUE(spinner->activeSelf());
    loading->SetActive(false);
    EXPECT_FALSE(spinner->activeSelf());
}

TEST_F(UiBehavioursTest, CoinsLeaveInWavesAndEveryActionRuns) {
    EXPECT_EQ(CoinEffectGenerater::BatchSize(20), 4);
    EXPECT_EQ(CoinEffectGenerater::BatchSize(2), 1);
    std::vector<float> starts;
    // Twenty coins in waves of four start 0.05 s apart: coins 0 to 3 at 0, coin 4 at 0.05, and
    // coin 19, in the fifth wave, at 4 × 0.05 = 0.2.
    for (int n = 0; n < 20; ++n) starts.push_back(CoinEffectGenerater::StartTime(n, 20, 0.05f, 0));
    EXPECT_FLOAT_EQ(starts[3], 0);
    EXPECT_FLOAT_EQ(starts[4], 0.05f);
    EXPECT_FLOAT_EQ(starts[19], 0.2f);

    auto tmpl = engine::Resources::LoadTemplate("Prefabs/Objects/Coin");
    ASSERT_TRUE(tmpl);
    auto layer = engine::SceneObject::New("Layer");
    layer->rect().Stretch();
    for (bool reduced : {false, true}) {
        engine::Settings::Set("reduceMotion", reduced);
        // The callbacks hold references to these counters, so every coin must have arrived before
        // the loop body ends; the two seconds below leave time for that.
        int started = 0, arrived = 0, finished = 0;
        CoinEffectGenerater::Options o;
        o.startFunc = [&] { ++started; };
        o.goalFunc = [&] { ++arrived; };
        o.finishFunc = [&] { ++finished; };
        CoinEffectGenerater::Create(*tmpl, layer.get(), {0, 0}, {-200, 500}, 10, o);
        Seconds(2);
        EXPECT_EQ(started, 10) << reduced;
        EXPECT_EQ(arrived, 10) << reduced;
        EXPECT_EQ(finished, 1) << reduced;
    }
    CoinEffectGenerater::Create(*tmpl, layer.get(), {0, 0}, {0, 0}, 0);  // nothing at all
}

TEST_F(UiBehavioursTest, ParticleAndTextObserversReportOnce) {
    auto fx = engine::SceneObject::New("Fx");
    auto* burst = fx->AddComponent<ParticleBurst>();
    burst->lifetime = 0.2f;
    auto* observer = fx->AddComponent<ParticleObserver>();
    int done = 0;
    Frames(1);
    observer->Completed([&] { ++done; });
    // These checks lie on either side of the 0.2 s lifetime: still running after the first few
    // frames, reported exactly once well after it.
    Frames(6);
    EXPECT_EQ(done, 0);
    Frames(20);
    EXPECT_EQ(done, 1);

    // The count is of visible characters, not bytes: tags are copied without being counted, and
    // the closing tag is kept so the colour does not run on.
    EXPECT_EQ(TextAnimator::Prefix("<color=#ff0000>红</color>色ab", 2), "<color=#ff0000>红</color>色");
    int total = 0;
    EXPECT_EQ(TextAnimator::Prefix("你好", 0, &total), "");
    // The total is that of the whole text, even when none of it is shown yet.
    EXPECT_EQ(total, 2);

    auto label = engine::SceneObject::New("Label");
    auto* text = label->AddComponent<engine::Text>();
    text->text = "欢迎来到lumirose";
    auto* anim = label->AddComponent<TextAnimator>();
    anim->charactersPerSecond = 60;
    auto* effect = label->AddComponent<TextEffectObserver>();
    int told = 0;
    // Twelve characters at 60 a second need 0.2 s, so three frames show only part of the text, and
    // the later wait also covers the 0.5 s passed here.
    effect->Play([&] { ++told; }, 0.5f);
    Frames(3);
    EXPECT_LT(text->text.size(), std::string("欢迎来到lumirose").size());
    Seconds(1.2);
    EXPECT_EQ(text->text, "欢迎来到lumirose");
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(label->activeSelf());
}

TEST_F(UiBehavioursTest, ButtonLooksFollowTheButton) {
    auto obj = engine::SceneObject::New("Button");
    obj->AddComponent<engine::Image>();
    auto* button = obj->AddComponent<engine::Button>();
    auto label = engine::SceneObject::NewDetached("Label");
    auto* text = label->AddComponent<engine::Text>();
    label->SetParent(obj.get());
    obj->AddComponent<ButtonInteractObserver>();
    Frames(1);
    EXPECT_EQ(text->color, engine::Color::White());
    button->interactable = false;
    Frames(1);
    EXPECT_EQ(text->color, (engine::Color{0.8f, 0.8f, 0.8f, 1}));
    EXPECT_FALSE(obj->GetComponent<engine::Image>()->raycastTarget);

    auto* observer = obj->AddComponent<ButtonObserver>();
    // No frame runs between these calls and their checks, so this observer must act at once,
    // unlike the other one, which is given a frame to notice the change.
    observer->SetActive(true);
    EXPECT_TRUE(button->interactable);
    observer->SetActive(false);
    EXPECT_EQ(text->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(UiBehavioursTest, ScrollPositionForAnItem) {
    auto content = engine::SceneObject::New("Content");
    content->rect().sizeDelta = {400, 1000};
    for (int i = 0; i < 10; ++i) engine::SceneObject::NewDetached("Row")->SetParent(content.get());
    auto* sc = content->AddComponent<ScrollContainer>();
    sc->rootContents = content->handle();
    // e = (2000 / 10 + 15) × index / 2000
    EXPECT_FLOAT_EQ(sc->PositionFor(0), 1);
    // With ten rows, index 4 gives 215 × 4 / 2000 = 0.43, hence 0.57, counted down from 1 at the
    // top.
    EXPECT_NEAR(sc->PositionFor(4), 1 - 215.0f * 4 / 2000, 1e-5);
    EXPECT_FLOAT_EQ(sc->PositionFor(20), 1) << "past the end goes to the top";
}

TEST_F(UiBehavioursTest, TapEffectAppearsWhereTouchedAndIsReused) {
    auto* taps = TapEffectManager::Instance();
    while (ResourceManager::Instance()->IsLoading()) Frames(1);
    auto* first = taps->ShowAt({200, 300});
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->position().x, 200, 0.01);
    EXPECT_NEAR(first->position().y, 300, 0.01);
    Seconds(0.6);
    EXPECT_FALSE(first->activeSelf()) << "its animation switches it off";
    // The first effect is inactive again, so it is handed out once more and the list stays at one;
    // the next call finds it busy and has to add a second.
    EXPECT_EQ(taps->ShowAt({10, 10}), first);
    EXPECT_EQ(taps->touchEffectList.size(), 1u);
    auto* second = taps->ShowAt({20, 20});
    EXPECT_NE(second, first);
    EXPECT_EQ(taps->touchEffectList.size(), 2u);
}

TEST_F(UiBehavioursTest, TouchesShowTheRingUnlessMotionIsReduced) {
    auto* taps = TapEffectManager::Instance();
    InputManager::Instance();
    while (ResourceManager::Instance()->IsLoading()) Frames(1);
    auto press = [&] {
        // The automation callback runs on every frame until replaced, so press and release get a
        // frame each, and the empty one at the end stops further releases.
        eng->SetAutomation([] { engine::Input::InjectPointerDown({320, 400}); });
        Frames(1);
        eng->SetAutomation([] { engine::Input::InjectPointerUp({320, 400}); });
        Frames(1);
        eng->SetAutomation({});
    };
    // The reduced case comes first, while the list is still empty, so an empty list afterwards
    // proves that no effect was even created.
    engine::Settings::Set("reduceMotion", true);
    press();
    EXPECT_TRUE(taps->touchEffectList.empty());
    engine::Settings::Set("reduceMotion", false);
    press();
    ASSERT_EQ(taps->touchEffectList.size(), 1u);
    EXPECT_TRUE(taps->touchEffectList[0]->activeSelf());
}
