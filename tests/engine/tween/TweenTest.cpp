// Tweens driven by hand, frame by frame at the game's 1/60 s step or in single big steps.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Path.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
using engine::Vec2;

constexpr float kFrame = 1.0f / 60.0f;

// No clock runs in these tests: time passes when a test calls Update with the seconds to advance.
// A test sets up the object, steps the tween, then compares the object's rect with a value worked
// out by hand.
class TweenTest : public ::testing::Test {
protected:
    // The fixture holds the owning pointer, and tweens get the raw one. Once a test resets it,
    // rt() and x() must not be called, because they go through obj.
    std::shared_ptr<engine::SceneObject> obj = engine::SceneObject::NewDetached("Target");
    engine::RectTransform& rt() { return obj->rect(); }
    float x() { return rt().anchoredPosition.x; }
    // Linear ease makes expected values plain proportions: MoveX(10, 1) from 0 is at 5 after half
    // a second, where the default OutQuad would give 7.5.
    Tween MoveX(float to, float seconds) {
        return std::move(Tween::AnchorMoveTo(obj.get(), {to, 0}, seconds).SetEase(Ease::Linear));
    }
    // Runs whole frames until the tween completes; answers how many it took.
    static int FramesToComplete(Tween& t, int limit = 10000) {
        // Counting starts at 1, so a tween that completes in its first Update answers 1. The limit
        // keeps one that never completes from hanging the test.
        for (int f = 1; f <= limit; ++f) {
            t.Update(kFrame);
            if (t.IsComplete()) return f;
        }
        return -1;
    }
};

