#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/Events.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class LoadContext;

// Marks where the loader is in the file for as long as it lives: `auto at = ctx.At("rect");`.
class [[nodiscard]] PathGuard {
public:
    PathGuard(LoadContext& ctx, std::string key);
    PathGuard(LoadContext& ctx, size_t index);
    ~PathGuard();
    PathGuard(const PathGuard&) = delete;
    PathGuard& operator=(const PathGuard&) = delete;

private:
    LoadContext& ctx_;
};

// State of one scene or template load: where we are in the file (for error messages), references to
// resolve once the whole tree exists, and the first error.
class LoadContext {
public:
    explicit LoadContext(std::string file) : file_(std::move(file)) {}
    [[nodiscard]] PathGuard At(std::string key) { return PathGuard(*this, std::move(key)); }
    [[nodiscard]] PathGuard At(size_t index) { return PathGuard(*this, index); }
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
    friend class PathGuard;
    std::string file_;
    std::vector<std::string> path_;
    std::string error_;
    std::vector<std::pair<std::vector<std::string>, std::function<void(LoadContext&)>>> deferred_;
};

inline PathGuard::PathGuard(LoadContext& ctx, std::string key) : ctx_(ctx) { ctx_.path_.push_back(std::move(key)); }
inline PathGuard::PathGuard(LoadContext& ctx, size_t index) : ctx_(ctx) { ctx_.path_.push_back(std::to_string(index)); }
inline PathGuard::~PathGuard() { ctx_.path_.pop_back(); }

template <>
struct FieldCodec<bool> {
    static bool Read(const nlohmann::json& j, bool& out, LoadContext& ctx);
};
template <>
struct FieldCodec<int> {
    static bool Read(const nlohmann::json& j, int& out, LoadContext& ctx);
};
template <>
struct FieldCodec<float> {
    static bool Read(const nlohmann::json& j, float& out, LoadContext& ctx);
};
template <>
struct FieldCodec<double> {
    static bool Read(const nlohmann::json& j, double& out, LoadContext& ctx);
};
template <>
struct FieldCodec<std::string> {
    static bool Read(const nlohmann::json& j, std::string& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Vec2> {
    static bool Read(const nlohmann::json& j, Vec2& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Vec3> {
    static bool Read(const nlohmann::json& j, Vec3& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Color> {
    static bool Read(const nlohmann::json& j, Color& out, LoadContext& ctx);
};
template <>
struct FieldCodec<EventList> {
    static bool Read(const nlohmann::json& j, EventList& out, LoadContext& ctx);
};
template <>
struct FieldCodec<Handle<SceneObject>> {
    static bool Read(const nlohmann::json& j, Handle<SceneObject>& out, LoadContext& ctx);
};

bool ParseColor(const nlohmann::json& j, Color& out);
// A call argument from data: a text, a number or true/false (anything else is no argument).
CallArg ReadCallArg(const nlohmann::json& j);
bool ReadComponentRef(const nlohmann::json& j, LoadContext& ctx, const std::function<bool(Component*)>& store,
                      const std::function<bool(const Component&)>& isWanted);

// Reads an enumeration by name; files written before names were used hold the value's number, which is
// still read when the table has it.
template <NamedEnum E>
bool ReadEnum(const nlohmann::json& j, E& out, LoadContext& ctx) {
    if (j.is_string()) {
        if (auto v = EnumFromName<E>(j.get_ref<const std::string&>())) {
            out = *v;
            return true;
        }
    } else if (j.is_number_integer()) {
        auto n = j.get<long long>();
        for (const auto& e : EnumNames<E>::table)
            if (static_cast<long long>(e.value) == n) {
                out = e.value;
                return true;
            }
    }
    ctx.Fail("expected one of " + EnumNameList<E>());
    return false;
}

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static_assert(NamedEnum<E>, "an enumeration read from data needs an EnumNames table");
    static bool Read(const nlohmann::json& j, E& out, LoadContext& ctx) { return ReadEnum(j, out, ctx); }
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
        if (!j.is_array()) {
            ctx.Fail("expected an array");
            return false;
        }
        out.clear();
        // Elements are read in place: references resolve into them later, so the storage must not move.
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            auto at = ctx.At(i);
            if (!FieldCodec<T>::Read(j[i], out[i], ctx)) return false;
        }
        return true;
    }
};

}  // namespace engine
