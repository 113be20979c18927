/*
 * Exercises a store that holds one value per type, and the process-wide pointer through which the
 * engine reaches such a store. The early tests use a local ProcessState and values that write
 * their name to a vector on destruction, so the vector shows what went and in which order. The
 * last test installs a local store as the process-wide one, runs a headless engine on it, resets
 * it, and puts the former store back before the local one goes out of scope.
 */
#include "engine/core/Process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Signal.h"
#include "engine/core/World.h"

namespace {

using engine::ProcessState;

// Each value notes when it goes, so the order of a reset shows.
struct Noting {
    explicit Noting(std::vector<std::string>& log, std::string name = "") : log(&log), name(std::move(name)) {}
    // A copy would write its name too, so the exact lists compared below also fail if the store
    // makes and drops an extra one.
    ~Noting() { log->push_back(name); }
    std::vector<std::string>* log;
    std::string name;
};
// First and Second add nothing to Noting; they are separate types so that one store can hold both
// at once.
struct First : Noting {
    using Noting::Noting;
};
struct Second : Noting {
    using Noting::Noting;
};
struct Counter {
    int value = 0;
};

TEST(ProcessTest, OneValueOfEachKindMadeOnFirstUseAndReplacedWhole) {
    std::vector<std::string> gone;  // outlives the state, whose values write to it when they go
    ProcessState state;
    // Looking a value up does not make it: find gives null until value_or or emplace has run.
    EXPECT_EQ(state.find<Counter>(), nullptr);
    state.value_or<Counter>().value = 3;
    EXPECT_EQ(state.value_or<Counter>().value, 3) << "value_or keeps the one held";
    EXPECT_EQ(state.find<Counter>(), &state.value_or<Counter>());

    state.emplace<First>(gone, "a");
    state.emplace<First>(gone, "b");
    EXPECT_EQ(gone, std::vector<std::string>{"a"}) << "emplace destroys the one it replaces";
    EXPECT_EQ(state.find<First>()->name, "b");
    state.reset<First>();
    EXPECT_EQ(gone, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(state.contains<First>());
    // Only the Counter is left, since reset removed the First and nothing else.
    EXPECT_EQ(state.size(), 1u);
}

TEST(ProcessTest, ResetDestroysNewestFirstAndAValueTakenOutSurvivesIt) {
    std::vector<std::string> gone;
    ProcessState state;
    state.emplace<Second>(gone, "made first");
    state.emplace<First>(gone, "made second");
    // Counter writes nothing to the log, so it shows in the size and not in the expected list.
    state.value_or<Counter>().value = 7;
    state.clear();
    EXPECT_EQ(gone, (std::vector<std::string>{"made second", "made first"}));
    EXPECT_EQ(state.size(), 0u);

    gone.clear();
    state.emplace<First>(gone, "kept");
    // Ownership passes to the caller here, so the clear below finds nothing to destroy and the log
    // stays empty until put hands the value back.
    auto kept = state.release<First>();
    state.clear();
    EXPECT_TRUE(gone.empty());
    state.put(std::move(kept));
    EXPECT_EQ(state.find<First>()->name, "kept");
}

TEST(ProcessTest, AListenerOnAValueThatAResetDestroysIsLetGoSafely) {
    ProcessState state;
    struct Switch {
        engine::Signal<bool> changed;
    };
    int heard = 0;
    auto listening = state.value_or<Switch>().changed.Connect([&](bool) { ++heard; });
    state.value_or<Switch>().changed.Emit(true);
    state.clear();
    EXPECT_FALSE(listening.connected());
    // The clear destroyed the old Switch, so value_or makes a fresh one. The count stays at 1,
    // from the first Emit.
    state.value_or<Switch>().changed.Emit(true);
    EXPECT_EQ(heard, 1) << "the new switch has no listeners of the old one";
}

TEST(ProcessTest, ATestSwapsTheProcessAndTheRunningEngineSurvivesAReset) {
    ProcessState mine;
    ProcessState* previous = engine::SetProcess(&mine);
    EXPECT_EQ(&engine::Process(), &mine);
    engine::Process().value_or<Counter>().value = 5;
    {
        engine::EngineOptions options;
        options.headless = true;
        engine::Engine running(options);
        EXPECT_EQ(engine::Engine::Current(), &running);
        EXPECT_EQ(engine::World::Current(), &running.world());
        EXPECT_EQ(engine::EventSystem::Current(), &running.events());
        // The reset drops the Counter while the engine is still in scope; the Current pointers
        // must not change until the engine itself is destroyed at the end of the block.
        engine::ResetProcess();
        EXPECT_FALSE(mine.contains<Counter>());
        EXPECT_EQ(engine::Engine::Current(), &running) << "a reset keeps the engine that runs";
        EXPECT_EQ(engine::World::Current(), &running.world());
    }
    EXPECT_EQ(engine::Engine::Current(), nullptr);
    EXPECT_EQ(engine::World::Current(), nullptr);
    EXPECT_EQ(engine::EventSystem::Current(), nullptr);
    // This has to run before the test returns, or the process-wide pointer would be left on a
    // destroyed local.
    engine::SetProcess(previous);
    EXPECT_EQ(&engine::Process(), previous);
    EXPECT_FALSE(previous->contains<Counter>()) << "the swapped-in state stayed apart";
}

}  // namespace
