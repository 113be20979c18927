// Frame routines: on which frame each kind of wait resumes, nesting, and the ways a routine ends
// without ever resuming again.
#include <stdexcept>

#include "engine/core/EngineFixture.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using engine::SceneObject;
using engine::Time;
using Frames64 = std::vector<int64_t>;

namespace {

// A component that only hosts routines, and runs a test's code from Start, Update or LateUpdate.
class Host : public engine::Component {
public:
    // An unset hook is skipped, because calling an empty std::function would throw. Update and
    // LateUpdate hooks run again on every frame, so a test that wants a single start has to guard
    // against the repeat itself.
    std::function<void(Host&)> onStart, onUpdate, onLateUpdate;
    void Start() override { if (onStart) onStart(*this); }
    void Update() override { if (onUpdate) onUpdate(*this); }
    void LateUpdate() override { if (onLateUpdate) onLateUpdate(*this); }
};

int64_t Now() { return Time::frameCount(); }

// Notes the frame it starts on and the frame of each of its next resumptions.
Routine EveryFrame(Frames64* seen, int times) {
    // The coroutine keeps only a copy of the pointer, so the vector has to outlive the last
    // resumption. A full run leaves `times` + 1 entries: with times = 3, begun on frame 10, they
    // are 10, 11, 12, 13.
    seen->push_back(Now());
    for (int i = 0; i < times; ++i) {
        co_await NextFrame{};
        seen->push_back(Now());
    }
}

// One entry in `seen` means the wait has not ended, two mean it has. The wait is taken by value so
// that it lives in the coroutine's own frame while suspended; a reference to the caller's
// temporary would dangle.
template <class Wait>
Routine WaitOnce(Frames64* seen, Wait wait) {
    seen->push_back(Now());
    co_await std::move(wait);
    seen->push_back(Now());
}

// With `frames` 0 the loop never suspends, so the child begins and ends within one step of its
// parent.
Routine Child(std::vector<std::string>* out, int frames) {
    out->push_back("child begins " + std::to_string(Now()));
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    out->push_back("child ends " + std::to_string(Now()));
}

// `framesBefore` decides where the child starts: 0 starts it in the parent's first step, inside
// StartRoutine, and anything more starts it from a later resumption.
Routine Parent(std::vector<std::string>* out, int childFrames, int framesBefore = 0) {
    out->push_back("parent begins " + std::to_string(Now()));
    for (int i = 0; i < framesBefore; ++i) co_await NextFrame{};
    co_await Child(out, childFrames);
    out->push_back("parent resumes " + std::to_string(Now()));
    co_await NextFrame{};
    out->push_back("parent ends " + std::to_string(Now()));
}

// The wait comes first so that the exception leaves a resumption during a frame and not the
// StartRoutine call. `reached` proves that the code behind the wait really ran.
Routine Throws(int* reached) {
    co_await NextFrame{};
    ++*reached;
    throw std::runtime_error("card data missing");
}

}  // namespace

class Routines : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        obj = SceneObject::New("Host");
        host = obj->AddComponent<Host>();
        Frames(2);  // past the first frame, whose delta time is 0
    }
    std::shared_ptr<SceneObject> obj;
    // Not owned here: it belongs to `obj`, so it must not be used once that object is destroyed or
    // the component removed.
    Host* host = nullptr;
};

// Wherever a routine is started, NextFrame resumes it on the following frame, once per frame.
enum class StartedIn { BetweenFrames, Start, Update, LateUpdate };

// Supplies the parameter part of the test names, which gtest allows to hold only letters, digits
// and underscores.
std::string StartedInName(StartedIn where) {
    switch (where) {
        case StartedIn::BetweenFrames: return "BetweenFrames";
        case StartedIn::Start: return "Start";
        case StartedIn::Update: return "Update";
        case StartedIn::LateUpdate: return "LateUpdate";
    }
    return "?";
}

class NextFrameResumes : public Routines, public ::testing::WithParamInterface<StartedIn> {};

