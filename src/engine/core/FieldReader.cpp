/*
 * Reads JSON values into typed fields and reports the first problem with the file and the place in
 * it. Plain values are checked and stored at once. References to objects, components and call
 * targets are checked for shape, then queued with Defer, and RunDeferred resolves them later, when
 * the objects they name can exist. A queued step writes into the field it was given, so that field
 * must stay at the same address until RunDeferred has run.
 */
#include "engine/core/FieldReader.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "engine/core/World.h"

namespace engine {

CallArg ReadCallArg(const nlohmann::json& j) {
    if (j.is_boolean()) return j.get<bool>();
    if (j.is_number_integer()) {
        auto n = j.get<long long>();
        // A whole number too large for int is kept as a float: 3000000000 becomes 3e9 instead of
        // wrapping to a negative value.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) return static_cast<int>(n);
        return static_cast<float>(n);
    }
    if (j.is_number()) return j.get<float>();
    if (j.is_string()) return j.get<std::string>();
    return {};
}

std::string LoadContext::pointer() const {
    std::string p;
    // A JSON pointer: "/" and "~" inside a key are written "~1" and "~0".
    for (auto& s : path_) {
        p += '/';
        // The key "a/b~c" comes out as "a~1b~0c", so a slash inside a key cannot be taken for a
        // separator.
        for (char c : s) p += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
    }
    return p.empty() ? "/" : p;
}

void LoadContext::Fail(const std::string& message) {
    // Keeps the first error; later ones are often just its consequences and would hide the cause.
    if (!error_.empty()) return;
    error_ = file_ + ": " + pointer() + ": " + message;
}

// The current path is stored with the function, so an error raised later still names the field
// that asked for it.
void LoadContext::Defer(std::function<void(LoadContext&)> fn) { deferred_.emplace_back(path_, std::move(fn)); }

void LoadContext::RunDeferred() {
    // Walks a local list, so a function that calls Defer while running cannot invalidate the loop.
    auto list = std::move(deferred_);
    deferred_.clear();
    for (auto& [path, fn] : list) {
        if (failed()) return;
        auto saved = path_;
        path_ = path;
        fn(*this);
        path_ = saved;
    }
}

// Paths starting with "/" are absolute, others are looked up from the given object, and an empty
// path or "." is that object itself. For "/Canvas/Footer" the root name is "Canvas" and "Footer"
// is searched below it.
SceneObject* LoadContext::Resolve(SceneObject* from, const std::string& path) const {
    if (path.empty() || path == ".") return from;
    if (path[0] == '/') {
        std::string rest = path.substr(1);
        auto slash = rest.find('/');
        std::string rootName = rest.substr(0, slash);
        for (auto* r : fileRoots) {
            if (r->name() != rootName) continue;
            // The first root with this name decides: if the rest is not found below it, neither
            // other roots nor the world are tried.
            return slash == std::string::npos ? r : r->Find(rest.substr(slash + 1));
        }
        // Outside the file: objects of the loaded world (persistent managers and the like).
        if (auto* w = World::Current()) return w->FindByPath(rest);
        return nullptr;
    }
    return from ? from->Find(path) : nullptr;
}

bool FieldCodec<bool>::Read(const nlohmann::json& j, bool& out, LoadContext& ctx) {
    if (j.is_boolean()) {
        out = j.get<bool>();
        return true;
    }
    if (j.is_number_integer()) {
        out = j.get<long long>() != 0;
        return true;
    }
    ctx.Fail("expected true or false");
    return false;
}
bool FieldCodec<int>::Read(const nlohmann::json& j, int& out, LoadContext& ctx) {
    if (j.is_number()) {
        // Unsigned values are read as unsigned first: 18446744073709551615 read as a signed number
        // would turn into -1 and pass the range check.
        double d = j.is_number_unsigned()  ? static_cast<double>(j.get<unsigned long long>())
                   : j.is_number_integer() ? static_cast<double>(j.get<long long>())
                                           : j.get<double>();
        // Written as a negated test so that NaN, which fails both comparisons, is rejected as
        // well. The check has to come before the cast, which is undefined for values outside int.
        if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max())) {
            ctx.Fail("the number is out of range");
            return false;
        }
        // 3.0 is accepted as 3, while 3.5 falls through to the error below.
        if (d == std::trunc(d)) {
            out = static_cast<int>(d);
            return true;
        }
    }
    ctx.Fail("expected an integer");
    return false;
}
bool FieldCodec<float>::Read(const nlohmann::json& j, float& out, LoadContext& ctx) {
    if (j.is_number()) {
        out = j.get<float>();
        return true;
    }
    ctx.Fail("expected a number");
    return false;
}
bool FieldCodec<double>::Read(const nlohmann::json& j, double& out, LoadContext& ctx) {
    if (j.is_number()) {
        out = j.get<double>();
        return true;
    }
    ctx.Fail("expected a number");
    return false;
}
bool FieldCodec<std::string>::Read(const nlohmann::json& j, std::string& out, LoadContext& ctx) {
    if (j.is_string()) {
        out = j.get<std::string>();
        return true;
    }
    ctx.Fail("expected a text");
    return false;
}

