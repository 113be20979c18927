/*
 * Builds trees of scene objects from JSON templates and scenes. Reading recurses from an object to
 * its components, children and nested templates, and a LoadContext carries the current place in
 * the file and the error; a step that fails returns false or null and its callers stop there.
 * References wait in the context until the tree is complete, so fileRoots has to be set before
 * RunDeferred. An object that uses a template is built from it first, then gets its own fields,
 * and last its "set" overrides. A failed load hands nothing to the parent or the world.
 */
#include "engine/core/ObjectLoader.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Stops a template that includes itself, directly or through others, from recursing without end.
// Only templates add to the depth, not children: entries at depths 0 to 15 may load one, and an
// entry at depth 16 fails.
constexpr int kMaxTemplateDepth = 16;

// Applies one field read. A reader that meets a value of the wrong kind fails the load at this place
// in the file rather than throwing out of it.
bool applyField(const FieldInfo& field, Component& comp, const nlohmann::json& value, LoadContext& ctx) {
    bool ok = false;
    try {
        ok = field.apply(comp, value, ctx);
    } catch (const std::exception& e) {
        ctx.Fail(std::string("bad value for ") + field.name + " (" + e.what() + ")");
        return false;
    }
    // A reader that already reported a more exact reason keeps it; this is the fallback for one
    // that only returned false.
    if (!ok && !ctx.failed()) ctx.Fail("bad value for " + field.name);
    return ok;
}

bool readVec2(const nlohmann::json& j, Vec2& out, LoadContext& ctx) { return FieldCodec<Vec2>::Read(j, out, ctx); }

