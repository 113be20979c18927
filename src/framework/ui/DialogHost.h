#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ObjectLoader.h"
#include "engine/core/SceneObject.h"
#include "engine/resources/Resources.h"

namespace Client::Framework {

class AnimationDialog;

// The dialogs a screen opens by name. Each feature registers its dialog once (the object's name under
// the screen that hosts it, and anything to hand it before it opens); the screen's buttons then open it
// by that name and ask whether any of them is open, so a new dialog needs no handle, method or check
// of its own in the screen.
class DialogHost {
public:
    struct Entry {
        std::string object;  // the dialog's object: its path from the host's object
        // Runs before each opening, given the dialog and the host's object (a settings panel to hand
        // over, a page to choose); none when empty.
        std::function<void(AnimationDialog& dialog, engine::SceneObject& host)> beforeOpen;
    };

    // A second registration under the same name replaces the first.
    void Register(const std::string& name, Entry entry);
    [[nodiscard]] bool Has(const std::string& name) const { return entries_.count(name) > 0; }
    [[nodiscard]] std::vector<std::string> names() const;

    // The dialog registered under the name, under the host's object; null when unknown or missing.
    [[nodiscard]] AnimationDialog* Find(const std::string& name, engine::SceneObject& host) const;
    // Opens it; false when the name is unknown or the host has no such dialog (logged).
    bool Open(const std::string& name, engine::SceneObject& host) const;
    // Whether any registered dialog of the host is open.
    [[nodiscard]] bool AnyOpen(engine::SceneObject& host) const;

private:
    std::map<std::string, Entry> entries_;
};

// A dialog kept on a layer (the message boxes' one) under its name, made from its template the first
// time it is asked for and left closed; null (logged) without a layer or when the template makes no T.
template <class T>
T* LayerDialog(engine::SceneObject* layer, const std::string& name, const std::string& templatePath) {
    if (!layer) return nullptr;
    if (auto* existing = layer->Find(name))
        if (auto* dialog = existing->GetComponent<T>()) return dialog;
    auto tmpl = engine::Resources::LoadTemplate(templatePath);
    auto* made = tmpl ? engine::ObjectLoader::InstantiateInto(*tmpl, layer) : nullptr;
    T* dialog = made ? made->GetComponent<T>() : nullptr;
    if (!dialog) {
        engine::Log::Error("no dialog from " + templatePath);
        return nullptr;
    }
    made->setName(name);
    made->SetActive(false);
    return dialog;
}

}  // namespace Client::Framework
