#pragma once

// The message boxes the game's rules and screens ask for. The dialog service implements this and the
// game context holds it (GameContext::SetDialogs); until one is installed, LogDialogs writes each
// message to the log and answers at once, so the start-up and the tests never wait on a dialog nobody
// can close.

#include <functional>
#include <string>
#include <utility>

#include "engine/core/Routine.h"

namespace engine {
class SceneObject;
}

namespace Client::Framework {

// What an input dialog answers: 1 and the text entered for Decide, 0 and the default text for Cancel.
struct InputAnswer {
    int result = 0;
    std::string text;
};

class IDialogs {
public:
    virtual ~IDialogs() = default;

    virtual void ShowOkDialog(const std::string& title, const std::string& message,
                              std::function<void()> onClicked) = 0;
    // onClicked gets 1 for Yes and 0 for No.
    virtual void ShowYesNoDialog(const std::string& title, const std::string& message,
                                 std::function<void(int)> onClicked) = 0;
    // onClicked gets 1 and the text for Decide, 0 for Cancel.
    virtual void ShowInputDialog(const std::string& title, const std::string& defaultText,
                                 std::function<void(int, std::string)> onClicked) = 0;
    // A question whose Yes deletes or spends: Return answers No and Yes is drawn as a warning. A service
    // without that look asks it as a plain question.
    virtual void ShowRiskyYesNoDialog(const std::string& title, const std::string& message,
                                      std::function<void(int)> onClicked) {
        ShowYesNoDialog(title, message, std::move(onClicked));
    }
    // False for a service the player cannot see (messages that only greet are then left out).
    [[nodiscard]] virtual bool onScreen() const { return true; }
    // Whether a message box is open: a screen ignores its own buttons meanwhile.
    [[nodiscard]] virtual bool IsActive() const { return false; }
    // The layer the message boxes are drawn on, where a screen opens dialogs of its own (the music list,
    // the account dialogs); null for a service with nothing on screen.
    [[nodiscard]] virtual engine::SceneObject* layer() const { return nullptr; }

    // The same for a frame routine: `co_await dialogs.Ok(title, text);`.
    [[nodiscard]] engine::Completion<> Ok(const std::string& title, const std::string& message) {
        engine::Completion<> done;
        ShowOkDialog(title, message, done.Callback());
        return done;
    }
    [[nodiscard]] engine::Completion<int> YesNo(const std::string& title, const std::string& message) {
        engine::Completion<int> done;
        ShowYesNoDialog(title, message, done.Callback());
        return done;
    }
    [[nodiscard]] engine::Completion<int> RiskyYesNo(const std::string& title, const std::string& message) {
        engine::Completion<int> done;
        ShowRiskyYesNoDialog(title, message, done.Callback());
        return done;
    }
    [[nodiscard]] engine::Completion<InputAnswer> Input(const std::string& title, const std::string& defaultText) {
        engine::Completion<InputAnswer> done;
        ShowInputDialog(title, defaultText, [cb = done.Callback()](int result, std::string text) {
            cb(InputAnswer{result, std::move(text)});
        });
        return done;
    }
};

// No dialog service: the message is logged and answered at once (OK; No; Cancel with the default text).
class LogDialogs : public IDialogs {
public:
    void ShowOkDialog(const std::string& title, const std::string& message, std::function<void()> onClicked) override;
    void ShowYesNoDialog(const std::string& title, const std::string& message,
                         std::function<void(int)> onClicked) override;
    void ShowInputDialog(const std::string& title, const std::string& defaultText,
                         std::function<void(int, std::string)> onClicked) override;
    [[nodiscard]] bool onScreen() const override { return false; }
};

}  // namespace Client::Framework
