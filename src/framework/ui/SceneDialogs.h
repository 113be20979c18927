#pragma once
#include <functional>
#include <string>

#include "framework/core/Dialogs.h"

namespace Client::Framework {

// The message boxes the game asks for, shown by the loaded scene's dialog manager one at a time.
class SceneDialogs final : public IDialogs {
public:
    // Makes the scene's dialog manager now (the main screen's start), before the screen's first message.
    static void Prepare();

    void ShowOkDialog(const std::string& title, const std::string& message, std::function<void()> onClicked) override;
    void ShowYesNoDialog(const std::string& title, const std::string& message,
                         std::function<void(int)> onClicked) override;
    void ShowInputDialog(const std::string& title, const std::string& defaultText,
                         std::function<void(int, std::string)> onClicked) override;
    void ShowRiskyYesNoDialog(const std::string& title, const std::string& message,
                              std::function<void(int)> onClicked) override;
    [[nodiscard]] bool IsActive() const override;
    [[nodiscard]] engine::SceneObject* layer() const override;
};

}  // namespace Client::Framework