TEST_P(NextFrameResumes, OnTheFollowingFrame) {
    Frames64 seen;
    // StartRoutine runs the body up to its first wait, so `seen` has an entry as soon as this
    // returns. The Update and LateUpdate cases rely on that to start only once.
    auto begin = [&](Host& h) { h.StartRoutine(EveryFrame(&seen, 3)); };
    // A second component is needed because `host` has already been through the frames of the
    // set-up, while this one's Start is still to come. The hooks are set after AddComponent
    // returns, so the Start case also depends on Start not running inside that call.
    auto* late = obj->AddComponent<Host>();
    switch (GetParam()) {
        case StartedIn::BetweenFrames: begin(*host); break;
        case StartedIn::Start: late->onStart = begin; break;
        case StartedIn::Update: late->onUpdate = [&](Host& h) { if (seen.empty()) begin(h); }; break;
        case StartedIn::LateUpdate: late->onLateUpdate = [&](Host& h) { if (seen.empty()) begin(h); }; break;
    }
    Frames(6);
    // Must stop the test on failure, since the next line indexes four entries. The frames are
    // compared relative to the first because the four cases need not begin on the same one.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen, (Frames64{seen[0], seen[0] + 1, seen[0] + 2, seen[0] + 3}));
}

INSTANTIATE_TEST_SUITE_P(Everywhere, NextFrameResumes,
                         ::testing::Values(StartedIn::BetweenFrames, StartedIn::Start, StartedIn::Update,
                                           StartedIn::LateUpdate),
                         [](const auto& info) { return StartedInName(info.param); });

struct TimedCase {
    const char* name;
    float seconds;
    float timeScale;
    bool realtime;
    int64_t framesLater;  // -1: never (within 10 s of frames)
};

