#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Component;

// Waits a frame routine can make.
struct NextFrame {};
struct WaitSeconds {
    float seconds = 0;
};  // scaled game time
struct WaitSecondsRealtime {
    float seconds = 0;
};  // unscaled time
struct WaitUntil {
    std::function<bool()> predicate;
};
struct WaitWhile {
    std::function<bool()> predicate;
};

class Routine;

// The end of something that answers through a callback (a dialog, a download, a load), for a routine to
// wait on: `int answer = co_await dialogs.YesNo(title, text);`. Callback() hands out the function to give
// the service; the routine goes on in the frame after it was called (at once if it already was). A
// callback called after the routine has gone does nothing.
template <class T = void>
class Completion {
    struct State {
        bool done = false;
        std::conditional_t<std::is_void_v<T>, bool, T> value{};
    };

public:
    Completion() : state_(std::make_shared<State>()) {}
    [[nodiscard]] auto Callback() const {
        if constexpr (std::is_void_v<T>) {
            return std::function<void()>([s = state_] { s->done = true; });
        } else {
            return std::function<void(T)>([s = state_](T v) {
                if (s->done) return;
                s->value = std::move(v);
                s->done = true;
            });
        }
    }
    [[nodiscard]] bool done() const { return state_->done; }
    [[nodiscard]] const std::shared_ptr<State>& state() const { return state_; }

private:
    std::shared_ptr<State> state_;
};

// Starts a call that reports through a callback with no value and hands back its completion:
// `co_await AwaitCallback([&](auto done) { bonus.Check(dialogs, done); });`.
template <class Start>
Completion<> AwaitCallback(Start&& start) {
    Completion<> done;
    start(done.Callback());
    return done;
}

namespace detail {
enum class WaitKind { None, Frame, Seconds, Realtime, Until, While, Child };
struct RoutineEntry;
}  // namespace detail

// A frame routine: a coroutine resumed by the engine once per frame until it ends. Started through
// Component::StartRoutine (or a routine host), which ties its life to that component: stopping it or
// destroying the owner destroys the coroutine without resuming it again.
class Routine {
public:
    struct promise_type {
        detail::WaitKind wait = detail::WaitKind::None;
        double remaining = 0;  // summed in double so k frames of waiting take exactly k frames
        std::function<bool()> predicate;
        std::shared_ptr<detail::RoutineEntry> child;
        detail::RoutineEntry* entry = nullptr;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(NextFrame) {
            wait = detail::WaitKind::Frame;
            return {};
        }
        std::suspend_always await_transform(WaitSeconds w) {
            wait = detail::WaitKind::Seconds;
            remaining = w.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitSecondsRealtime w) {
            wait = detail::WaitKind::Realtime;
            remaining = w.seconds;
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            wait = detail::WaitKind::Until;
            predicate = std::move(w.predicate);
            return {};
        }
        std::suspend_always await_transform(WaitWhile w) {
            wait = detail::WaitKind::While;
            predicate = std::move(w.predicate);
            return {};
        }
        // Waiting on another routine runs it under the same owner and resumes when it ends (at once
        // when it ends without waiting, like a call).
        struct ChildAwait {
            bool ready = false;
            [[nodiscard]] bool await_ready() const noexcept { return ready; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        ChildAwait await_transform(Routine child);
        template <class T>
        struct CompletionAwait {
            promise_type* promise;
            Completion<T> completion;
            [[nodiscard]] bool await_ready() const noexcept { return completion.done(); }
            void await_suspend(std::coroutine_handle<>) {
                promise->wait = detail::WaitKind::Until;
                promise->predicate = [s = completion.state()] { return s->done; };
            }
            T await_resume() {
                if constexpr (!std::is_void_v<T>) return std::move(completion.state()->value);
            }
        };
        template <class T>
        CompletionAwait<T> await_transform(Completion<T> c) {
            return {this, std::move(c)};
        }
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    [[nodiscard]] bool valid() const { return static_cast<bool>(handle_); }
    std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

// A handle to a started routine; empty (default) means "no routine".
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineEntry> e) : entry_(std::move(e)) {}
    [[nodiscard]] bool running() const;
    [[nodiscard]] bool empty() const { return entry_.expired(); }
    explicit operator bool() const { return running(); }
    void Stop() const;

private:
    std::weak_ptr<detail::RoutineEntry> entry_;
};

namespace detail {
struct RoutineEntry : std::enable_shared_from_this<RoutineEntry> {
    std::coroutine_handle<Routine::promise_type> handle;
    std::weak_ptr<Component> owner;
    std::weak_ptr<RoutineEntry> waiter;  // the routine awaiting this one
    bool hasOwner = false;
    bool stopped = false;
    bool finished = false;
    int64_t lastRunFrame = -1;  // a routine runs at most once per frame
    ~RoutineEntry() {
        if (handle) handle.destroy();
    }
};
}  // namespace detail

// Runs every started routine once per frame.
class RoutineScheduler {
public:
    RoutineHandle Start(Routine routine, const std::shared_ptr<Component>& owner);
    // Resume routines whose waits are over. dt/unscaledDt are the frame's times.
    void Tick(float dt, float unscaledDt);
    void StopOwnedBy(const Component* owner);
    void Clear();
    [[nodiscard]] size_t count() const { return entries_.size(); }
    static RoutineScheduler* Current();
    static void SetCurrent(RoutineScheduler* s);

    std::shared_ptr<detail::RoutineEntry> StartEntry(Routine routine, std::weak_ptr<Component> owner, bool hasOwner);
    static void Resume(detail::RoutineEntry& e);
    static void ResumeWaiters(detail::RoutineEntry& finished);

private:
    static bool Ready(detail::RoutineEntry& e, float dt, float unscaledDt);
    std::vector<std::shared_ptr<detail::RoutineEntry>> entries_;
    std::vector<std::shared_ptr<detail::RoutineEntry>> started_;
    bool ticking_ = false;
};

}  // namespace engine