// Sets anchors and pivot from a named preset, and returns false without touching rt when the name
// is unknown. The caller reports the error.
bool applyAnchorPreset(const std::string& name, RectTransform& rt, bool pivotGiven) {
    struct Preset {
        const char* name;
        Vec2 min, max, pivot;
    };
    static const Preset presets[] = {
        {"center", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
        {"top", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
        {"bottom", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
        {"left", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
        {"right", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
        {"topLeft", {0, 1}, {0, 1}, {0, 1}},
        {"topRight", {1, 1}, {1, 1}, {1, 1}},
        {"bottomLeft", {0, 0}, {0, 0}, {0, 0}},
        {"bottomRight", {1, 0}, {1, 0}, {1, 0}},
        {"stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}},
        {"topStretch", {0, 1}, {1, 1}, {0.5f, 1}},
        {"bottomStretch", {0, 0}, {1, 0}, {0.5f, 0}},
        {"leftStretch", {0, 0}, {0, 1}, {0, 0.5f}},
        {"rightStretch", {1, 0}, {1, 1}, {1, 0.5f}},
        {"hStretch", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}},
        {"vStretch", {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}},
    };
    for (auto& p : presets) {
        if (name != p.name) continue;
        rt.anchorMin = p.min;
        rt.anchorMax = p.max;
        // A pivot written in the file wins over the preset's.
        if (!pivotGiven) rt.pivot = p.pivot;
        // Only the full stretch clears the size; the one-axis stretches leave sizeDelta as it was.
        if (name == "stretch") rt.sizeDelta = {0, 0};
        return true;
    }
    return false;
}

// Makes one component from its JSON entry and attaches it only after every field was read, so a
// component that fails halfway is not added to obj. "type" picks the class, "enabled" is handled
// here for all types, and any other key must be a field registered for the type; a misspelt key
// fails the load instead of being ignored.
bool readComponent(const nlohmann::json& j, SceneObject& obj, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        ctx.Fail("a component needs a \"type\"");
        return false;
    }
    std::string typeName = j["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    if (!type) {
        auto at = ctx.At("type");
        ctx.Fail("unknown component type " + typeName);
        return false;
    }
    // A type can be registered without a factory; it is then known by name but cannot be created
    // here.
    if (!type->make) {
        ctx.Fail("component type " + typeName + " cannot be made from data");
        return false;
    }
    auto comp = type->make();
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "type") continue;
        auto at = ctx.At(it.key());
        if (it.key() == "enabled") {
            bool on = true;
            if (!FieldCodec<bool>::Read(it.value(), on, ctx)) return false;
            comp->setEnabled(on);
            continue;
        }
        const FieldInfo* field = type->FindField(it.key());
        if (!field) {
            ctx.Fail("unknown field " + it.key() + " of " + typeName);
            return false;
        }
        // References in the field are relative to the owning object, so it must be set before the
        // field is read.
        ctx.current = &obj;
        if (!applyField(*field, *comp, it.value(), ctx)) return false;
    }
    obj.AddComponentShared(std::move(comp));
    return true;
}

// Declared ahead because objects and their children are read by mutual recursion with
// readObjectInto.
std::shared_ptr<SceneObject> readObject(const nlohmann::json& j, LoadContext& ctx, int depth);

// One override of an instance: "Label/Text.text" sets a field of the first Text on the child Label,
// "Text.text" one on the instance itself, and "Label/rect" (or "rect", "active", "sortingOrder", "name")
// a field of the object. A value is read exactly as the field would be read in the template. Paths
// name the template's objects as the template names them: renames are applied after every other
// override.
bool applyOverride(const std::string& key, const nlohmann::json& value, SceneObject& root, LoadContext& ctx) {
    // Splits at the last slash, then at the first dot after it: "Panel/Label/Text.text" gives the
    // object "Panel/Label", the type "Text" and the field "text". Since the dot is looked for only
    // in the last part, object names further up the path may contain dots. An empty object path
    // means the root.
    auto slash = key.rfind('/');
    std::string objectPath = slash == std::string::npos ? "" : key.substr(0, slash);
    std::string last = slash == std::string::npos ? key : key.substr(slash + 1);
    SceneObject* target = objectPath.empty() ? &root : root.Find(objectPath);
    if (!target) {
        ctx.Fail("override names no object '" + objectPath + "' in the template");
        return false;
    }
    auto dot = last.find('.');
    // No dot means a field of the object itself rather than of a component.
    if (dot == std::string::npos) {
        if (last == "rect") return ObjectLoader::ReadRect(value, target->rect(), ctx);
        if (last == "name") {
            if (!value.is_string()) {
                ctx.Fail("expected a text");
                return false;
            }
            target->setName(value.get<std::string>());
            return true;
        }
        if (last == "sortingOrder") return FieldCodec<int>::Read(value, target->sortingOrder, ctx);
        if (last == "active") {
            bool on = true;
            if (!FieldCodec<bool>::Read(value, on, ctx)) return false;
            target->SetActive(on);
            return true;
        }
        ctx.Fail("override names no field '" + last +
                 "' of an object (rect, active, sortingOrder, name or Type.field)");
        return false;
    }
    std::string typeName = last.substr(0, dot), fieldName = last.substr(dot + 1);
    Component* comp = FindComponentByTypeName(*target, typeName);
    if (!comp) {
        ctx.Fail("override names no " + typeName + " on '" + (objectPath.empty() ? root.name() : objectPath) + "'");
        return false;
    }
    if (fieldName == "enabled") {
        bool on = true;
        if (!FieldCodec<bool>::Read(value, on, ctx)) return false;
        comp->setEnabled(on);
        return true;
    }
    const TypeInfo* type = comp->typeInfo();
    // A component without type information is reported the same way as one lacking the field.
    const FieldInfo* field = type ? type->FindField(fieldName) : nullptr;
    if (!field) {
        ctx.Fail("override names no field " + fieldName + " of " + typeName);
        return false;
    }
    // A reference given in an override is relative to the overridden object, not to the root of
    // the instance.
    ctx.current = target;
    return applyField(*field, *comp, value, ctx);
}

// Applies the "set" map to a finished tree, stopping at the first override that fails. Overrides
// applied before it stay in place, but the failure makes the whole load discard the tree.
bool applyOverrides(const nlohmann::json& set, SceneObject& root, LoadContext& ctx) {
    auto at = ctx.At("set");
    if (!set.is_object()) {
        ctx.Fail("expected a map from \"Path/Type.field\" to a value");
        return false;
    }
    auto isRename = [](const std::string& k) { return k == "name" || k.ends_with("/name"); };
    // Pass 0 applies everything but renames, pass 1 only renames. With {"Label/name": "Title",
    // "Label/rect": {...}} the JSON map yields the name first; in a single pass the object would
    // already be called Title when "Label" is looked up for the rect.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto it = set.begin(); it != set.end(); ++it) {
            if (isRename(it.key()) != (pass == 1)) continue;
            auto key = ctx.At(it.key());
            if (!applyOverride(it.key(), it.value(), root, ctx)) return false;
        }
    }
    return true;
}

