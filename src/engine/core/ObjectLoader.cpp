#include "engine/core/ObjectLoader.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace engine {
namespace {

constexpr int kMaxTemplateDepth = 16;

bool readVec2(const nlohmann::json& j, Vec2& out, LoadContext& ctx) { return FieldCodec<Vec2>::Read(j, out, ctx); }

bool applyAnchorPreset(const std::string& name, RectTransform& rt, bool pivotGiven) {
    struct Preset { const char* name; Vec2 min, max, pivot; };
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
        if (!pivotGiven) rt.pivot = p.pivot;
        if (name == "stretch") rt.sizeDelta = {0, 0};
        return true;
    }
    return false;
}

bool readComponent(const nlohmann::json& j, SceneObject& obj, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        ctx.Fail("a component needs a \"type\"");
        return false;
    }
    std::string typeName = j["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    if (!type) {
        ctx.Push("type");
        ctx.Fail("unknown component type " + typeName);
        ctx.Pop();
        return false;
    }
    if (!type->make) {
        ctx.Fail("component type " + typeName + " cannot be made from data");
        return false;
    }
    auto comp = type->make();
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "type") continue;
        ctx.Push(it.key());
        if (it.key() == "enabled") {
            bool on = true;
            if (!FieldCodec<bool>::Read(it.value(), on, ctx)) { ctx.Pop(); return false; }
            comp->setEnabled(on);
            ctx.Pop();
            continue;
        }
        const FieldInfo* field = type->FindField(it.key());
        if (!field) {
            ctx.Fail("unknown field " + it.key() + " of " + typeName);
            ctx.Pop();
            return false;
        }
        ctx.current = &obj;
        bool ok = field->apply(*comp, it.value(), ctx);
        if (!ok && !ctx.failed()) ctx.Fail("bad value for " + it.key());
        ctx.Pop();
        if (!ok) return false;
    }
    obj.AddComponentShared(std::move(comp));
    return true;
}

std::shared_ptr<SceneObject> readObject(const nlohmann::json& j, LoadContext& ctx, int depth);

bool readObjectInto(const nlohmann::json& j, SceneObject& obj, LoadContext& ctx, int depth) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        ctx.Push(key);
        bool ok = true;
        if (key == "name" || key == "template") {
            ok = it.value().is_string();
            if (!ok) ctx.Fail("expected a text");
            else if (key == "name") obj.setName(it.value().get<std::string>());
        } else if (key == "active") {
            bool on = true;
            ok = FieldCodec<bool>::Read(it.value(), on, ctx);
            if (ok) obj.SetActive(on);
        } else if (key == "sortingOrder") {
            ok = FieldCodec<int>::Read(it.value(), obj.sortingOrder, ctx);
        } else if (key == "rect") {
            ok = ObjectLoader::ReadRect(it.value(), obj.rect(), ctx);
        } else if (key == "components") {
            if (!it.value().is_array()) { ctx.Fail("expected a list of components"); ok = false; }
            for (size_t i = 0; ok && i < it.value().size(); ++i) {
                ctx.Push(i);
                ok = readComponent(it.value()[i], obj, ctx);
                ctx.Pop();
            }
        } else if (key == "children") {
            if (!it.value().is_array()) { ctx.Fail("expected a list of objects"); ok = false; }
            for (size_t i = 0; ok && i < it.value().size(); ++i) {
                ctx.Push(i);
                auto child = readObject(it.value()[i], ctx, depth);
                ctx.Pop();
                if (!child) { ok = false; break; }
                child->SetParent(&obj);
            }
        } else {
            ctx.Fail("unknown field " + key);
            ok = false;
        }
        ctx.Pop();
        if (!ok) return false;
    }
    return true;
}