// Fills as many floats as the array has and leaves the remaining slots untouched, so callers
// preset them with their defaults. On failure the leading slots may already be overwritten, which
// is why callers pass a scratch array and not the field.
static bool readFloats(const nlohmann::json& j, float* out, size_t minN, size_t maxN) {
    if (j.is_number() && minN <= 1) {
        out[0] = j.get<float>();
        return true;
    }
    if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

bool FieldCodec<Vec2>::Read(const nlohmann::json& j, Vec2& out, LoadContext& ctx) {
    float v[2] = {out.x, out.y};
    if (!j.is_array() || !readFloats(j, v, 2, 2)) {
        ctx.Fail("expected [x, y]");
        return false;
    }
    out = {v[0], v[1]};
    return true;
}
bool FieldCodec<Vec3>::Read(const nlohmann::json& j, Vec3& out, LoadContext& ctx) {
    // Preset with the current value, so [x, y] keeps the existing z.
    float v[3] = {out.x, out.y, out.z};
    if (!j.is_array() || !readFloats(j, v, 2, 3)) {
        ctx.Fail("expected [x, y] or [x, y, z]");
        return false;
    }
    out = {v[0], v[1], v[2]};
    return true;
}

bool ParseColor(const nlohmann::json& j, Color& out) {
    if (j.is_array()) {
        // The preset alpha of 1 makes [r, g, b] opaque.
        float v[4] = {1, 1, 1, 1};
        if (!readFloats(j, v, 3, 4)) return false;
        out = {v[0], v[1], v[2], v[3]};
        return true;
    }
    if (!j.is_string()) return false;
    std::string s = j.get<std::string>();
    // Seven characters are "#rrggbb", nine are "#rrggbbaa"; the short "#rgb" form is refused.
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    // Every digit is checked here because stoi would accept "1g" as 1, and would throw on "gg".
    for (size_t i = 1; i < s.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
    // Scales two hex digits to 0..1: in "#ff8000" the pairs at 1, 3 and 5 are 255, 128 and 0,
    // giving 1.0, about 0.502 and 0.
    auto byte = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
    out = {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    return true;
}

bool FieldCodec<Color>::Read(const nlohmann::json& j, Color& out, LoadContext& ctx) {
    if (!ParseColor(j, out)) {
        ctx.Fail("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
        return false;
    }
    return true;
}

bool FieldCodec<Handle<SceneObject>>::Read(const nlohmann::json& j, Handle<SceneObject>& out, LoadContext& ctx) {
    if (j.is_null()) {
        out.reset();
        return true;
    }
    if (!j.is_string()) {
        ctx.Fail("expected an object path");
        return false;
    }
    std::string path = j.get<std::string>();
    SceneObject* from = ctx.current;
    // Copies the starting object because ctx.current may have moved on by the time this runs. The
    // field itself is held by reference and is left unchanged if the path resolves to nothing.
    ctx.Defer([&out, path, from](LoadContext& c) {
        auto* target = c.Resolve(from, path);
        if (!target) {
            c.Fail("reference '" + path + "' resolves to nothing");
            return;
        }
        out = target->handle();
    });
    return true;
}

// Picks the first component on the target that isWanted accepts, that has the exact type name if
// one was given, and that store takes. A null reference succeeds without calling store, so the
// field keeps what it had.
bool ReadComponentRef(const nlohmann::json& j, LoadContext& ctx, const std::function<bool(Component*)>& store,
                      const std::function<bool(const Component&)>& isWanted) {
    if (j.is_null()) return true;
    std::string path, typeName;
    if (j.is_string()) {
        path = j.get<std::string>();
    } else if (j.is_object() && j.contains("path") && j["path"].is_string()) {
        path = j["path"].get<std::string>();
        if (j.contains("type") && j["type"].is_string()) typeName = j["type"].get<std::string>();
    } else {
        ctx.Fail("expected a component reference (an object path)");
        return false;
    }
    SceneObject* from = ctx.current;
    // Capturing by value copies the two std::function objects as well, though they arrive as
    // references; the caller's own may be gone when this runs.
    ctx.Defer([=](LoadContext& c) {
        auto* target = c.Resolve(from, path);
        if (!target) {
            c.Fail("reference '" + path + "' resolves to nothing");
            return;
        }
        for (auto& comp : target->components()) {
            if (!isWanted(*comp)) continue;
            if (!typeName.empty() && comp->typeName() != typeName) continue;
            // A false answer from store means the component did not fit, and the search goes on
            // with the next one.
            if (store(comp.get())) return;
        }
        c.Fail("reference '" + path + "' has no component of the wanted type");
    });
    return true;
}

bool FieldCodec<EventList>::Read(const nlohmann::json& j, EventList& out, LoadContext& ctx) {
    if (!j.is_array()) {
        ctx.Fail("expected a list of calls");
        return false;
    }
    out.persistent.clear();
    // Sized once before the loop, since the deferred functions keep references to the elements;
    // growing the vector inside the loop could move them and leave those references dangling.
    out.persistent.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        auto at = ctx.At(i);
        const auto& e = j[i];
        if (!e.is_object() || !e.contains("method") || !e["method"].is_string() || !e.contains("component") ||
            !e["component"].is_string()) {
            ctx.Fail("a call needs \"target\", \"component\" and \"method\"");
            return false;
        }
        // Rejects unknown keys, so a misspelt optional field such as "args" is reported and not
        // silently ignored.
        for (auto it = e.begin(); it != e.end(); ++it) {
            if (it.key() != "target" && it.key() != "component" && it.key() != "method" && it.key() != "arg") {
                auto key = ctx.At(it.key());
                ctx.Fail("unknown field");
                return false;
            }
        }
        if (e.contains("target") && !e["target"].is_string()) {
            auto key = ctx.At("target");
            ctx.Fail("expected an object path");
            return false;
        }
        PersistentCall& call = out.persistent[i];
        call.component = e["component"].get<std::string>();
        call.method = e["method"].get<std::string>();
        call.arg = {};
        if (e.contains("arg")) {
            // The JSON library counts null as primitive, so it is excluded separately; to pass no
            // argument, leave the key out.
            if (!(e["arg"].is_primitive()) || e["arg"].is_null()) {
                auto key = ctx.At("arg");
                ctx.Fail("the argument must be a text, a number or true/false");
                return false;
            }
            call.arg = ReadCallArg(e["arg"]);
        }
        // Without a target the call goes to the object being read, because Resolve returns the
        // starting object for ".".
        std::string path = e.contains("target") ? e["target"].get<std::string>() : ".";
        SceneObject* from = ctx.current;
        std::string component = call.component, method = call.method;
        ctx.Defer([&call, path, from, component, method](LoadContext& c) {
            auto* target = c.Resolve(from, path);
            if (!target) {
                c.Fail("call target '" + path + "' resolves to nothing");
                return;
            }
            // Type, operation and component are all checked while loading, so a wrong name stops
            // the load with its place in the file; InvokeCall would only log a warning when the
            // call is raised.
            const TypeInfo* type = TypeRegistry::Get().Find(component);
            if (!type) {
                c.Fail("unknown component type " + component);
                return;
            }
            if (!type->FindOperation(method)) {
                c.Fail(component + " has no operation " + method);
                return;
            }
            if (!FindComponentByTypeName(*target, component)) {
                c.Fail("call target '" + path + "' has no " + component);
                return;
            }
            call.target = target->handle();
        });
    }
    return true;
}

}  // namespace engine