// Lays the fields of one JSON entry over obj, which is either new or just built from a template.
// Keys that are absent leave the object's value alone, while components and children are added to
// those already there. An unknown key fails the load.
bool readObjectInto(const nlohmann::json& j, SceneObject& obj, LoadContext& ctx, int depth) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        auto at = ctx.At(key);
        bool ok = true;
        if (key == "set") {
            // Laid over the finished tree below, after this entry's own components and children.
        } else if (key == "name" || key == "template") {
            // The template itself was loaded by readObject before this; here the key only has to
            // be accepted.
            ok = it.value().is_string();
            if (!ok)
                ctx.Fail("expected a text");
            else if (key == "name")
                obj.setName(it.value().get<std::string>());
        } else if (key == "active") {
            bool on = true;
            ok = FieldCodec<bool>::Read(it.value(), on, ctx);
            if (ok) obj.SetActive(on);
        } else if (key == "sortingOrder") {
            ok = FieldCodec<int>::Read(it.value(), obj.sortingOrder, ctx);
        } else if (key == "rect") {
            ok = ObjectLoader::ReadRect(it.value(), obj.rect(), ctx);
        } else if (key == "components") {
            if (!it.value().is_array()) {
                ctx.Fail("expected a list of components");
                ok = false;
            }
            // ok is part of the condition, so a value that is not a list skips the loop and a
            // failed item ends it.
            for (size_t i = 0; ok && i < it.value().size(); ++i) {
                auto item = ctx.At(i);
                ok = readComponent(it.value()[i], obj, ctx);
            }
        } else if (key == "children") {
            if (!it.value().is_array()) {
                ctx.Fail("expected a list of objects");
                ok = false;
            }
            for (size_t i = 0; ok && i < it.value().size(); ++i) {
                auto item = ctx.At(i);
                // Children keep their parent's depth, since only nested templates count towards
                // the limit.
                auto child = readObject(it.value()[i], ctx, depth);
                if (!child) {
                    ok = false;
                    break;
                }
                // The child's whole subtree has been read by now, so a child that failed is not
                // attached.
                child->SetParent(&obj);
            }
        } else {
            ctx.Fail("unknown field " + key);
            ok = false;
        }
        if (!ok) return false;
    }
    // Runs last so that overrides can reach objects and components from both the template and this
    // entry.
    if (j.contains("set") && !applyOverrides(j["set"], obj, ctx)) return false;
    return true;
}

// Builds one object with everything below it, or returns null with the reason in ctx. The base is
// either a nested template or a bare object, and readObjectInto then applies the entry's fields to
// it in both cases.
std::shared_ptr<SceneObject> readObject(const nlohmann::json& j, LoadContext& ctx, int depth) {
    if (!j.is_object()) {
        ctx.Fail("expected an object");
        return nullptr;
    }
    std::shared_ptr<SceneObject> obj;
    if (j.contains("template")) {
        // A nested template: build it, then lay this entry's fields over it.
        auto at = ctx.At("template");
        if (!j["template"].is_string()) {
            ctx.Fail("expected a template path");
            return nullptr;
        }
        std::string path = j["template"].get<std::string>();
        if (depth >= kMaxTemplateDepth) {
            ctx.Fail("templates nest too deep at " + path);
            return nullptr;
        }
        auto tmpl = Resources::LoadTemplate(path);
        if (!tmpl) {
            ctx.Fail("template " + path + " could not be loaded");
            return nullptr;
        }
        // The template gets a context of its own: messages name its file, and "/Name" references
        // start at its root rather than at the root of the file that uses it.
        LoadContext inner(tmpl->path);
        obj = readObject(tmpl->json, inner, depth + 1);
        if (obj) {
            inner.fileRoots = {obj.get()};
            // The template's references are resolved before the outer entry is laid over it, so a
            // rename in "set" cannot break a path written inside the template.
            inner.RunDeferred();
        }
        // Covers both a tree that could not be read, where obj is null, and a reference that
        // failed in RunDeferred. The reason moves to the outer context, which gains one "in
        // template: " prefix per level.
        if (inner.failed()) {
            ctx.Fail("in template: " + inner.error());
            return nullptr;
        }
    } else {
        // "Object" is the name until the entry gives its own.
        obj = SceneObject::NewDetached("Object");
    }
    if (!readObjectInto(j, *obj, ctx, depth)) return nullptr;
    return obj;
}

}  // namespace