TEST_F(TweenTest, MovesFromWhereItStartsAndHandsBackUnusedTime) {
    rt().localScale = {1, 1, 1};
    auto t = Tween::ScaleTo(obj.get(), 3.0f, 2.0f).SetEase(Ease::Linear);
    // Update answers the part of the step it did not use, none here. With 0.5 of 2 s played, the
    // scale is a quarter of the way from 1 to 3, at 1.5.
    EXPECT_FLOAT_EQ(t.Update(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(rt().localScale.x, 1.5f);
    EXPECT_FLOAT_EQ(rt().localScale.z, 1.5f);
    // 0.5 + 2.0 = 2.5 s against a length of 2 s leaves 0.5 s over.
    EXPECT_NEAR(t.Update(2.0f), 0.5f, 1e-6f);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(rt().localScale.x, 3.0f);  // the exact end value
    EXPECT_FLOAT_EQ(t.Update(0.25f), 0.25f);  // a finished tween uses nothing
}

TEST_F(TweenTest, ZeroDurationFinishesAtOnceAndCompletesOnce) {
    int completed = 0;
    auto t = MoveX(40, 0).OnComplete([&] { ++completed; });
    EXPECT_FLOAT_EQ(t.Update(0), 0.0f);
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(x(), 40.0f);
    // Neither a further Update nor Complete may fire OnComplete again.
    t.Update(kFrame);
    t.Complete();
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DelayHoldsAndStartValueIsReadWhenTheTweenStarts) {
    auto t = MoveX(100, 1).SetDelay(0.5f);
    rt().anchoredPosition.x = 20;  // moved after the tween was made, before it starts
    t.Update(0.25f);
    EXPECT_EQ(x(), 20.0f);
    EXPECT_FALSE(t.IsStarted());
    t.Update(0.5f);  // 0.25 s into the move
    // A quarter of the way from 20 to 100 is 40; a start value read when the tween was made would
    // give 25.
    EXPECT_FLOAT_EQ(x(), 40.0f);
}

TEST_F(TweenTest, OneValueCanBePlayedAgainOnAnObjectThatMoved) {
    // Serves as a template: copies are played and the original is never updated, so each copy
    // reads its own start value. The second runs from -30 to 10 and is at -10 halfway.
    const Tween slide = MoveX(10, 1);
    Tween first = slide;
    first.Update(1);
    EXPECT_EQ(x(), 10.0f);
    rt().anchoredPosition.x = -30;
    Tween second = slide;
    second.Update(0.5f);
    EXPECT_FLOAT_EQ(x(), -10.0f);
}

struct LoopCase {
    const char* name;
    LoopType type;
    int loops;
    float at;        // seconds from the start
    float expectX;   // x at that time (moving 0 -> 10 in 1 s, linear)
    int stepsAt;     // passes completed by then
};

TEST_F(TweenTest, LoopsRepeatBounceAndAddUp) {
    // Yoyo plays every second pass backwards, so 1.25 s is a quarter second back from 10, at 7.5,
    // and two passes end at 0. Incremental starts each pass where the last one ended: 1.5 s gives
    // 10 + 5 = 15.
    const LoopCase cases[] = {
        {"restart mid", LoopType::Restart, 3, 1.5f, 5, 1},
        {"restart end", LoopType::Restart, 3, 3.0f, 10, 3},
        {"yoyo way back", LoopType::Yoyo, 2, 1.25f, 7.5f, 1},
        {"yoyo end", LoopType::Yoyo, 2, 2.0f, 0, 2},
        {"yoyo three", LoopType::Yoyo, 3, 2.5f, 5, 2},
        {"incremental mid", LoopType::Incremental, 3, 1.5f, 15, 1},
        {"incremental end", LoopType::Incremental, 3, 3.0f, 30, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one object and each tween reads its start from it, so the position left
        // by the previous case must be cleared.
        rt().anchoredPosition = {0, 0};
        int steps = 0;
        auto t = MoveX(10, 1).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
        // One step can cover several passes, so OnStepComplete has to fire once for each pass end
        // crossed, three times for 3.0 s.
        t.Update(c.at);
        EXPECT_NEAR(x(), c.expectX, 1e-4f);
        EXPECT_EQ(steps, c.stepsAt);
        EXPECT_EQ(t.IsComplete(), c.at >= static_cast<float>(c.loops));
    }
}

TEST_F(TweenTest, LeftOverTimeCarriesIntoTheNextPass) {
    auto t = MoveX(10, 1).SetLoops(3);
    t.Update(1.25f);
    // 1.25 + 1.0 = 2.25 s: two passes are done and the third is a quarter in.
    t.Update(1.0f);
    EXPECT_NEAR(x(), 2.5f, 1e-4f);
    EXPECT_EQ(t.CompletedLoops(), 2);
    // Frame by frame, three one-second passes take exactly 180 frames.
    rt().anchoredPosition = {0, 0};
    auto again = MoveX(10, 1).SetLoops(3);
    EXPECT_EQ(FramesToComplete(again), 180);
}

TEST_F(TweenTest, EndlessIncrementalSpinAddsAFullTurnEachSecond) {
    // A loop count of -1 means no end. The angle is not wrapped at 360, so 2.5 turns read as 900
    // degrees.
    auto spin = Tween::RotateBy(obj.get(), 360, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
    EXPECT_TRUE(spin.endless());
    for (int i = 0; i < 150; ++i) spin.Update(kFrame);  // 2.5 s
    EXPECT_NEAR(rt().localRotation, 900.0f, 0.01f);
    EXPECT_EQ(spin.CompletedLoops(), 2);
    EXPECT_FALSE(spin.IsComplete());
    int done = 0;
    spin.OnComplete([&] { ++done; });
    // An endless tween has no last pass to jump to, so Complete finishes the third one: 3 * 360 =
    // 1080.
    spin.Complete();  // ends the pass it is in
    EXPECT_NEAR(rt().localRotation, 1080.0f, 0.01f);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, RewindPutsValuesBackAndRestartsTheDelay) {
    auto t = MoveX(10, 1).SetDelay(1);
    t.Update(1.5f);
    EXPECT_FLOAT_EQ(x(), 5.0f);
    // Rewind changes the object at once, without an Update, and the delay counts from zero again:
    // 0.9 + 0.6 = 1.5 s is half a second into the move.
    t.Rewind();
    EXPECT_EQ(x(), 0.0f);
    t.Update(0.9f);
    EXPECT_EQ(x(), 0.0f);  // waiting again
    t.Update(0.6f);
    EXPECT_FLOAT_EQ(x(), 5.0f);
}

TEST_F(TweenTest, GraphicColourAndAlpha) {
    auto* image = obj->AddComponent<engine::Image>();
    image->color = {1, 1, 1, 1};
    auto fade = Tween::FadeTo(image, 0, 0.5f).SetEase(Ease::Linear);
    fade.Update(0.25f);
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
    EXPECT_FLOAT_EQ(image->color.r, 1.0f);
    // The fade stays halfway, and the tint takes its alpha of 0.5 as the start. Half a second
    // later red has gone from 1 to 0.5 and alpha from 0.5 to 0.75; blue is 1 at both ends.
    auto tint = Tween::ColorTo(image, {0, 0, 1, 1}, 1).SetEase(Ease::Linear);
    tint.Update(0.5f);
    EXPECT_FLOAT_EQ(image->color.r, 0.5f);
    EXPECT_FLOAT_EQ(image->color.b, 1.0f);
    EXPECT_FLOAT_EQ(image->color.a, 0.75f);
}

TEST_F(TweenTest, GetterSetterAndSizeAndEase) {
    float value = 2;
    auto t = Tween::To([&] { return value; }, [&](float v) { value = v; }, 6.0f, 1).SetEase(Ease::InQuad);
    t.Update(0.5f);
    EXPECT_FLOAT_EQ(value, 3.0f);  // 2 + 4 * 0.25
    auto size = Tween::SizeTo(obj.get(), {300, 50}, 1);  // the default ease is OutQuad
    // Set after the tween is made and still used as its start. OutQuad at half time is 1 - 0.5 *
    // 0.5 = 0.75 of the way, so the width is 100 + 200 * 0.75 = 250.
    rt().sizeDelta = {100, 50};
    size.Update(0.5f);
    EXPECT_FLOAT_EQ(rt().sizeDelta.x, 250.0f);
    EXPECT_EQ(engine::kDefaultEase, Ease::OutQuad);
}

TEST_F(TweenTest, TargetsAreHeldByHandle) {
    auto t = MoveX(10, 1);
    EXPECT_EQ(t.Target(), obj.get());
    EXPECT_TRUE(t.Alive());
    obj.reset();  // the object goes away
    EXPECT_FALSE(t.Alive());
    EXPECT_EQ(t.Target(), nullptr);
    t.Update(0.5f);  // touches nothing
    EXPECT_FALSE(t.IsComplete());
}

// ---- Sequences ---------------------------------------------------------------------------------------

class SequenceTest : public TweenTest {
protected:
    std::vector<std::pair<std::string, int>> log;  // what happened, at which frame
    int frame = 0;
    // The text is copied into the callback, while the frame number is read when the callback
    // fires.
    std::function<void()> Note(std::string what) {
        return [this, what] { log.emplace_back(what, frame); };
    }
    // x 0 -> 10 in 0.5 s, a call, x -> 20 in 0.5 s alongside a scale in 0.25 s, a wait, a call.
    Sequence Build() {
        // Timeline in seconds: A 0 to 0.5, call at 0.5, B 0.5 to 1.0, S 0.5 to 0.75 because Join
        // starts it together with B, the wait 1.0 to 1.25, then end and done at 1.25.
        Sequence s;
        s.Append(MoveX(10, 0.5f).OnComplete(Note("A")))
            .AppendCallback(Note("call"))
            .Append(MoveX(20, 0.5f).OnComplete(Note("B")))
            .Join(std::move(Tween::ScaleTo(obj.get(), 2.0f, 0.25f).OnComplete(Note("S"))))
            .AppendInterval(0.25f)
            .AppendCallback(Note("end"));
        s.OnComplete(Note("done"));
        return s;
    }
    // Stops once the tween completes, so a large count means "to the end", and frame keeps the
    // number of the completing frame.
    void Run(Tween& t, int frames) {
        for (int i = 0; i < frames && !t.IsComplete(); ++i) {
            ++frame;
            t.Update(kFrame);
        }
    }
};

TEST_F(SequenceTest, ItemsStartAndEndOnTheFramesOfTheirTimes) {
    Sequence s = Build();
    EXPECT_DOUBLE_EQ(s.Duration(), 0.5 + 0.5f + 0.25f);
    Run(s, 45);
    EXPECT_FLOAT_EQ(x(), 15.0f);  // the second move started from where the first ended
    Run(s, 1000);
    // Seconds times 60: S ends at 0.75 s, frame 45, and the last callbacks come at 1.25 s, frame
    // 75.
    const std::vector<std::pair<std::string, int>> expected = {
        {"A", 30}, {"call", 30}, {"S", 45}, {"B", 60}, {"end", 75}, {"done", 75}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(x(), 20.0f);
    EXPECT_EQ(rt().localScale.x, 2.0f);
}

TEST_F(SequenceTest, OneBigStepRunsEverythingInTimelineOrder) {
    Sequence s = Build();
    EXPECT_NEAR(s.Update(10), 10 - 1.25, 1e-5);
    std::vector<std::string> order;
    for (auto& [what, at] : log) order.push_back(what);
    // B and S both start at 0.5 s, and a single step plays them in the order they were added, so B
    // is logged first although S ends sooner. Frame by frame, S comes first.
    EXPECT_EQ(order, (std::vector<std::string>{"A", "call", "B", "S", "end", "done"}));
    EXPECT_EQ(x(), 20.0f);
}

TEST_F(SequenceTest, CompleteJumpsToTheEndWithEveryCallbackOnce) {
    Sequence s = Build();
    Run(s, 20);
    // Twenty frames are a third of a second, before any callback is due, so the first Complete has
    // to fire all six and the second none.
    s.Complete();
    s.Complete();
    EXPECT_EQ(log.size(), 6u);
    EXPECT_EQ(x(), 20.0f);
    EXPECT_TRUE(s.IsComplete());
}

TEST_F(SequenceTest, InsertPrependAndIntervals) {
    Sequence s;
    s.Append(MoveX(10, 1).OnComplete(Note("move")));
    s.InsertCallback(0.25f, Note("quarter"));
    s.Prepend(Tween::Interval(0.5f));  // everything moves half a second later
    s.PrependInterval(0.25f);
    s.OnComplete(Note("done"));
    // The two prepends shift the earlier items by 0.75 s: the call goes from 0.25 to 1.0 s, frame
    // 60, and the move ends at 1.75 s, frame 105. At frame 44 the move has not begun.
    EXPECT_DOUBLE_EQ(s.Duration(), 0.25 + 0.5 + 1.0);
    Run(s, 44);
    EXPECT_EQ(x(), 0.0f);
    Run(s, 1000);
    const std::vector<std::pair<std::string, int>> expected = {{"quarter", 60}, {"move", 105}, {"done", 105}};
    EXPECT_EQ(log, expected);
}

TEST_F(SequenceTest, JoinAndInsertRunAlongside) {
    auto* other = obj.get();
    Sequence s;
    s.Append(MoveX(10, 1));
    s.Join(std::move(Tween::RotateTo(other, 90, 0.5f).SetEase(Ease::Linear)));
    s.Insert(0.5f, std::move(Tween::ScaleTo(other, 3.0f, 0.5f).SetEase(Ease::Linear)));
    // The turn ended at 0.5 s; the inserted scale runs from 0.5 to 1.0 s and is halfway from 1 to
    // 3. Items that run alongside do not lengthen the sequence.
    s.Update(0.75f);
    EXPECT_FLOAT_EQ(x(), 7.5f);
    EXPECT_EQ(rt().localRotation, 90.0f);
    EXPECT_FLOAT_EQ(rt().localScale.x, 2.0f);
    EXPECT_DOUBLE_EQ(s.Duration(), 1.0);
}

TEST_F(SequenceTest, LoopedSequenceRestartsItsItemsAndCallsAgain) {
    int calls = 0;
    Sequence s;
    s.Append(MoveX(10, 0.5f)).AppendCallback([&] { ++calls; });
    s.SetLoops(3);
    // Each pass must move x from 0 again; otherwise the third would find it at 10 already and not
    // move it.
    s.Update(1.25f);  // two passes and half of the third
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(x(), 5.0f);
    s.Update(1);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(x(), 10.0f);
}

TEST_F(SequenceTest, YoyoSequenceRunsItsItemsBackwards) {
    Sequence s;
    s.Append(MoveX(10, 0.5f)).Append(MoveX(30, 0.5f));
    s.SetLoops(2, LoopType::Yoyo);
    // A pass lasts 1 s, so this is 0.75 s on the timeline, halfway from 10 to 30. The next 0.5 s
    // leads back to 0.25 s, halfway through the first move.
    s.Update(1.25f);  // a quarter second back from the end
    EXPECT_FLOAT_EQ(x(), 20.0f);
    s.Update(0.5f);  // back into the first move
    EXPECT_FLOAT_EQ(x(), 5.0f);
    s.Update(1);
    EXPECT_EQ(x(), 0.0f);
    EXPECT_TRUE(s.IsComplete());
}

TEST_F(SequenceTest, ACallbackCanStopTheStepItRunsIn) {
    int later = 0;
    Sequence s;
    // The callback refers to s itself, so s must outlive the step. The 0.5 s step would cover the
    // whole 0.1 s timeline if the request did not cut it short.
    s.AppendCallback([&] { s.RequestStop(); }).AppendInterval(0.1f).AppendCallback([&] { ++later; });
    s.Update(0.5f);
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(s.IsComplete());
}

// ---- Paths and shakes ----------------------------------------------------------------------------

TEST(CatmullRomPathTest, PassesEveryPointAtEvenSpeed) {
    const std::vector<Vec2> pts = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    engine::CatmullRomPath path(pts, 10);
    for (size_t i = 0; i < pts.size(); ++i) {
        // Four points make three segments, so the last point starts no segment and is read as the
        // end of segment 2.
        EXPECT_EQ(path.SegmentPoint(std::min<size_t>(i, 2), i == 3 ? 1.0f : 0.0f), pts[i]);
        Vec2 at = path.PointAt(path.FractionAtPoint(i));
        EXPECT_NEAR(at.x, pts[i].x, 1e-3f);
        EXPECT_NEAR(at.y, pts[i].y, 1e-3f);
    }
    // Equal fractions of the way cover (nearly) equal distances.
    float shortest = 1e9f, longest = 0;
    Vec2 last = path.PointAt(0);
    for (int k = 1; k <= 50; ++k) {
        Vec2 p = path.PointAt(k / 50.0f);
        float d = (p - last).length();
        shortest = std::min(shortest, d);
        longest = std::max(longest, d);
        last = p;
    }
    // Steps are measured as straight lines, which cut the bends slightly short, so some spread is
    // allowed.
    EXPECT_LT(longest / shortest, 1.1f);
}

TEST_F(TweenTest, PathMoveGoesThroughThePointsFromWhereTheObjectIs) {
    rt().anchoredPosition = {0, 0};
    const std::vector<Vec2> via = {{100, 0}, {100, 100}, {0, 100}};
    // The tween puts the object's own position ahead of the given points, so the reference starts
    // with {0, 0} and via[i] is its point i + 1.
    engine::CatmullRomPath reference({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, 10);
    auto t = Tween::Path(obj.get(), via, 2.0f).SetEase(Ease::Linear);
    double done = 0;
    for (size_t i = 0; i < via.size(); ++i) {
        // With linear ease over 2 s, a point at fraction f of the way is reached after 2 * f
        // seconds.
        double when = 2.0 * reference.FractionAtPoint(i + 1);
        t.Update(static_cast<float>(when - done));
        done = when;
        EXPECT_NEAR(rt().anchoredPosition.x, via[i].x, 0.05f) << "point " << i;
        EXPECT_NEAR(rt().anchoredPosition.y, via[i].y, 0.05f) << "point " << i;
    }
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(rt().anchoredPosition, (Vec2{0, 100}));
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthAndComesBack) {
    engine::Random::Seed(7);
    rt().anchoredPosition = {50, 60};
    auto shake = Tween::Shake(obj.get(), 0.5f, 20, 10, 0, true);
    float farthest = 0;
    std::vector<Vec2> seen;
    // Half a second is 30 frames; stopping at 29 leaves the last one to show the return to the
    // start.
    for (int i = 0; i < 29; ++i) {
        shake.Update(kFrame);
        Vec2 off = rt().anchoredPosition - Vec2{50, 60};
        farthest = std::max(farthest, off.length());
        seen.push_back(off);
    }
    EXPECT_GT(farthest, 5.0f);
    EXPECT_LE(farthest, 20.0f + 1e-3f);
    // No randomness: it shakes back and forth along one line.
    Vec2 dir = seen[3];
    // This cross product is zero when both offsets lie on one line through the resting position.
    for (Vec2 off : seen) EXPECT_NEAR(off.x * dir.y - off.y * dir.x, 0.0f, 1e-2f);
    shake.Update(kFrame);
    EXPECT_TRUE(shake.IsComplete());
    EXPECT_EQ(rt().anchoredPosition, (Vec2{50, 60}));
}

}  // namespace
