/*
 * Drives the animator by hand and through a loaded scene, checking poses, event notices, state
 * changes and load errors. The first fixture builds two detached objects and moves time with
 * Advance, so a step can have whatever length a case needs. Notices are taken in two places: a
 * listener fills events, and ClipNoticeProbe fills heard through its registered operations. The
 * second fixture writes a clip file to a temporary folder, points the resource roots at it and
 * steps a headless engine. There the animator comes from JSON, so its default state, clip paths
 * and error messages are covered too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/core/ObjectLoader.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#if __has_include("engine/ui/CanvasGroup.h")
#include "engine/ui/CanvasGroup.h"
#define LUMIROSE_HAVE_CANVAS_GROUP 1
#endif

namespace {

// Stands in for the game's animation observers: takes the notices a clip sends.
class ClipNoticeProbe : public engine::Component {
public:
    // Kept in order of arrival and compared whole, so a missing, repeated or misplaced notice
    // fails a test.
    std::vector<std::string> heard;
    void AnimationEnd() { heard.push_back("AnimationEnd"); }
    void KeyFrame(const std::string& key) { heard.push_back("KeyFrame:" + key); }
};

// The operation names equal the event names in the clips below. A notice under another name, such
// as Go or ActiveFalse, leaves no entry in heard.
LUMIROSE_COMPONENT(ClipNoticeProbe, "ClipNoticeProbe") {
    t.op("AnimationEnd", &ClipNoticeProbe::AnimationEnd);
    t.op("KeyFrame", &ClipNoticeProbe::KeyFrame);
}

constexpr float kFrame = 1.0f / 60.0f;

// Bad JSON text throws from parse, while a clip that FromJson refuses records a failure with its
// reason and comes back as null. The check is an EXPECT because gtest's ASSERT macros cannot be
// used in a function that returns a value.
std::shared_ptr<const engine::AnimationClip> Clip(const char* json) {
    std::string error;
    auto clip = engine::AnimationClip::FromJson(nlohmann::json::parse(json), &error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

class AnimatorTest : public ::testing::Test {
protected:
    std::shared_ptr<engine::SceneObject> root = engine::SceneObject::NewDetached("Dialog");
    std::shared_ptr<engine::SceneObject> panel = engine::SceneObject::NewDetached("Panel");
    engine::Animator* animator = nullptr;
    engine::Image* panelImage = nullptr;
    ClipNoticeProbe* probe = nullptr;
    std::vector<std::pair<std::string, std::string>> events;

    void SetUp() override {
        // Puts panel under root, where the animator sits, so that tracks with the path Panel find
        // it.
        root->AddChild(panel);
        panelImage = panel->AddComponent<engine::Image>();
        animator = root->AddComponent<engine::Animator>();
        probe = root->AddComponent<ClipNoticeProbe>();
        // Release lets go of the returned handle, so the listener outlives this statement and
        // events keeps filling during the test.
        animator->AddListener([this](const std::string& e, const std::string& arg) { events.emplace_back(e, arg); }).Release();
    }
};

TEST_F(AnimatorTest, TracksGiveTheClipsValuesAtEachTime) {
    // Easing is given on a key for position and on the whole track for rotation. The color track
    // also takes alpha from 0 to 1, in step with the alpha track, so the two agree on the image's
    // alpha.
    animator->AddState("Open", Clip(R"({
        "tracks": [
          {"property": "scale", "keys": [[0, 0.5], [0.5, 1]]},
          {"property": "position", "keys": [{"time": 0, "value": [0, -100], "ease": "OutQuad"}, {"time": 0.5, "value": [0, 0]}]},
          {"property": "rotation", "ease": "Step", "keys": [[0, 0], [0.3, 90], [0.5, 180]]},
          {"property": "alpha", "path": "Panel", "keys": [[0, 0], [0.5, 1]]},
          {"property": "color", "path": "Panel", "keys": [[0, "#ff000000"], [0.5, "#0000ffff"]]}
        ]})"));
    struct At {
        float time, scale, y, rotation, alpha, red;
    };
    // At 0.25 the clip is half done: scale is 0.5 + 0.5 * 0.5 = 0.75, and OutQuad gives 1 - 0.5 *
    // 0.5 = 0.75 of the way from -100, so y is -25. At 0.3 the fraction is 0.6, OutQuad gives 0.84
    // and y is -16, while the Step rotation jumps to 90 on its key. The row at 2.0 lies past the
    // last key and holds the final pose.
    const At table[] = {
        {0.0f, 0.5f, -100, 0, 0, 1},
        {0.25f, 0.75f, -25, 0, 0.5f, 0.5f},
        {0.3f, 0.8f, -16, 90, 0.6f, 0.4f},
        {0.5f, 1.0f, 0, 180, 1, 0},
        {2.0f, 1.0f, 0, 180, 1, 0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.time);
        // Starts the state over, so row.time counts from zero; otherwise the times of the earlier
        // rows would add up.
        ASSERT_TRUE(animator->Play("Open"));
        animator->Advance(row.time);
        EXPECT_NEAR(root->rect().localScale.x, row.scale, 1e-4f);
        // The track has a single number per key, and z must follow it as x does.
        EXPECT_NEAR(root->rect().localScale.z, row.scale, 1e-4f);
        EXPECT_NEAR(root->rect().anchoredPosition.y, row.y, 1e-3f);
        EXPECT_NEAR(root->rect().localRotation, row.rotation, 1e-4f);
        EXPECT_NEAR(panelImage->color.a, row.alpha, 1e-4f);
        EXPECT_NEAR(panelImage->color.r, row.red, 1e-4f);
    }
    // The last row ran past the end. A clip that does not loop stops at normalized time 1, unlike
    // the looping one further down, which counts on.
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.0f);
}

#ifdef LUMIROSE_HAVE_CANVAS_GROUP
TEST_F(AnimatorTest, AlphaFadesTheCanvasGroupOfAPanelWhenItHasOne) {
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    // A value the track would not produce at the time checked, so a write to the image would show.
    panelImage->color.a = 0.8f;
    animator->AddState("Close", Clip(R"({"tracks": [{"property": "alpha", "path": "Panel", "keys": [[0, 1], [1, 0]]}]})"));
    animator->Play("Close");
    animator->Advance(0.25f);
    EXPECT_FLOAT_EQ(group->alpha, 0.75f);
    EXPECT_FLOAT_EQ(panelImage->color.a, 0.8f);  // its own alpha is left alone
}
#endif

TEST_F(AnimatorTest, PlayShowsTheFirstPoseAtOnce) {
    // Starts from a scale other than the first key's 0, so the check below proves that Play itself
    // wrote the pose without an Advance.
    root->rect().localScale = {1, 1, 1};
    animator->AddState("Open", Clip(R"({"tracks": [{"property": "scale", "keys": [[0, 0], [0.25, 1]]}]})"));
    animator->Play("Open");
    EXPECT_EQ(root->rect().localScale.x, 0.0f);
    EXPECT_TRUE(animator->IsPlaying());
    EXPECT_TRUE(animator->IsInState("Open"));
}

TEST_F(AnimatorTest, EventsFireOnceWhenThePlayheadPassesThem) {
    // The events are listed out of time order on purpose; they must still arrive by time.
    animator->AddState("Close", Clip(R"({"length": 0.5, "events": [
        {"time": 0.3, "name": "KeyFrame", "arg": "b"},
        {"time": 0.1, "name": "KeyFrame", "arg": "a"},
        {"time": 0.5, "name": "AnimationEnd"}]})"));
    animator->Play("Close");
    std::vector<std::pair<std::string, int>> when;
    // Sixty frames are one second, twice the clip's length, so an event that fired again after the
    // end would be caught.
    for (int frame = 1; frame <= 60; ++frame) {
        size_t before = events.size();
        animator->Advance(kFrame);
        for (size_t i = before; i < events.size(); ++i) when.emplace_back(events[i].first + events[i].second, frame);
    }
    // Frame numbers are time * 60: 0.1 gives 6, 0.3 gives 18 and 0.5 gives 30. The event times
    // fall right on frame boundaries, so an event must count as reached in the frame that lands on
    // it. The text is the event name with its argument joined on.
    const std::vector<std::pair<std::string, int>> expected = {{"KeyFramea", 6}, {"KeyFrameb", 18}, {"AnimationEnd", 30}};
    EXPECT_EQ(when, expected);
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"KeyFrame:a", "KeyFrame:b", "AnimationEnd"}));

    // One long frame delivers each of them once, in time order.
    probe->heard.clear();
    animator->Play("Close");
    animator->Advance(5);
    // The clip is over by now, so this step must add nothing.
    animator->Advance(5);
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"KeyFrame:a", "KeyFrame:b", "AnimationEnd"}));
}

TEST_F(AnimatorTest, ZeroLengthStateEndsOnItsFirstStep) {
    animator->AddState("OpenNoAnime", Clip(R"({"tracks": [{"property": "scale", "keys": [[0, 1]]}],
                                             "events": [{"time": 0, "name": "AnimationEnd"}]})"));
    // Play shows the pose but sends no notices, not even for an event at time 0; the first Advance
    // does that, even with a step of 0.
    animator->Play("OpenNoAnime");
    EXPECT_TRUE(probe->heard.empty());
    animator->Advance(0);
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"AnimationEnd"}));
    EXPECT_FALSE(animator->IsPlaying());
    animator->Advance(1);
    EXPECT_EQ(probe->heard.size(), 1u);
}

TEST_F(AnimatorTest, LoopingClipWrapsAndFiresEachPass) {
    animator->AddState("Pulse", Clip(R"({"loop": true, "length": 0.5,
        "tracks": [{"property": "scale", "keys": [[0, 0], [0.5, 1]]}],
        "events": [{"time": 0.25, "name": "KeyFrame", "arg": "beat"}]})"));
    animator->Play("Pulse");
    // The step covers 0.25, 0.75 and 1.25, so the beat is heard three times. Normalized time keeps
    // the finished passes, 1.3 / 0.5 = 2.6, and the 0.6 left over is the place in the current
    // pass, which gives scale 0.6.
    animator->Advance(1.3f);
    EXPECT_EQ(probe->heard.size(), 3u);
    EXPECT_NEAR(animator->normalizedTime(), 2.6f, 1e-4f);
    EXPECT_NEAR(root->rect().localScale.x, 0.6f, 1e-4f);
    EXPECT_TRUE(animator->IsPlaying());
}

TEST_F(AnimatorTest, AHandlerThatChangesStateStopsTheOldClipsEvents) {
    animator->AddState("A", Clip(R"({"events": [{"time": 0.1, "name": "Go"}, {"time": 0.2, "name": "KeyFrame", "arg": "late"}]})"));
    animator->AddState("B", Clip(R"({"length": 1})"));
    // Calls Play from inside Advance, while the second event of A is due in the same step. That
    // event must then be dropped, since its state is no longer current.
    auto listening = animator->AddListener([this](const std::string& e, const std::string&) {
        if (e == "Go") animator->Play("B");
    });
    animator->Play("A");
    animator->Advance(1);
    EXPECT_TRUE(animator->IsInState("B"));
    EXPECT_TRUE(probe->heard.empty());
}

TEST_F(AnimatorTest, TriggersFollowTransitionsAndStatesFollowOnAtTheirEnd) {
    animator->AddState("Idle", Clip(R"({"loop": true, "length": 1})"));
    // The third argument names the state that follows when this one ends.
    animator->AddState("Pop", Clip(R"({"length": 0.2})"), "Idle");
    animator->AddState("Close", Clip(R"({"length": 0.2})"));
    animator->AddTransition("Idle", "Start", "Pop");
    // The star lets the transition start from whatever state is current.
    animator->AddTransition("*", "Hide", "Close");
    animator->Play("Idle");

    animator->SetTrigger("Start");
    // The trigger is taken at the start of the step and used up, and the step's 0.1 already counts
    // for Pop.
    animator->Advance(0.1f);
    EXPECT_TRUE(animator->IsInState("Pop"));
    EXPECT_FALSE(animator->IsTriggerSet("Start"));
    animator->SetTrigger("Start");  // no transition from Pop: it waits
    animator->Advance(0.15f);       // Pop ends at 0.2 and Idle goes on with the 0.05 left
    EXPECT_TRUE(animator->IsInState("Idle"));
    // 0.1 + 0.15 - 0.2 leaves 0.05 for Idle. The trigger set during Pop is still waiting, as the
    // step that enters Idle does not take it.
    EXPECT_NEAR(animator->stateTime(), 0.05f, 1e-5f);
    // Back in Idle, the waiting trigger is taken on the next step.
    animator->Advance(0);
    EXPECT_TRUE(animator->IsInState("Pop"));
    animator->SetTrigger("Hide");
    animator->Advance(0);
    EXPECT_TRUE(animator->IsInState("Close"));
    animator->SetTrigger("Nowhere");
    // Close is over after 0.2 and names no next state. A trigger without a matching transition
    // stays set until it is reset.
    animator->Advance(1);
    EXPECT_TRUE(animator->IsTriggerSet("Nowhere"));
    animator->ResetTrigger("Nowhere");
    EXPECT_FALSE(animator->IsTriggerSet("Nowhere"));
}

TEST_F(AnimatorTest, UnknownStateIsRefusedAndNothingChanges) {
    animator->AddState("Open", Clip(R"({"length": 1})"));
    animator->Play("Open");
    animator->Advance(0.5f);
    // Misspelt on purpose: the refusal must leave both the state and its time as they were.
    EXPECT_FALSE(animator->Play("Opne"));
    EXPECT_TRUE(animator->IsInState("Open"));
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.5f);
}

// ---- On an engine, from data -------------------------------------------------------------------------

class AnimatorSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = std::filesystem::temp_directory_path() / ("lumirose-anim-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Animations" / "Test");
        std::ofstream(dir / "Animations" / "Test" / "Pop.json")
            << R"({"length": 0.25, "tracks": [{"property": "scale", "keys": [[0, 2], [0.25, 1]]}],
                  "events": [{"time": 0.25, "name": "AnimationEnd"}]})";
        // The roots are shared by the whole process, so TearDown puts the old ones back.
        savedRoots = engine::Resources::Roots();
        engine::Resources::SetRoots({dir});
        engine::EngineOptions o;
        o.headless = true;
        eng = std::make_unique<engine::Engine>(o);
        ASSERT_TRUE(eng->Init());
    }
    void TearDown() override {
        // The engine goes first, while the roots and files it was started with are still there.
        eng.reset();
        engine::Resources::SetRoots(savedRoots);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Puts the given component JSON after a probe on one object named Effect, and passes on
    // whether the loader took the scene.
    bool Build(const std::string& animator, std::string* error = nullptr) {
        auto scene = nlohmann::json::parse(R"({"roots": [{"name": "Effect", "components": [{"type": "ClipNoticeProbe"}, )" +
                                           animator + "]}]}");
        return engine::ObjectLoader::BuildScene(scene, "test", eng->world(), error);
    }
    std::filesystem::path dir;
    std::vector<std::filesystem::path> savedRoots;
    std::unique_ptr<engine::Engine> eng;
};

TEST_F(AnimatorSceneTest, LoadedAnimatorPlaysItsDefaultStateAndNotifiesItsObject) {
    ASSERT_TRUE(Build(R"({"type": "Animator", "defaultState": "Start", "unscaledTime": true,
        "states": [{"name": "Start", "clip": "Animations/Test/Pop", "next": "Gone"},
                   {"name": "Gone", "clip": {"events": [{"time": 0, "name": "ActiveFalse"}]}}]})"));
    auto* effect = eng->world().FindByPath("Effect");
    ASSERT_NE(effect, nullptr);
    auto* probe = effect->GetComponent<ClipNoticeProbe>();
    auto* animator = effect->GetComponent<engine::Animator>();
    EXPECT_TRUE(animator->IsInState("Start"));
    EXPECT_EQ(effect->rect().localScale.x, 2.0f);
    engine::Time::setTimeScale(0);  // the animator runs on unscaled time
    // The clip lasts 0.25 s, 15 frames at 60 a second, so 16 steps are enough. The loop stops at
    // the first notice, so Gone must have run within that same step.
    for (int i = 0; i < 16 && probe->heard.empty(); ++i) eng->Step();
    engine::Time::setTimeScale(1);
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"AnimationEnd"}));
    EXPECT_EQ(effect->rect().localScale.x, 1.0f);
    // "Gone" followed on and switched the object off: nobody took ActiveFalse.
    EXPECT_FALSE(effect->activeSelf());
    // Switched on again, it starts over from its default state.
    effect->SetActive(true);
    EXPECT_TRUE(animator->IsInState("Start"));
}

TEST_F(AnimatorSceneTest, ClickListsCanDriveTheAnimator) {
    ASSERT_TRUE(Build(R"({"type": "Animator", "states": [{"name": "Pop", "clip": "Animations/Test/Pop"}]})"));
    auto* effect = eng->world().FindByPath("Effect");
    auto* animator = effect->GetComponent<engine::Animator>();
    // With no default state given, nothing plays until Play is called, here by its operation name.
    EXPECT_EQ(animator->currentState(), "");
    EXPECT_TRUE(engine::InvokeOperation(*animator, "Play", engine::CallArg("Pop")));
    EXPECT_TRUE(animator->IsInState("Pop"));
}

TEST_F(AnimatorSceneTest, BadAnimatorDataFailsTheLoadWithTheReason) {
    struct Case {
        const char* animator;
        const char* reason;
    };
    // Each entry breaks one thing; the reason is a fragment to be found in the error text.
    const Case cases[] = {
        {R"({"type": "Animator", "states": [{"name": "A", "clip": "Animations/Test/Missing"}]})", "no clip at"},
        {R"({"type": "Animator", "states": [{"clip": {"length": 1}}]})", "a state needs a name"},
        {R"({"type": "Animator", "states": [{"name": "A"}]})", "needs a clip"},
        {R"({"type": "Animator", "states": [{"name": "A", "clip": {"tracks": [{"property": "scale", "ease": "Wobbly", "keys": [[0, 1]]}]}}]})",
         "unknown ease Wobbly"},
        {R"({"type": "Animator", "transitions": [{"from": "A", "to": "B"}]})", "a from, a trigger and a to"},
    };
    // The checks in the loop are EXPECTs, so a failing case still gets to the line that switches
    // this shared flag back.
    engine::Resources::quiet = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.animator);
        std::string error;
        EXPECT_FALSE(Build(c.animator, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    engine::Resources::quiet = false;
    // A refused scene must leave nothing behind in the world.
    EXPECT_EQ(eng->world().FindByPath("Effect"), nullptr);
}

}  // namespace