// Reads a rect over the values rt already has, so the same code serves new objects and overrides;
// absent keys change nothing, apart from what an anchor preset sets.
bool ObjectLoader::ReadRect(const nlohmann::json& j, RectTransform& rt, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.Fail("expected a rect object");
        return false;
    }
    bool pivotGiven = j.contains("pivot");
    // The preset goes first so that explicit keys refine it: {"anchor": "topStretch", "size": [0,
    // 80]} gives anchors (0,1) and (1,1), pivot (0.5,1) and sizeDelta (0,80).
    if (j.contains("anchor")) {
        auto at = ctx.At("anchor");
        if (!j["anchor"].is_string() || !applyAnchorPreset(j["anchor"].get<std::string>(), rt, pivotGiven)) {
            ctx.Fail("unknown anchor preset");
            return false;
        }
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        auto at = ctx.At(key);
        bool ok = true;
        // Already applied above; the empty branch keeps it from being taken for an unknown field.
        if (key == "anchor") {
        } else if (key == "anchorMin")
            ok = readVec2(it.value(), rt.anchorMin, ctx);
        else if (key == "anchorMax")
            ok = readVec2(it.value(), rt.anchorMax, ctx);
        else if (key == "pivot")
            ok = readVec2(it.value(), rt.pivot, ctx);
        else if (key == "pos")
            ok = readVec2(it.value(), rt.anchoredPosition, ctx);
        else if (key == "size")
            ok = readVec2(it.value(), rt.sizeDelta, ctx);
        else if (key == "rotation")
            ok = FieldCodec<float>::Read(it.value(), rt.localRotation, ctx);
        else if (key == "scale") {
            // One number scales all three axes: 2 gives (2,2,2). A pair leaves depth unscaled:
            // [2,3] gives (2,3,1).
            if (it.value().is_number()) {
                float s = it.value().get<float>();
                rt.localScale = {s, s, s};
            } else {
                ok = FieldCodec<Vec3>::Read(it.value(), rt.localScale, ctx);
                if (ok && it.value().size() == 2) rt.localScale.z = 1;
            }
        } else {
            ctx.Fail("unknown field " + key);
            ok = false;
        }
        if (!ok) return false;
    }
    return true;
}

// Builds a detached tree and hands it to the caller, who decides where it goes. On failure the
// error is logged, copied to error if that is given, and the partly built tree is released; on
// success error is left untouched.
std::shared_ptr<SceneObject> ObjectLoader::Instantiate(const Template& tmpl, std::string* error) {
    LoadContext ctx(tmpl.path);
    std::shared_ptr<SceneObject> obj;
    try {
        obj = readObject(tmpl.json, ctx, 0);
        if (obj) {
            ctx.fileRoots = {obj.get()};
            ctx.RunDeferred();
        }
    } catch (const std::exception& e) {
        // The path guards were unwound before this runs, so the message cannot point at the exact
        // place; applyField catches its own exceptions to keep it.
        ctx.Fail(std::string("unreadable data (") + e.what() + ")");
    }
    // Asks the context and not obj, because a reference can fail after the tree was built.
    if (ctx.failed()) {
        Log::Error("load failed: " + ctx.error());
        if (error) *error = ctx.error();
        return nullptr;
    }
    return obj;
}

