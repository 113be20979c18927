// Played tweens on a headless engine: every frame is 1/60 s of virtual time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"

namespace {

using engine::Ease;
using engine::Sequence;
using engine::Tween;
using engine::TweenHandle;
using engine::TweenManager;

// Owns an engine with one object to animate and counts the frames it steps. obj and image are
// plain pointers into the engine's world, so a test that resets eng must not use them, x() or
// manager() afterwards.
class TweenManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EngineOptions o;
        o.headless = true;
        eng = std::make_unique<engine::Engine>(o);
        ASSERT_TRUE(eng->Init());
        eng->Step();  // the first frame has no time
        obj = engine::SceneObject::New("Card").get();
        image = obj->AddComponent<engine::Image>();
    }
    void TearDown() override { eng.reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the step, so a callback running inside it sees the number of its own
            // frame: 0.5 s ends in frame 30.
            ++frame;
            eng->Step();
        }
    }
    float x() const { return obj->rect().anchoredPosition.x; }
    // Linear, so positions follow from the frame count: 30 units in 0.5 s are at 15 after 15
    // frames.
    Tween MoveX(float to, float seconds) {
        return std::move(Tween::AnchorMoveTo(obj, {to, 0}, seconds).SetEase(Ease::Linear));
    }
    TweenManager& manager() const { return eng->tweens(); }

    std::unique_ptr<engine::Engine> eng;
    engine::SceneObject* obj = nullptr;
    engine::Image* image = nullptr;
    int frame = 0;
};

TEST_F(TweenManagerTest, APlayedTweenStartsNextFrameAndEndsOnTime) {
    int doneAt = -1;
    auto h = MoveX(30, 0.5f).OnComplete([&] { doneAt = frame; }).Play();
    EXPECT_TRUE(h.IsActive());
    EXPECT_EQ(x(), 0.0f);  // nothing moves in the frame it was played
    Frames(15);
    EXPECT_FLOAT_EQ(x(), 15.0f);
    Frames(15);
    EXPECT_EQ(doneAt, 30);
    EXPECT_EQ(x(), 30.0f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(manager().ActiveCount(), 0u);
}

TEST_F(TweenManagerTest, ATweenPlayedByACallbackRunsFromTheNextFrame) {
    int secondDone = -1;
    // The first tween ends in frame 30 and plays the second from its callback. That one moves from
    // frame 31 and needs 30 frames, so it ends in frame 60; an extra or lost frame would show.
    MoveX(10, 0.5f).OnComplete([&] { MoveX(20, 0.5f).OnComplete([&] { secondDone = frame; }).Play(); }).Play();
    Frames(70);
    EXPECT_EQ(secondDone, 60);
    EXPECT_EQ(x(), 20.0f);
}

TEST_F(TweenManagerTest, UnscaledTweensIgnoreTheTimeScale) {
    engine::Time::setTimeScale(0);
    MoveX(60, 1).Play();
    // SetUpdate(true) puts this tween on unscaled time, so after 30 frames it is halfway, at 45 of
    // 90 degrees, while the scaled move stands still.
    Tween::RotateTo(obj, 90, 1).SetEase(Ease::Linear).SetUpdate(true).Play();
    Frames(30);
    EXPECT_EQ(x(), 0.0f);
    EXPECT_FLOAT_EQ(obj->rect().localRotation, 45.0f);
    // The time scale is set through a static call, so it is put back for whatever runs next.
    engine::Time::setTimeScale(1);
}

TEST_F(TweenManagerTest, KillLeavesTheTweenWhereItIsAndCompleteJumpsToTheEnd) {
    struct Case {
        const char* name;
        void (*act)(const TweenHandle&);
        float expectX;
        int expectCompleted;
    };
    // Each case acts after 30 of 60 frames, at x = 5. A plain kill stays there without a callback;
    // the other two jump to 10 and call OnComplete once.
    const Case cases[] = {
        {"kill", [](const TweenHandle& h) { h.Kill(); }, 5, 0},
        {"kill completing", [](const TweenHandle& h) { h.Kill(true); }, 10, 1},
        {"complete", [](const TweenHandle& h) { h.Complete(); }, 10, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A move starts from where the object is, and the case before left it at 5 or 10.
        obj->rect().anchoredPosition = {0, 0};
        int completed = 0;
        auto h = MoveX(10, 1).OnComplete([&] { ++completed; }).Play();
        Frames(30);
        c.act(h);
        EXPECT_FALSE(h.IsActive());
        // Long enough to pass the planned end, so a tween that was still running would move x or
        // complete late.
        Frames(60);
        EXPECT_NEAR(x(), c.expectX, 1e-3f);
        EXPECT_EQ(completed, c.expectCompleted);
        c.act(h);  // a finished handle does nothing
        EXPECT_EQ(completed, c.expectCompleted);
    }
    // A handle that never belonged to a tween accepts the same calls and stays inactive.
    TweenHandle never;
    never.Kill();
    never.Complete();
    EXPECT_FALSE(never.IsActive());
}

TEST_F(TweenManagerTest, CallbacksMayEndTheirOwnSequence) {
    std::vector<std::string> calls;
    TweenHandle h;
    Sequence completing;
    // Completing from inside the first callback must still run the rest once and in order: the
    // move jumps to 10, then "second", then "done". The callback captures h by reference and runs
    // in a later frame, when Play() has already assigned it.
    completing.AppendCallback([&] { calls.push_back("first"); h.Complete(); })
        .Append(MoveX(10, 1))
        .AppendCallback([&] { calls.push_back("second"); });
    completing.OnComplete([&] { calls.push_back("done"); });
    h = completing.Play();
    Frames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "done"}));
    EXPECT_EQ(x(), 10.0f);
    EXPECT_FALSE(h.IsActive());

    calls.clear();
    Sequence killing;
    // Killing from inside a callback stops the sequence there, so the next callback is never
    // reached.
    killing.AppendCallback([&] { calls.push_back("first"); h.Kill(); }).AppendCallback([&] { calls.push_back("second"); });
    h = killing.Play();
    Frames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    EXPECT_EQ(manager().ActiveCount(), 0u);
}

