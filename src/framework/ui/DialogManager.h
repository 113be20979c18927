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
// It also gives the keyboard its game rules (the event system moves the focus and presses): Escape
// (the back key) closes what is on top — a full-screen advert, else the top dialog, which decides
// what closing means for it — and Return with no focus presses the top dialog's default button.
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
        bool risky = false;  // Yes/No whose Yes deletes or spends
    };

    engine::Handle<TextDialog> okDialog;
    engine::Handle<YesNoDialog> yesNoDialog;
    engine::Handle<InputTextDialog> inputDialog;

    void ShowOkDialog(const std::string& title, const std::string& message, std::function<void()> onClicked = {});
    void ShowYesNoDialog(const std::string& title, const std::string& message, std::function<void(int)> onClicked = {});
    // The same for a question whose Yes deletes or spends: Return answers No, and Yes is drawn as a
    // warning.
    void ShowRiskyYesNoDialog(const std::string& title, const std::string& message,
                              std::function<void(int)> onClicked = {});
    void ShowInputDialog(const std::string& title, const std::string& defaultText,
                         std::function<void(int, const std::string&)> onClicked = {});
    [[nodiscard]] bool IsActive() const { return currentDialog.get() != nullptr; }
    [[nodiscard]] size_t queued() const { return dialogList.size(); }
    [[nodiscard]] IDialog* current() const { return currentDialog.get(); }

    void Initialize() override;
    void Update() override;
    void OnDestroy() override;

    // The button the keyboard focus is on, or none.
    [[nodiscard]] engine::Button* focused() const;
    [[nodiscard]] engine::SceneObject* focusRing() const;
    // What the back key does: closes the advert or the top dialog, else the scene's back action.
    // False when nothing took it.
    // (engine: the one whose platform alert stands above the dialogs.)
    static bool CancelTop(engine::Engine* engine);
    // Puts CancelTop behind the event system's cancel key, for the dialogs of that engine.
    static void InstallKeys(engine::Engine* engine);

private:
    void Enqueue(DialogWork work);
    void EnqueueQuestion(const std::string& title, const std::string& message, std::function<void(int)> onClicked,
                         bool risky);
    [[nodiscard]] bool Unloading() const;
    void Answer(DialogWork& work);  // the default answer for a request that cannot be shown
    void TakeNext();
    void EnsureWidgets();
    template <class T>
    void EnsureWidget(engine::Handle<T>& slot, const char* templatePath);

    std::deque<DialogWork> dialogList;
    engine::Handle<IDialog> currentDialog;
    bool destroyed_ = false;
};

}  // namespace Client::Framework
