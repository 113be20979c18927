#pragma once
#include <memory>
#include <utility>

namespace engine {

// What an object hands out with the callbacks it gives to others (timers, downloads, queued answers):
// a watch that reads as ended once the object is gone, or once it ended its lifetime itself (first
// thing in its destructor, before its members go). A copied object gets a lifetime of its own.
class Lifetime {
public:
    class Watch {
    public:
        Watch() = default;
        [[nodiscard]] bool alive() const { return !token_.expired(); }
        explicit operator bool() const { return alive(); }

    private:
        friend class Lifetime;
        explicit Watch(std::weak_ptr<const char> token) : token_(std::move(token)) {}
        std::weak_ptr<const char> token_;
    };

    Lifetime() = default;
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) { return *this; }

    [[nodiscard]] Watch watch() const { return Watch(token_); }
    void End() { token_.reset(); }

    // fn, made to do nothing once this lifetime has ended.
    template <class Fn>
    [[nodiscard]] auto Bind(Fn fn) const {
        return [alive = watch(), fn = std::move(fn)](auto&&... args) {
            if (alive) fn(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<const char> token_ = std::make_shared<const char>(0);
};

}  // namespace engine
