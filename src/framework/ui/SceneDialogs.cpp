/*
 * Passes message box requests on to the current DialogManager and keeps no state of its own. The
 * instance is looked up again on each call, so no pointer to an earlier one is held. Callbacks are
 * moved along to the manager, with only the input dialog wrapping its own.
 */
#include "framework/ui/SceneDialogs.h"

#include "framework/ui/DialogManager.h"

namespace Client::Framework {

// Called only for its effect of fetching the instance; the result is not needed.
void SceneDialogs::Prepare() { DialogManager::Instance(); }

void SceneDialogs::ShowOkDialog(const std::string& title, const std::string& message, std::function<void()> onClicked) {
    DialogManager::Instance()->ShowOkDialog(title, message, std::move(onClicked));
}

void SceneDialogs::ShowYesNoDialog(const std::string& title, const std::string& message,
                                   std::function<void(int)> onClicked) {
    DialogManager::Instance()->ShowYesNoDialog(title, message, std::move(onClicked));
}

void SceneDialogs::ShowRiskyYesNoDialog(const std::string& title, const std::string& message,
                                        std::function<void(int)> onClicked) {
    DialogManager::Instance()->ShowRiskyYesNoDialog(title, message, std::move(onClicked));
}

bool SceneDialogs::IsActive() const { return DialogManager::Instance()->IsActive(); }

engine::SceneObject* SceneDialogs::layer() const { return DialogManager::Instance()->sceneObject(); }

void SceneDialogs::ShowInputDialog(const std::string& title, const std::string& defaultText,
                                   std::function<void(int, std::string)> onClicked) {
    // The wrapper accepts a missing callback and copies the text for it, since the callback takes
    // its string by value.
    DialogManager::Instance()->ShowInputDialog(title, defaultText,
                                               [cb = std::move(onClicked)](int result, const std::string& text) {
                                                   if (cb) cb(result, text);
                                               });
}

}  // namespace Client::Framework
