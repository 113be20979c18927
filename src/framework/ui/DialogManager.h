#pragma once
#include <deque>
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "framework/core/Singleton.h"
#include "framework/ui/InputTextDialog.h"
#include "framework/ui/TextDialog.h"
#include "framework/ui/YesNoDialog.h"

namespace Client::Framework {

// The scene's message boxes: requests wait in arrival order and are shown one at a time, at most one
// taken per frame. The three shared dialogs come from the scene's layout, or from their templates
// ("Prefabs/Dialogs/TextDialog", ".../YesNoDialog", ".../InputTextDialog") when the layout has none.
// It also answers the keyboard for the top dialog: Escape (the back key) closes it, Return presses
// its default (or focused) button, and Tab and the arrow keys move a visible focus between its buttons.
class DialogManager : public SceneSingleton<DialogManager> {
public:
    enum class Result { No = 0, Yes = 1 };
    struct DialogWork {
        enum class DialogType { Ok = 0, YesNo = 1, Input = 2 };
        DialogType type = DialogType::Ok;
        std::string title;
        std::string message;  // the default text for Input
        std::function<void()> callBack;
        std::function<void(int)> selectedCallback;
        std::function<void(int, const std::string&)> inputCallback;
    };

    engine::Handle<TextDialog> okDialog;
    engine::Handle<YesNoDialog> yesNoDialog;
    engine::Handle<InputTextDialog> inputDialog;

    void ShowOkDialog(const std::string& title, const std::string& message, std::function<void()> onClicked = {});
    void ShowYesNoDialog(const std::string& title, const std::string& message, std::function<void(int)> onClicked = {});
    void ShowInputDialog(const std::string& title, const std::string& defaultText,
                         std::function<void(int, const std::string&)> onClicked = {});
    [[nodiscard]] bool IsActive() const { return currentDialog.get() != nullptr; }
    [[nodiscard]] size_t queued() const { return dialogList.size(); }
    [[nodiscard]] IDialog* current() const { return currentDialog.get(); }

    void Initialize() override;
    void Update() override;
    void OnDestroy() override;

    // The button the keyboard focus is on, or none.
    [[nodiscard]] engine::Button* focused() const { return focus_.get(); }
    [[nodiscard]] engine::SceneObject* focusRing() const { return ring_.get(); }

private:
    void Enqueue(DialogWork work);
    [[nodiscard]] bool Unloading() const;
    void Answer(DialogWork& work);  // the default answer for a request that cannot be shown
    void TakeNext();
    void EnsureWidgets();
    template <class T>
    void EnsureWidget(engine::Handle<T>& slot, const char* templatePath);
    void HandleKeys();
    void MoveFocus(AnimationDialog& top, int step);
    void PlaceRing();

    std::deque<DialogWork> dialogList;
    engine::Handle<IDialog> currentDialog;
    engine::Handle<engine::Button> focus_;
    engine::Handle<AnimationDialog> focusOwner_;
    engine::Handle<engine::SceneObject> ring_;
    bool destroyed_ = false;
};

}  // namespace Client::Framework