std::shared_ptr<SceneObject> readObject(const nlohmann::json& j, LoadContext& ctx, int depth) {
    if (!j.is_object()) {
        ctx.Fail("expected an object");
        return nullptr;
    }
    std::shared_ptr<SceneObject> obj;
    if (j.contains("template")) {
        // A nested template: build it, then lay this entry's fields over it.
        ctx.Push("template");
        if (!j["template"].is_string()) { ctx.Fail("expected a template path"); ctx.Pop(); return nullptr; }
        std::string path = j["template"].get<std::string>();
        if (depth >= kMaxTemplateDepth) { ctx.Fail("templates nest too deep at " + path); ctx.Pop(); return nullptr; }
        auto tmpl = Resources::LoadTemplate(path);
        if (!tmpl) { ctx.Fail("template " + path + " could not be loaded"); ctx.Pop(); return nullptr; }
        LoadContext inner(tmpl->path);
        obj = readObject(tmpl->json, inner, depth + 1);
        if (obj) {
            inner.fileRoots = {obj.get()};
            inner.RunDeferred();
        }
        if (inner.failed()) { ctx.Fail("in template: " + inner.error()); ctx.Pop(); return nullptr; }
        ctx.Pop();
    } else {
        obj = SceneObject::NewDetached(j.value("name", std::string("Object")));
    }
    if (!readObjectInto(j, *obj, ctx, depth)) return nullptr;
    return obj;
}

}  // namespace

bool ObjectLoader::ReadRect(const nlohmann::json& j, RectTransform& rt, LoadContext& ctx) {
    if (!j.is_object()) { ctx.Fail("expected a rect object"); return false; }
    bool pivotGiven = j.contains("pivot");
    if (j.contains("anchor")) {
        ctx.Push("anchor");
        bool ok = j["anchor"].is_string() && applyAnchorPreset(j["anchor"].get<std::string>(), rt, pivotGiven);
        if (!ok) ctx.Fail("unknown anchor preset");
        ctx.Pop();
        if (!ok) return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        ctx.Push(key);
        bool ok = true;
        if (key == "anchor") {
        } else if (key == "anchorMin") ok = readVec2(it.value(), rt.anchorMin, ctx);
        else if (key == "anchorMax") ok = readVec2(it.value(), rt.anchorMax, ctx);
        else if (key == "pivot") ok = readVec2(it.value(), rt.pivot, ctx);
        else if (key == "pos") ok = readVec2(it.value(), rt.anchoredPosition, ctx);
        else if (key == "size") ok = readVec2(it.value(), rt.sizeDelta, ctx);
        else if (key == "rotation") ok = FieldCodec<float>::Read(it.value(), rt.localRotation, ctx);
        else if (key == "scale") {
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
        ctx.Pop();
        if (!ok) return false;
    }
    return true;
}

std::shared_ptr<SceneObject> ObjectLoader::Instantiate(const Template& tmpl, std::string* error) {
    LoadContext ctx(tmpl.path);
    auto obj = readObject(tmpl.json, ctx, 0);
    if (obj) {
        ctx.fileRoots = {obj.get()};
        ctx.RunDeferred();
    }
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

SceneObject* ObjectLoader::InstantiateInto(const Template& tmpl, SceneObject* parent, std::string* error) {
    auto obj = Instantiate(tmpl, error);
    if (!obj) return nullptr;
    if (parent) obj->SetParent(parent);
    else if (auto* w = World::Current()) w->AddRoot(obj);
    return obj.get();
}

bool ObjectLoader::BuildScene(const nlohmann::json& scene, const std::string& file, World& world, std::string* error) {
    LoadContext ctx(file);
    std::vector<std::shared_ptr<SceneObject>> roots;
    if (!scene.is_object() || !scene.contains("roots") || !scene["roots"].is_array()) {
        ctx.Fail("a scene is an object with a \"roots\" list");
    } else {
        for (auto it = scene.begin(); it != scene.end(); ++it) {
            if (it.key() != "roots" && it.key() != "name") {
                ctx.Push(it.key());
                ctx.Fail("unknown field " + it.key());
                ctx.Pop();
            }
        }
        ctx.Push("roots");
        for (size_t i = 0; !ctx.failed() && i < scene["roots"].size(); ++i) {
            ctx.Push(i);
            auto obj = readObject(scene["roots"][i], ctx, 0);
            ctx.Pop();
            if (!obj) break;
            roots.push_back(obj);
        }
        ctx.Pop();
        if (!ctx.failed()) {
            for (auto& r : roots) ctx.fileRoots.push_back(r.get());
            ctx.RunDeferred();
        }
    }
    if (ctx.failed()) {
        Log::Error("load failed: " + ctx.error());
        if (error) *error = ctx.error();
        return false;
    }
    // Awake and OnEnable run once every root is in place, so they can find one another.
    for (auto& r : roots) r->SetActive(r->activeSelf());
    std::vector<std::shared_ptr<SceneObject>> inactive;
    for (auto& r : roots) {
        bool on = r->activeSelf();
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
    return BuildScene(*scene, "Scenes/" + name + ".json", world);
}

}  // namespace engine