std::shared_ptr<SceneObject> ObjectLoader::Instantiate(std::string_view templatePath, std::string* error) {
    auto tmpl = Resources::LoadTemplate(templatePath);
    if (!tmpl) {
        if (error) *error = std::string(templatePath) + ": template could not be loaded";
        return nullptr;
    }
    return Instantiate(*tmpl, error);
}

// Gives the new tree to parent, or makes it a root of the current World when there is no parent.
// The returned pointer does not own the object.
SceneObject* ObjectLoader::InstantiateInto(const Template& tmpl, SceneObject* parent, std::string* error) {
    auto obj = Instantiate(tmpl, error);
    if (!obj) return nullptr;
    if (parent)
        obj->SetParent(parent);
    else if (auto* w = World::Current())
        w->AddRoot(obj);
    return obj.get();
}

// Builds all roots of a scene before the world sees any of them, so a scene that fails leaves the
// world unchanged. The roots share one context, and their references are resolved together once
// all are read.
bool ObjectLoader::BuildScene(const nlohmann::json& scene, const std::string& file, World& world, std::string* error) {
    LoadContext ctx(file);
    std::vector<std::shared_ptr<SceneObject>> roots;
    if (!scene.is_object() || !scene.contains("roots") || !scene["roots"].is_array()) {
        ctx.Fail("a scene is an object with a \"roots\" list");
    } else {
        // Goes through the top-level keys before any object is built; an error found here keeps
        // the loop over the roots from starting.
        for (auto it = scene.begin(); it != scene.end(); ++it) {
            if (it.key() != "roots" && it.key() != "name") {
                auto at = ctx.At(it.key());
                ctx.Fail("unknown field " + it.key());
            } else if (it.key() == "name" && !it.value().is_string()) {
                auto at = ctx.At("name");
                ctx.Fail("expected a text");
            }
        }
        try {
            auto at = ctx.At("roots");
            for (size_t i = 0; !ctx.failed() && i < scene["roots"].size(); ++i) {
                auto item = ctx.At(i);
                auto obj = readObject(scene["roots"][i], ctx, 0);
                if (!obj) break;
                roots.push_back(obj);
            }
        } catch (const std::exception& e) {
            ctx.Fail(std::string("unreadable data (") + e.what() + ")");
        }
        if (!ctx.failed()) {
            // Every root is listed before RunDeferred, so a reference in one root can lead into
            // another.
            for (auto& r : roots) ctx.fileRoots.push_back(r.get());
            try {
                ctx.RunDeferred();
            } catch (const std::exception& e) {
                ctx.Fail(std::string("unreadable data (") + e.what() + ")");
            }
        }
    }
    if (ctx.failed()) {
        Log::Error("load failed: " + ctx.error());
        if (error) *error = ctx.error();
        return false;
    }
    // Awake and OnEnable run once every root is in place, so they can find one another.
    for (auto& r : roots) r->SetActive(r->activeSelf());
    // Holds the roots to switch back on, those the file marked active; roots the file left
    // inactive are added but not activated.
    std::vector<std::shared_ptr<SceneObject>> inactive;
    for (auto& r : roots) {
        bool on = r->activeSelf();
        // Switched off before joining the world, so that an early root does not wake while later
        // ones are still absent.
        if (on) r->SetActive(false);
        world.AddRoot(r);
        if (on) inactive.push_back(r);
    }
    for (auto& r : inactive) r->SetActive(true);
    return true;
}

bool ObjectLoader::LoadSceneByName(const std::string& name, World& world) {
    auto scene = Resources::LoadScene(name);
    if (!scene) {
        Log::Error("scene " + name + " could not be loaded");
        return false;
    }
    // The path only labels error messages: "Main" is reported as "Scenes/Main.json". Failures
    // reach the log alone, since no error string is passed.
    return BuildScene(*scene, "Scenes/" + name + ".json", world);
}

}  // namespace engine
