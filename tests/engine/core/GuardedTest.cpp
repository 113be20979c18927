// A fault in one component's code stays there: it is logged with the object's path and the component's
// type, and every other component, the routines and the frame go on.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "EngineFixture.h"
#include "engine/core/Events.h"
#include "engine/core/Guarded.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"

namespace {

// Provokes exceptions in lifecycle callbacks, a click operation, a routine and plain callbacks,
// then checks the logged text and that the neighbours kept running. FaultyPart throws from the one
// lifecycle call named in failIn, or from Explode whenever that is called. The tests build small
// object trees on the EngineTest fixture, step frames and search the log lines it collects.
struct FaultyPart : engine::Component {
    std::string failIn;  // the lifecycle call that throws
    int updates = 0, lateUpdates = 0;
    void Fail(const char* where) {
        if (failIn == where) throw std::runtime_error(std::string("broken ") + where);
    }
    void Awake() override { Fail("Awake"); }
    void OnEnable() override { Fail("OnEnable"); }
    void Start() override { Fail("Start"); }
    void Update() override {
        // Counted before the throw, so a failing Update still shows that it was called.
        ++updates;
        Fail("Update");
    }
    void LateUpdate() override {
        ++lateUpdates;
        Fail("LateUpdate");
    }
    void OnDisable() override { Fail("OnDisable"); }
    void OnDestroy() override { Fail("OnDestroy"); }
    void Explode() { throw std::runtime_error("clicked into a wall"); }
};

}  // namespace

// The registered string, not the C++ type name, is what click entries refer to and what the log
// prints in brackets.
LUMIROSE_COMPONENT(FaultyPart, "TestFaultyPart") { t.op("Explode", &FaultyPart::Explode); }

namespace {

class Guarded : public enginetest::EngineTest {};

TEST_F(Guarded, AFaultInOneLifecycleCallIsLoggedWithItsPlaceAndTheFrameGoesOn) {
    for (const char* where : {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "OnDisable", "OnDestroy"}) {
        SCOPED_TRACE(where);
        log.clear();
        auto root = engine::SceneObject::New("Stage");
        auto child = engine::SceneObject::New("Card");
        child->SetParent(root.get());
        // Its failIn stays empty, which matches no call name, so this one never throws.
        auto* healthy = root->AddComponent<FaultyPart>();
        // The failing one is set up while its object is off, so its Awake and OnEnable can fail too.
        child->SetActive(false);
        auto* faulty = child->AddComponent<FaultyPart>();
        faulty->failIn = where;
        child->SetActive(true);
        Frames(2);
        // Switching the root off and on takes the child through OnDisable and OnEnable, and
        // DestroyNow then reaches OnDestroy, so each name in the list gets its turn to fail.
        root->SetActive(false);
        root->SetActive(true);
        eng->world().DestroyNow(root.get());
        Frames(1);
        EXPECT_GE(healthy->updates, 2);
        EXPECT_GE(healthy->lateUpdates, 2);
        EXPECT_TRUE(Logged(std::string(where) + " in Stage/Card [TestFaultyPart]: broken " + where));
    }
}

TEST_F(Guarded, ClickListsAndRoutinesKeepTheirFaultsToThemselves) {
    auto root = engine::SceneObject::New("Panel");
    auto* part = root->AddComponent<FaultyPart>();
    engine::EventList clicks;
    clicks.persistent.push_back({root->handle(), "TestFaultyPart", "Explode", {}});
    bool listenerRan = false;
    auto listening = clicks.AddListener([&] { listenerRan = true; });
    EXPECT_NO_THROW(clicks.Invoke());
    EXPECT_TRUE(listenerRan);
    EXPECT_TRUE(Logged("click list: Explode in Panel [TestFaultyPart]: clicked into a wall"));

    int after = 0;
    part->StartRoutine([]() -> engine::Routine {
        co_await engine::NextFrame{};
        throw std::runtime_error("card data missing");
    }());
    // The counter is a parameter, not a capture: the lambda object dies at the end of this
    // statement, while the coroutine keeps its own parameters across suspensions.
    part->StartRoutine([](int& n) -> engine::Routine {
        for (;;) {
            ++n;
            co_await engine::NextFrame{};
        }
    }(after));
    Frames(4);
    EXPECT_TRUE(Logged("frame routine failed in Panel [TestFaultyPart]: card data missing"));
    EXPECT_GE(after, 3);
}

TEST_F(Guarded, CallbacksAnswerWhetherTheyRan) {
    // An empty callback counts as having run; only a throw gives false.
    EXPECT_TRUE(engine::Guarded("empty", {}));
    EXPECT_TRUE(engine::Guarded("fine", [] {}));
    // An int carries no message, hence the "unknown error" wording in the log.
    EXPECT_FALSE(engine::Guarded("sdk timer", [] { throw 42; }));
    EXPECT_TRUE(Logged("sdk timer: a callback threw: an unknown error"));
}

}  // namespace
