#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace engine {

// One optional argument of a call named in data (a button's click list).
struct CallArg {
    enum class Kind { None, Int, Float, String, Bool };
    Kind kind = Kind::None;
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    [[nodiscard]] int asInt() const;
    [[nodiscard]] float asFloat() const;
    [[nodiscard]] bool asBool() const;
    [[nodiscard]] std::string asString() const;
    static CallArg FromJson(const nlohmann::json& j);
};

class LoadContext;
struct TypeInfo;

struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const nlohmann::json&, LoadContext&)> apply;
};

struct OperationInfo {
    std::string name;
    std::function<void(Component&, const CallArg&)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);
    std::function<std::shared_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::function<bool(const Component&)> isInstance;

    [[nodiscard]] const FieldInfo* FindField(const std::string& n) const;
    [[nodiscard]] const OperationInfo* FindOperation(const std::string& n) const;
    [[nodiscard]] const TypeInfo* base() const;
};

template <class T> class TypeBuilder;

class TypeRegistry {
public:
    static TypeRegistry& Get();
    template <class T>
    bool Register(const std::string& name, void (*describe)(TypeBuilder<T>&));
    [[nodiscard]] const TypeInfo* Find(const std::string& name) const;
    [[nodiscard]] const TypeInfo* FindByType(std::type_index t) const;
    [[nodiscard]] std::vector<std::string> Names() const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

// A list of calls raised by a widget: the calls named in data, then the listeners added in code.
struct PersistentCall {
    Handle<SceneObject> target;
    std::string component;
    std::string method;
    CallArg arg;
};

class EventList {
public:
    std::vector<PersistentCall> persistent;
    int AddListener(std::function<void()> fn);
    void RemoveListener(int id);
    void RemoveAllListeners() { listeners_.clear(); }
    void Invoke() const;
    [[nodiscard]] size_t listenerCount() const { return listeners_.size(); }

private:
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int next_ = 1;
};

// Runs one call named in data with the given argument; a vanished target or operation is logged.
void InvokeCall(const PersistentCall& call, const CallArg& arg);
// Invokes an operation registered on a component type (used by click lists and automation).
bool InvokeOperation(Component& c, const std::string& method, const CallArg& arg, std::string* error = nullptr);
Component* FindComponentByTypeName(SceneObject& obj, const std::string& typeName);

// State of one scene or template load: where we are in the file (for error messages), references to
// resolve once the whole tree exists, and the first error.
class LoadContext {
public:
    explicit LoadContext(std::string file) : file_(std::move(file)) {}
    void Push(const std::string& key) { path_.push_back(key); }
    void Push(size_t index) { path_.push_back(std::to_string(index)); }
    void Pop() { path_.pop_back(); }
    [[nodiscard]] std::string pointer() const;
    void Fail(const std::string& message);
    [[nodiscard]] bool failed() const { return !error_.empty(); }
    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] const std::string& file() const { return file_; }

    // The object whose component is being read; references are relative to it.
    SceneObject* current = nullptr;
    // The root of the file being loaded ("/Name" references start there).
    std::vector<SceneObject*> fileRoots;
    // Runs after the whole tree is built, with the JSON path restored for messages.
    void Defer(std::function<void(LoadContext&)> fn);
    void RunDeferred();
    SceneObject* Resolve(SceneObject* from, const std::string& path) const;

private:
    std::string file_;
    std::vector<std::string> path_;
    std::string error_;
    std::vector<std::pair<std::vector<std::string>, std::function<void(LoadContext&)>>> deferred_;
};

// How a serialised field of type T is read from JSON.
template <class T, class Enable = void>
struct FieldCodec;

template <> struct FieldCodec<bool> { static bool Read(const nlohmann::json& j, bool& out, LoadContext& ctx); };
template <> struct FieldCodec<int> { static bool Read(const nlohmann::json& j, int& out, LoadContext& ctx); };
template <> struct FieldCodec<float> { static bool Read(const nlohmann::json& j, float& out, LoadContext& ctx); };
template <> struct FieldCodec<double> { static bool Read(const nlohmann::json& j, double& out, LoadContext& ctx); };
template <> struct FieldCodec<std::string> { static bool Read(const nlohmann::json& j, std::string& out, LoadContext& ctx); };
template <> struct FieldCodec<Vec2> { static bool Read(const nlohmann::json& j, Vec2& out, LoadContext& ctx); };
template <> struct FieldCodec<Vec3> { static bool Read(const nlohmann::json& j, Vec3& out, LoadContext& ctx); };
template <> struct FieldCodec<Color> { static bool Read(const nlohmann::json& j, Color& out, LoadContext& ctx); };
template <> struct FieldCodec<EventList> { static bool Read(const nlohmann::json& j, EventList& out, LoadContext& ctx); };
template <> struct FieldCodec<Handle<SceneObject>> {
    static bool Read(const nlohmann::json& j, Handle<SceneObject>& out, LoadContext& ctx);
};