TEST_F(TweenManagerTest, PauseAllHoldsRunningTweensUntilPlayAll) {
    auto a = MoveX(10, 1).Play();
    Tween::FadeTo(image, 0, 1).Play();
    Frames(6);
    float heldX = x(), heldAlpha = image->color.a;
    manager().PauseAll();
    // Paused tweens are no longer playing but still active: they keep their place and can go on
    // later.
    EXPECT_EQ(manager().PlayingCount(), 0u);
    EXPECT_EQ(manager().ActiveCount(), 2u);
    Tween::RotateTo(obj, 30, 0.1f).Play();  // played after the pause: runs
    Frames(30);
    EXPECT_EQ(x(), heldX);
    EXPECT_EQ(image->color.a, heldAlpha);
    EXPECT_EQ(obj->rect().localRotation, 30.0f);
    EXPECT_FALSE(a.IsPlaying());
    manager().PlayAll();
    // Six frames ran before the pause, so 54 remain of the 60; the extra ones do no harm.
    Frames(60);
    EXPECT_EQ(x(), 10.0f);
    EXPECT_EQ(image->color.a, 0.0f);
}

TEST_F(TweenManagerTest, RestartAllStartsEveryTweenAgainWithItsDelay) {
    image->color.a = 1;
    auto h = Tween::FadeTo(image, 0, 1).SetEase(Ease::Linear).SetDelay(0.5f).Play();
    // 30 frames of delay and 30 of a 60-frame fade leave alpha at 0.5.
    Frames(60);
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
    manager().PauseAll();  // off to the background
    Frames(10);
    manager().RestartAll();  // and back
    // RestartAll also resumes what PauseAll stopped, and alpha is back at 1 at once, before
    // another frame runs.
    EXPECT_TRUE(h.IsPlaying());
    EXPECT_EQ(image->color.a, 1.0f);
    Frames(30);
    EXPECT_EQ(image->color.a, 1.0f);  // the delay runs again
    Frames(30);
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
    h.Restart();
    EXPECT_EQ(image->color.a, 1.0f);
}

