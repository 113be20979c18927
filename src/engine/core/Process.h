#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Engine;
class World;
class EventSystem;
class RoutineScheduler;

namespace detail {
[[nodiscard]] std::size_t NextStateSlot();
// A small number of its own for each kind held, so a lookup is an index and not a search.
template <class T>
[[nodiscard]] std::size_t StateSlot() {
    static const std::size_t slot = NextStateSlot();
    return slot;
}
}  // namespace detail

// The state a process keeps beside its scenes, in one place: the game's managers and stores that live
// for the whole process, the kept handles of the scene managers, the switches and slots that would
// otherwise be statics, and the engine and world running now. It holds at most one value of each kind;
// a kind is made on first use (value_or) or put in whole (emplace), and goes with reset or clear.
class ProcessState {
public:
    ProcessState() = default;
    ProcessState(const ProcessState&) = delete;
    ProcessState& operator=(const ProcessState&) = delete;
    ~ProcessState() { clear(); }

    // Puts a new T in, made from args; the one it replaces goes first.
    template <class T, class... Args>
    T& emplace(Args&&... args) {
        reset<T>();
        return put(std::make_unique<T>(std::forward<Args>(args)...));
    }
    // The T held; one made from args first when there is none.
    template <class T, class... Args>
    T& value_or(Args&&... args) {
        if (T* held = find<T>()) return *held;
        return put(std::make_unique<T>(std::forward<Args>(args)...));
    }
    // The T held, or null.
    template <class T>
    [[nodiscard]] T* find() const {
        const std::size_t slot = detail::StateSlot<T>();
        return slot < entries_.size() ? static_cast<T*>(entries_[slot].value) : nullptr;
    }
    template <class T>
    [[nodiscard]] bool contains() const {
        return find<T>() != nullptr;
    }
    // Takes the T out without destroying it (a test that keeps one kind across a reset puts it back).
    template <class T>
    [[nodiscard]] std::unique_ptr<T> release() {
        T* held = find<T>();
        if (held) entries_[detail::StateSlot<T>()] = {};
        return std::unique_ptr<T>(held);
    }
    template <class T>
    T& put(std::unique_ptr<T> value) {
        const std::size_t slot = detail::StateSlot<T>();
        if (slot >= entries_.size()) entries_.resize(slot + 1);
        destroy(entries_[slot]);
        T* raw = value.release();
        entries_[slot] = {raw, [](void* p) { delete static_cast<T*>(p); }, ++made_};
        return *raw;
    }
    template <class T>
    void reset() {
        const std::size_t slot = detail::StateSlot<T>();
        if (slot < entries_.size()) destroy(entries_[slot]);
    }
    // Destroys every value held, the newest first. The running pointers stay: they belong to the engine
    // that runs, which clears them when it goes.
    void clear();
    // Values held.
    [[nodiscard]] std::size_t size() const;

    // The engine, world, event system and frame-routine scheduler running now (their Current()). Each
    // sets itself when made and puts back the one before it when it goes.
    Engine* engine = nullptr;
    World* world = nullptr;
    EventSystem* events = nullptr;
    RoutineScheduler* routines = nullptr;

private:
    struct Entry {
        void* value = nullptr;
        void (*drop)(void*) = nullptr;
        unsigned long long made = 0;
    };
    static void destroy(Entry& entry);

    std::vector<Entry> entries_;
    unsigned long long made_ = 0;
};

// The process's state: the one global pointer left in the program. It exists for the reason a drawing
// library keeps one current context: the Instance() contract of the game's managers, Engine::Current()
// and World::Current() take no argument a state could come through, so everything behind them is
// reached from here, and nowhere else holds process-wide state of the game. It points at a state built
// into the program that is never destroyed (the managers live until exit, as they always have).
// A test swaps it: `auto* previous = engine::SetProcess(&mine);` before it starts an engine, and
// `engine::SetProcess(previous);` after that engine is gone; or it empties the one in use with
// ResetProcess() between engines.
[[nodiscard]] ProcessState& Process();
// Makes state the process's one (null: the built-in one again) and answers the one it replaces.
ProcessState* SetProcess(ProcessState* state);
// What a new process would find: every value held goes, newest first; the running engine stays.
// Between engines: an engine that still runs keeps components whose kept handles this forgets.
void ResetProcess();

}  // namespace engine