class TimedWaits : public Routines, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(TimedWaits, ResumeOnTheFrameTheTimeIsUp) {
    const auto& c = GetParam();
    Time::setTimeScale(c.timeScale);
    Frames64 seen;
    auto begin = [&](Host& h) {
        // This runs in every Update, and only the first may start a routine; a second would add
        // its own frames to `seen`.
        if (!seen.empty()) return;
        if (c.realtime) h.StartRoutine(WaitOnce(&seen, engine::WaitSecondsRealtime{c.seconds}));
        else h.StartRoutine(WaitOnce(&seen, engine::WaitSeconds{c.seconds}));
    };
    host->onUpdate = begin;
    // The longest case that ends needs 180 frames, so a wait still pending after 600 counts as one
    // that never ends.
    Frames(600);
    // Put back before the assertions, because a failing ASSERT returns from the test at once and
    // would skip it.
    Time::setTimeScale(1);
    ASSERT_FALSE(seen.empty());
    if (c.framesLater < 0) {
        EXPECT_EQ(seen.size(), 1u) << "resumed after " << (seen.back() - seen.front()) << " frames";
    } else {
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1] - seen[0], c.framesLater);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimedWaits,
    ::testing::Values(TimedCase{"HalfSecond", 0.5f, 1, false, 30}, TimedCase{"OneSecond", 1.0f, 1, false, 60},
                      TimedCase{"OneFrame", 1.0f / 60, 1, false, 1}, TimedCase{"Zero", 0, 1, false, 1},
                      TimedCase{"Negative", -1, 1, false, 1}, TimedCase{"ThreeSeconds", 3.0f, 1, false, 180},
                      TimedCase{"HalfSpeed", 0.5f, 0.5f, false, 60}, TimedCase{"DoubleSpeed", 0.25f, 2, false, 8},
                      TimedCase{"FrozenTime", 0.1f, 0, false, -1}, TimedCase{"RealtimeWhileFrozen", 0.5f, 0, true, 30},
                      TimedCase{"RealtimeIgnoresSpeed", 0.5f, 4, true, 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routines, WaitUntilAndWaitWhileResumeOnTheFrameAfterTheConditionTurns) {
    bool open = false;
    Frames64 until, whileClosed;
    // The two predicates are opposites and read `open` by reference, so one assignment ends both
    // waits.
    host->StartRoutine(WaitOnce(&until, engine::WaitUntil{[&] { return open; }}));
    host->StartRoutine(WaitOnce(&whileClosed, engine::WaitWhile{[&] { return !open; }}));
    Frames(5);
    EXPECT_EQ(until.size(), 1u);
    EXPECT_EQ(whileClosed.size(), 1u);
    // Changed between two frames, so the earliest pass that can notice it belongs to the next
    // frame, `turned` + 1.
    open = true;
    int64_t turned = Now();
    Frames(3);
    EXPECT_EQ(until, (Frames64{until[0], turned + 1}));
    EXPECT_EQ(whileClosed, (Frames64{whileClosed[0], turned + 1}));
}

// Awaiting another routine: the parent goes on in the frame the child ends, as after a call, whether
// the child was started when the parent began or later from inside the routine pass.
struct NestCase {
    const char* name;
    int framesBefore, childFrames;
};

class NestedRoutines : public Routines, public ::testing::WithParamInterface<NestCase> {};

TEST_P(NestedRoutines, ParentContinuesInTheFrameTheChildEnds) {
    const auto c = GetParam();
    std::vector<std::string> out;
    // Read before StartRoutine, which runs the parent's first step at once, so "parent begins"
    // falls on offset 0.
    const int64_t s = Now();
    auto at = [s](const char* what, int64_t k) { return std::string(what) + " " + std::to_string(s + k); };
    host->StartRoutine(Parent(&out, c.childFrames, c.framesBefore));
    Frames(8);
    // For ChildLater (1, 2) the child begins at s + 1 and ends at s + 3, the parent resumes at s +
    // 3 and ends at s + 4. For InstantChildLater (2, 0) the child's two lines and the parent's
    // resumption all fall on s + 2. No case goes past s + 4, so 8 frames are enough.
    const int64_t childStart = c.framesBefore, childEnd = c.framesBefore + c.childFrames;
    EXPECT_EQ(out, (std::vector<std::string>{at("parent begins", 0), at("child begins", childStart),
                                             at("child ends", childEnd), at("parent resumes", childEnd),
                                             at("parent ends", childEnd + 1)}));
}

INSTANTIATE_TEST_SUITE_P(Table, NestedRoutines,
                         ::testing::Values(NestCase{"ChildAtOnce", 0, 2}, NestCase{"ChildLater", 1, 2},
                                           NestCase{"InstantChildAtOnce", 0, 0}, NestCase{"InstantChildLater", 2, 0},
                                           NestCase{"OneFrameChildLater", 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routines, StoppingTheOuterRoutineEndsTheOneItAwaits) {
    std::vector<std::string> out;
    RoutineHandle h = host->StartRoutine(Parent(&out, 3));
    // After one frame the child is in the middle of its three waits, and only the two "begins"
    // lines have been written.
    Frames(1);
    h.Stop();
    // Left alone, both routines would have ended within four frames of their start, so any further
    // line would show up here.
    Frames(6);
    EXPECT_EQ(out.size(), 2u) << "neither the child nor the parent goes on: " << ::testing::PrintToString(out);
}

// Every way of ending a routine early: it never resumes again.
struct EndCase {
    const char* name;
    // Takes both the owner and the handle so that ending through either one fits the same table.
    std::function<void(Host&, RoutineHandle&)> end;
};

class EndedRoutines : public Routines, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndedRoutines, NeverResume) {
    Frames64 seen;
    // A hundred waits are far more than the 8 frames run here, so the routine cannot simply have
    // finished by itself.
    RoutineHandle h = host->StartRoutine(EveryFrame(&seen, 100));
    Frames(2);
    ASSERT_TRUE(h.running());
    // From here on `host` may be gone; only the handle and `seen` are used.
    GetParam().end(*host, h);
    Frames(1);  // a destruction takes effect at the end of this frame
    // Counted after the extra frame, since a routine whose owner is being destroyed may still
    // resume during it.
    size_t after = seen.size();
    Frames(5);
    EXPECT_EQ(seen.size(), after);
    EXPECT_FALSE(h.running());
    h.Stop();  // stopping an ended routine is harmless
}

INSTANTIATE_TEST_SUITE_P(
    Table, EndedRoutines,
    ::testing::Values(EndCase{"Stop", [](Host&, RoutineHandle& h) { h.Stop(); }},
                      EndCase{"StopRoutine", [](Host& c, RoutineHandle& h) { c.StopRoutine(h); }},
                      EndCase{"StopAllRoutines", [](Host& c, RoutineHandle&) { c.StopAllRoutines(); }},
                      EndCase{"DestroyOwnerObject", [](Host& c, RoutineHandle&) { c.sceneObject()->Destroy(); }},
                      EndCase{"RemoveOwnerComponent",
                              [](Host& c, RoutineHandle&) { c.sceneObject()->RemoveComponent(&c); }},
                      EndCase{"DeactivateOwner", [](Host& c, RoutineHandle&) { c.sceneObject()->SetActive(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routines, DeactivatedOwnerDoesNotRestartItsRoutinesWhenActivatedAgain) {
    Frames64 seen;
    RoutineHandle h = host->StartRoutine(EveryFrame(&seen, 100));
    Frames(1);
    obj->SetActive(false);
    Frames(1);
    obj->SetActive(true);
    // Taken once the object is active again, so an entry added later could only come from a
    // routine that was revived.
    size_t after = seen.size();
    Frames(3);
    EXPECT_EQ(seen.size(), after);
    EXPECT_FALSE(h.running());
}

TEST_F(Routines, StoppedBeforeItsFirstWaitIsOverItNeverRuns) {
    Frames64 seen;
    // Half a second is 30 frames. The stop comes after 10, and the 60 frames that follow go well
    // past the moment the wait would have ended.
    RoutineHandle h = host->StartRoutine(WaitOnce(&seen, engine::WaitSeconds{0.5f}));
    Frames(10);
    h.Stop();
    Frames(60);
    EXPECT_EQ(seen.size(), 1u);
    // A handle that was never given a routine accepts the same calls: Stop does nothing and it
    // reports not running.
    RoutineHandle none;
    none.Stop();
    EXPECT_FALSE(none.running());
    EXPECT_TRUE(none.empty());
}

TEST_F(Routines, AFailingRoutineIsLoggedAndTheFrameGoesOn) {
    int reached = 0;
    Frames64 other;
    RoutineHandle h = host->StartRoutine(Throws(&reached));
    // Shares the frames with the failing routine; its full count of four, one start and three
    // resumptions, shows that the exception did not cut the pass short.
    host->StartRoutine(EveryFrame(&other, 3));
    Frames(4);
    EXPECT_EQ(reached, 1);
    EXPECT_FALSE(h.running());
    // The fault names where it happened: the owner's object and type.
    EXPECT_TRUE(Logged("frame routine failed in " + host->sceneObject()->path() + " [" + host->typeName() +
                       "]: card data missing"));
    EXPECT_EQ(other.size(), 4u);
}

TEST_F(Routines, RoutinesOfADestroyedOwnerAreFreed) {
    auto& scheduler = world().routines();
    // Only the difference from this count matters, so routines already in the scheduler do not
    // disturb the test.
    size_t before = scheduler.count();
    Frames64 seen;
    // A thousand waits each, so none can finish in the two frames below; the count can drop only
    // because the owner goes.
    for (int i = 0; i < 5; ++i) host->StartRoutine(EveryFrame(&seen, 1000));
    EXPECT_EQ(scheduler.count(), before + 5);
    obj->Destroy();
    Frames(2);
    EXPECT_EQ(scheduler.count(), before);
}