TEST_F(TweenManagerTest, ADestroyedTargetEndsItsTweensWithoutCallbacks) {
    int callbacks = 0;
    auto move = MoveX(10, 1).OnComplete([&] { ++callbacks; }).Play();
    auto fade = Tween::FadeTo(image, 0, 1).OnUpdate([&] { ++callbacks; }).Play();
    Sequence s;
    s.Append(MoveX(20, 0.5f)).AppendCallback([&] { ++callbacks; });
    auto seq = s.Play();
    Frames(5);
    // The fade's OnUpdate has already counted in the first five frames; from here on only calls
    // around the destruction count.
    callbacks = 0;
    obj->Destroy();  // gone at the end of this frame
    Frames(60);
    EXPECT_LE(callbacks, 1);  // at most the update of the frame the object was destroyed in
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    // The sequence has no target of its own; losing the object of a tween inside it ends it, and
    // its remaining callback does not run.
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(manager().ActiveCount(), 0u);
}

TEST_F(TweenManagerTest, KillByTargetTakesOnlyThatObjectsTweens) {
    auto* other = engine::SceneObject::New("Other").get();
    float value = 0;
    MoveX(10, 1).Play();
    // A tween over a getter and a setter knows no object; SetTarget ties it to obj so that killing
    // by target finds it.
    Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1).SetTarget(obj).Play();
    auto keep = Tween::RotateTo(other, 90, 1).Play();
    // Returns how many tweens it ended. With true they finish first, so x and value jump to their
    // ends.
    EXPECT_EQ(manager().Kill(obj, true), 2);
    EXPECT_EQ(x(), 10.0f);
    EXPECT_EQ(value, 1.0f);
    EXPECT_TRUE(keep.IsActive());
    // Null matches no tween, not even as a way to say "all".
    EXPECT_EQ(manager().Kill(nullptr), 0);
}

TEST_F(TweenManagerTest, HandlesOfFinishedTweensStayDeadWhenTheirPlaceIsReused) {
    auto first = MoveX(10, 1).Play();
    first.Kill();
    // A frame lets the manager clear the killed tween away, so the next one can take its place.
    Frames(1);
    auto second = MoveX(20, 1).Play();
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    // The old handle must not reach the tween that now sits in that place.
    first.Kill();
    EXPECT_TRUE(second.IsActive());
}

TEST_F(TweenManagerTest, ShuttingTheEngineDownKillsEveryTweenAndItsHandlesGoDead) {
    bool completed = false;
    // Endless loops never complete by themselves, so a completion here could only come from the
    // shutdown.
    auto h = Tween::RotateBy(obj, 360, 1).SetLoops(-1, engine::LoopType::Incremental).OnComplete([&] { completed = true; }).Play();
    EXPECT_EQ(manager().ActiveCount(), 1u);
    eng.reset();
    EXPECT_FALSE(completed);
    // The handle outlives the engine and its manager: it reads as inactive and its calls do nothing.
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(h.Elapsed(), 0.0);
    h.Kill(true);
    h.Restart();
}

TEST_F(TweenManagerTest, ATweenGoesToTheEngineWhoseWorldHoldsItsObject) {
    EXPECT_EQ(image->engine(), eng.get());
    auto loose = engine::SceneObject::NewDetached("Loose");
    EXPECT_EQ(loose->AddComponent<engine::Image>()->engine(), nullptr);

    engine::EngineOptions o;
    o.headless = true;
    // Although this is now the running engine, the move goes to the first one, whose world holds
    // obj. Only the interval, which has no object, falls to the running engine.
    auto second = std::make_unique<engine::Engine>(o);  // now the running engine
    MoveX(30, 1).Play();
    Tween::Interval(1).Play();  // no object: the running engine's
    EXPECT_EQ(manager().ActiveCount(), 1u);
    EXPECT_EQ(second->tweens().ActiveCount(), 1u);
    second.reset();
}

TEST_F(TweenManagerTest, WithNoEngineRunningNothingPlays) {
    // TearDown resets the pointer again, which does nothing once it is empty.
    eng.reset();
    auto lone = engine::SceneObject::NewDetached("Lone");
    auto h = Tween::AnchorMoveTo(lone.get(), {10, 0}, 1).Play();
    EXPECT_FALSE(h.IsActive());
    // A manager of one's own still drives tweens by hand.
    TweenManager own;
    auto mine = own.Add(Tween::AnchorMoveTo(lone.get(), {10, 0}, 1).SetEase(Ease::Linear));
    // Time is handed in by the caller here: half of the one second brings a linear move to 10 to x
    // = 5.
    own.Update(0.5f, 0.5f);
    EXPECT_TRUE(mine.IsActive());
    EXPECT_FLOAT_EQ(lone->rect().anchoredPosition.x, 5.0f);
}

}  // namespace
