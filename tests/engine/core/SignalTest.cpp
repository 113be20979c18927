#include "engine/core/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Connection;
using engine::Signal;

TEST(SignalTest, ListenersRunInOrderUntilTheirConnectionGoes) {
    Signal<int> signal;
    std::vector<std::string> calls;
    auto a = signal.Connect([&](int v) { calls.push_back("a" + std::to_string(v)); });
    std::optional<Connection> b = signal.Connect([&](int v) { calls.push_back("b" + std::to_string(v)); });
    signal.Emit(1);
    b.reset();
    signal.Emit(2);
    {
        auto c = signal.Connect([&](int v) { calls.push_back("c" + std::to_string(v)); });
        EXPECT_EQ(signal.size(), 2u);
        signal.Emit(3);
    }
    signal.Emit(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2", "a3", "c3", "a4"}));
    EXPECT_EQ(signal.size(), 1u);
    EXPECT_TRUE(a.connected());
}

TEST(SignalTest, ChangesDuringACall) {
    Signal<> signal;
    std::vector<std::string> calls;
    Connection self, later, added;
    // Disconnecting itself and a listener further on: neither runs again, the later one not even now.
    self = signal.Connect([&] {
        calls.push_back("self");
        self.Disconnect();
        later.Disconnect();
        // Connected during the call: waits for the next one.
        added = signal.Connect([&] { calls.push_back("added"); });
    });
    later = signal.Connect([&] { calls.push_back("later"); });
    signal.Emit();
    signal.Emit();
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "added"}));
    EXPECT_EQ(signal.size(), 1u);
}

TEST(SignalTest, AConnectionMayOutliveItsSignalAndMoves) {
    Connection kept;
    int calls = 0;
    {
        Signal<> signal;
        Connection first = signal.Connect([&] { ++calls; });
        kept = std::move(first);
        EXPECT_FALSE(first.connected());
        signal.Emit();
        EXPECT_TRUE(kept.connected());
    }
    EXPECT_FALSE(kept.connected());
    kept.Disconnect();  // nothing left to disconnect; must not touch the gone signal
    EXPECT_EQ(calls, 1);
}

TEST(SignalTest, AListenerMayDropWhatItCaptured) {
    // The listener's captures stay alive while it runs even when it disconnects itself mid-call.
    Signal<> signal;
    auto owned = std::make_shared<int>(7);
    std::weak_ptr<int> watch = owned;
    std::optional<Connection> c;
    int seen = 0;
    c = signal.Connect([&, owned = std::move(owned)] {
        c.reset();
        seen = *owned;
    });
    signal.Emit();
    EXPECT_EQ(seen, 7);
    signal.Emit();  // pruned now
    EXPECT_TRUE(watch.expired());
}

TEST(SignalTest, DisconnectAllAndExceptionsReachTheEmitter) {
    Signal<> signal;
    int calls = 0;
    auto a = signal.Connect([&] {
        ++calls;
        throw std::runtime_error("boom");
    });
    auto b = signal.Connect([&] { ++calls; });
    EXPECT_THROW(signal.Emit(), std::runtime_error);
    EXPECT_EQ(calls, 1);
    signal.DisconnectAll();
    signal.Emit();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(a.connected());
    EXPECT_TRUE(signal.empty());
}

}  // namespace

#include "engine/core/Lifetime.h"

namespace {

TEST(LifetimeTest, CallbacksHandedOutDoNothingOnceTheirOwnerIsGone) {
    int calls = 0;
    std::function<void(int)> later;
    engine::Lifetime::Watch watch;
    {
        engine::Lifetime life;
        watch = life.watch();
        later = life.Bind([&](int n) { calls += n; });
        later(2);
        EXPECT_TRUE(watch.alive());
        engine::Lifetime copy = life;  // a copy is another owner with a lifetime of its own
        copy.End();
        later(3);
        EXPECT_EQ(calls, 5);
    }
    later(7);
    EXPECT_EQ(calls, 5);
    EXPECT_FALSE(watch);

    engine::Lifetime ended;
    auto call = ended.Bind([&] { ++calls; });
    ended.End();  // what a destructor does first, before its members go
    call();
    EXPECT_EQ(calls, 5);
}

}  // namespace
