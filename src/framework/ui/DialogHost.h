#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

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

}  // namespace Client::Framework