bool ParseColor(const nlohmann::json& j, Color& out);
bool ReadComponentRef(const nlohmann::json& j, LoadContext& ctx, const std::function<bool(Component*)>& store,
                      const std::function<bool(const Component&)>& isWanted);

// Enumerations are written as their integer value.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Read(const nlohmann::json& j, E& out, LoadContext& ctx) {
        int v = 0;
        if (!FieldCodec<int>::Read(j, v, ctx)) return false;
        out = static_cast<E>(v);
        return true;
    }
};

// A reference to a component: "path" (first component of the type on that object) or
// {"path": "...", "type": "..."}.
template <class T>
struct FieldCodec<Handle<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool Read(const nlohmann::json& j, Handle<T>& out, LoadContext& ctx) {
        return ReadComponentRef(
            j, ctx,
            [&out](Component* c) {
                auto* t = dynamic_cast<T*>(c);
                if (!t) return false;
                out = t->template handleAs<T>();
                return true;
            },
            [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool Read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
        if (!j.is_array()) { ctx.Fail("expected an array"); return false; }
        out.clear();
        out.reserve(j.size());
        // Elements are read in place: references resolve into them later, so the storage must not move.
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.Push(i);
            bool ok = FieldCodec<T>::Read(j[i], out[i], ctx);
            ctx.Pop();
            if (!ok) return false;
        }
        return true;
    }
};

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class B>
    TypeBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.baseType = typeid(B);
        return *this;
    }

    template <class M, class C>
    TypeBuilder& field(const std::string& name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back({name, [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                                    auto* self = dynamic_cast<C*>(&c);
                                    return self && FieldCodec<M>::Read(j, self->*member, ctx);
                                }});
        return *this;
    }

    // A field read by hand (for values that need more than a member assignment).
    TypeBuilder& custom(const std::string& name, std::function<bool(T&, const nlohmann::json&, LoadContext&)> fn) {
        info_.fields.push_back({name, [fn](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                                    auto* self = dynamic_cast<T*>(&c);
                                    return self && fn(*self, j, ctx);
                                }});
        return *this;
    }

    template <class C>
    TypeBuilder& op(const std::string& name, void (C::*fn)()) {
        return opFn(name, [fn](T& t, const CallArg&) { (t.*fn)(); });
    }
    template <class C>
    TypeBuilder& op(const std::string& name, void (C::*fn)(int)) {
        return opFn(name, [fn](T& t, const CallArg& a) { (t.*fn)(a.asInt()); });
    }
    template <class C>
    TypeBuilder& op(const std::string& name, void (C::*fn)(float)) {
        return opFn(name, [fn](T& t, const CallArg& a) { (t.*fn)(a.asFloat()); });
    }
    template <class C>
    TypeBuilder& op(const std::string& name, void (C::*fn)(bool)) {
        return opFn(name, [fn](T& t, const CallArg& a) { (t.*fn)(a.asBool()); });
    }
    template <class C>
    TypeBuilder& op(const std::string& name, void (C::*fn)(std::string)) {
        return opFn(name, [fn](T& t, const CallArg& a) { (t.*fn)(a.asString()); });
    }
    template <class C>
    TypeBuilder& op(const std::string& name, void (C::*fn)(const std::string&)) {
        return opFn(name, [fn](T& t, const CallArg& a) { (t.*fn)(a.asString()); });
    }
    TypeBuilder& opFn(const std::string& name, std::function<void(T&, const CallArg&)> fn) {
        info_.operations.push_back({name, [fn](Component& c, const CallArg& a) {
                                        if (auto* self = dynamic_cast<T*>(&c)) fn(*self, a);
                                    }});
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T>
bool TypeRegistry::Register(const std::string& name, void (*describe)(TypeBuilder<T>&)) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info->make = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
    }
    info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    TypeBuilder<T> builder(*info);
    if (describe) describe(builder);
    byType_[info->type] = info.get();
    byName_[name] = std::move(info);
    return true;
}

}  // namespace engine

// Registers a component type under a name, with its serialised fields and operations:
//   LUMIROSE_COMPONENT(Button, "Button") { t.field("interactable", &Button::interactable); }
#define LUMIROSE_COMPONENT(Type, Name)                                                              \
    static void lumirose_describe_##Type(::engine::TypeBuilder<Type>& t);                           \
    [[maybe_unused]] static const bool lumirose_registered_##Type =                                 \
        ::engine::TypeRegistry::Get().Register<Type>(Name, &lumirose_describe_##Type);              \
    static void lumirose_describe_##Type([[maybe_unused]] ::engine::TypeBuilder<Type>& t)
