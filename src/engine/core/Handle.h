#pragma once
#include <memory>

namespace engine {

// A reference other code may keep to a scene object or component. It reads as empty once its target
// has been destroyed, so a cached reference never dangles.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const std::shared_ptr<T>& p) : ptr_(p) {}
    template <class U>
    Handle(const Handle<U>& o) : ptr_(o.weak()) {}

    [[nodiscard]] T* get() const {
        auto s = ptr_.lock();
        if (!s || s->destroyed()) return nullptr;
        return s.get();
    }
    [[nodiscard]] std::shared_ptr<T> lock() const {
        auto s = ptr_.lock();
        if (!s || s->destroyed()) return nullptr;
        return s;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { ptr_.reset(); }
    [[nodiscard]] const std::weak_ptr<T>& weak() const { return ptr_; }

private:
    std::weak_ptr<T> ptr_;
};

}  // namespace engine
