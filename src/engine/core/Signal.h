#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
struct SlotState {
    bool connected = true;
};
}  // namespace detail

// What Signal::Connect hands back. The listener stays connected while this lives: destroying or
// resetting it disconnects, and a connection that outlives its signal does nothing when it goes.
class [[nodiscard]] Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::SlotState> slot) : slot_(std::move(slot)) {}
    Connection(Connection&& other) noexcept : slot_(std::move(other.slot_)) { other.slot_.reset(); }
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            slot_ = std::move(other.slot_);
            other.slot_.reset();
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (auto s = slot_.lock()) s->connected = false;
        slot_.reset();
    }
    // Leaves the listener connected for as long as the signal lives (a widget's own listener, which
    // goes with the widget); it can then only go with the signal or its DisconnectAll.
    void Release() { slot_.reset(); }
    [[nodiscard]] bool connected() const {
        auto s = slot_.lock();
        return s && s->connected;
    }

private:
    std::weak_ptr<detail::SlotState> slot_;
};

// Listeners called in the order they connected. A listener may connect or disconnect any listener,
// itself included, while the signal runs: one connected during a call waits for the next one, one
// disconnected is not called again (not even later in the same call). A listener that throws stops the
// call there and the exception reaches whoever emitted; guard the listeners that must not. A listener
// must not destroy the signal that calls it.
template <class... Args>
class Signal {
public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection Connect(std::function<void(Args...)> fn) {
        Prune();
        auto slot = std::make_shared<Slot>();
        slot->fn = std::move(fn);
        slots_.push_back(slot);
        return Connection(std::weak_ptr<detail::SlotState>(std::static_pointer_cast<detail::SlotState>(slot)));
    }

    void Emit(Args... args) {
        // A snapshot: listeners connected by a call wait, and the list may change under us.
        auto now = slots_;
        ++emitting_;
        struct Done {
            Signal* self;
            ~Done() {
                if (--self->emitting_ == 0) self->Prune();
            }
        } done{this};
        for (auto& slot : now)
            if (slot->connected && slot->fn) slot->fn(args...);
    }
    void operator()(Args... args) { Emit(std::forward<Args>(args)...); }

    // Connected listeners.
    [[nodiscard]] size_t size() const {
        return static_cast<size_t>(std::count_if(slots_.begin(), slots_.end(), [](auto& s) { return s->connected; }));
    }
    [[nodiscard]] bool empty() const { return size() == 0; }
    void DisconnectAll() {
        for (auto& s : slots_) s->connected = false;
        Prune();
    }

private:
    struct Slot : detail::SlotState {
        std::function<void(Args...)> fn;
    };
    void Prune() {
        if (emitting_ == 0) std::erase_if(slots_, [](auto& s) { return !s->connected; });
    }

    std::vector<std::shared_ptr<Slot>> slots_;
    int emitting_ = 0;
};

// The listening side of a signal that its owner raises alone: a class keeps the Signal private and hands
// out a Sink, so only the owner can Emit.
template <class... Args>
class Sink {
public:
    explicit Sink(Signal<Args...>& signal) : signal_(&signal) {}
    [[nodiscard]] Connection Connect(std::function<void(Args...)> fn) { return signal_->Connect(std::move(fn)); }
    [[nodiscard]] size_t size() const { return signal_->size(); }
    [[nodiscard]] bool empty() const { return signal_->empty(); }

private:
    Signal<Args...>* signal_;
};

// Connections kept together and let go of together (a service's hooks on the engine).
class Connections {
public:
    void Add(Connection c) { list_.push_back(std::move(c)); }
    Connections& operator+=(Connection c) {
        Add(std::move(c));
        return *this;
    }
    void Clear() { list_.clear(); }
    [[nodiscard]] size_t size() const { return list_.size(); }

private:
    std::vector<Connection> list_;
};

}  // namespace engine
