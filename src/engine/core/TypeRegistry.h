/*
 * Describes component types at run time, so that data can create them, fill their fields and call
 * their operations by name. Register makes a TypeInfo, lets the describe function fill it through
 * a TypeBuilder, then indexes it by name and by C++ type. The builder wraps typed members and
 * methods in callbacks that take a plain Component and cast back to the real class. The macro at
 * the end makes each registration the initialiser of a static, so it runs while the program's
 * statics are set up.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Events.h"

namespace engine {

// How a serialised field of type T is read from data (engine/core/FieldReader.h holds the readers).
template <class T, class Enable = void>
struct FieldCodec;

class LoadContext;
struct TypeInfo;

// `apply` returns false when the component is not of the expected class or when the reader reports
// failure.
struct FieldInfo {
    std::string name;
    std::function<bool(Component&, const nlohmann::json&, LoadContext&)> apply;
    bool reference = false;  // a handle (or a list of handles) to another object or component
};

template <class T>
class Handle;

template <class M>
struct IsReferenceField : std::false_type {};
template <class T>
struct IsReferenceField<Handle<T>> : std::true_type {};
// The allocator is a parameter too, so a vector of handles matches whichever allocator it uses.
template <class T, class A>
struct IsReferenceField<std::vector<Handle<T>, A>> : std::true_type {};

struct OperationInfo {
    std::string name;
    std::function<void(Component&, const CallArg&)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    // typeid(void) means "not set"; baseType keeps it unless the describe function calls base().
    std::type_index baseType = typeid(void);
    // Left empty for a type that is abstract or has no default constructor, so test it before
    // calling: an empty std::function throws.
    std::function<std::shared_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::function<bool(const Component&)> isInstance;

    [[nodiscard]] const FieldInfo* FindField(const std::string& n) const;
    [[nodiscard]] const OperationInfo* FindOperation(const std::string& n) const;
    [[nodiscard]] const TypeInfo* base() const;
};

template <class T>
class TypeBuilder;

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
    // Does not own: the pointers lead to the TypeInfo objects held by byName_.
    std::unordered_map<std::type_index, TypeInfo*> byType_;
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

    // C is deduced apart from T because the pointer to an inherited member names the base class
    // that declares it. FieldCodec has no general definition, so a member type without a reader
    // fails to compile instead of failing at load.
    template <class M, class C>
    TypeBuilder& field(const std::string& name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields.push_back({name,
                                [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                                    auto* self = dynamic_cast<C*>(&c);
                                    return self && FieldCodec<M>::Read(j, self->*member, ctx);
                                },
                                IsReferenceField<M>::value});
        return *this;
    }

    // A field read by hand (for values that need more than a member assignment).
    TypeBuilder& custom(const std::string& name, std::function<bool(T&, const nlohmann::json&, LoadContext&)> fn) {
        // `reference` keeps its default of false here, even when the function reads a handle.
        info_.fields.push_back({name, [fn](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                                    auto* self = dynamic_cast<T*>(&c);
                                    return self && fn(*self, j, ctx);
                                }});
        return *this;
    }

    // The op overloads are chosen by the method's parameter type, and the CallArg is converted to
    // that type at each call. This one ignores the argument.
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
        // A component of another class is passed over without a report, unlike a field, whose
        // `apply` returns false.
        info_.operations.push_back({name, [fn](Component& c, const CallArg& a) {
                                        if (auto* self = dynamic_cast<T*>(&c)) fn(*self, a);
                                    }});
        return *this;
    }

private:
    // Refers to the TypeInfo that Register is filling; the builder itself lives only until
    // Register returns, so a describe function must not keep it.
    TypeInfo& info_;
};

template <class T>
bool TypeRegistry::Register(const std::string& name, void (*describe)(TypeBuilder<T>&)) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    // `if constexpr` drops the make_shared call for types that cannot be built this way, which
    // would otherwise not compile.
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info->make = [] { return std::static_pointer_cast<Component>(std::make_shared<T>()); };
    }
    // Also true for objects of classes derived from T.
    info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    TypeBuilder<T> builder(*info);
    if (describe) describe(builder);
    // The raw pointer is taken before the next line empties `info`. Moving the unique_ptr leaves
    // the TypeInfo at the same address, so the pointer stays good.
    byType_[info->type] = info.get();
    byName_[name] = std::move(info);
    return true;
}

}  // namespace engine

// Registers a component type under a name, with its serialised fields and operations:
//   LUMIROSE_COMPONENT(Button, "Button") { t.field("interactable", &Button::interactable); }
#define LUMIROSE_COMPONENT(Type, Name)                                                 \
    static void lumirose_describe_##Type(::engine::TypeBuilder<Type>& t);              \
    [[maybe_unused]] static const bool lumirose_registered_##Type =                    \
        ::engine::TypeRegistry::Get().Register<Type>(Name, &lumirose_describe_##Type); \
    static void lumirose_describe_##Type([[maybe_unused]] ::engine::TypeBuilder<Type>& t)
