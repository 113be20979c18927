/*
 * Maps names to dialog paths and resolves them under whichever host is passed in. Nothing found is
 * cached, so one registry can serve several hosts; Open and AnyOpen both go through Find.
 */
#include "framework/ui/DialogHost.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "framework/ui/AnimationDialog.h"

namespace Client::Framework {

void DialogHost::Register(const std::string& name, Entry entry) { entries_[name] = std::move(entry); }

// Sorted by name, as std::map iterates in key order.
std::vector<std::string> DialogHost::names() const {
    std::vector<std::string> all;
    for (const auto& [name, entry] : entries_) all.push_back(name);
    return all;
}

AnimationDialog* DialogHost::Find(const std::string& name, engine::SceneObject& host) const {
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    auto* object = host.Find(it->second.object);
    return object ? object->GetComponent<AnimationDialog>() : nullptr;
}

bool DialogHost::Open(const std::string& name, engine::SceneObject& host) const {
    auto* dialog = Find(name, host);
    if (!dialog) {
        engine::Log::Warning("DialogHost: " + host.name() + " has no dialog " + name);
        return false;
    }
    // The at call cannot throw: Find returned a dialog, so the name is registered.
    if (const auto& before = entries_.at(name).beforeOpen) before(*dialog, host);
    dialog->Show(std::function<void()>{});
    return true;
}

bool DialogHost::AnyOpen(engine::SceneObject& host) const {
    // Registered dialogs this host lacks are skipped without a log.
    for (const auto& [name, entry] : entries_)
        if (auto* dialog = Find(name, host); dialog && dialog->IsActive()) return true;
    return false;
}

}  // namespace Client::Framework
