#pragma once
#include <functional>
#include <string>

#include "engine/ui/InputField.h"
#include "framework/ui/YesNoDialog.h"

namespace Client::Framework {

// A title, a one-line text field and decide/cancel buttons.
class InputTextDialog : public YesNoDialog {
public:
    std::function<void(const std::string&)> onClickedDecide;
    engine::Handle<engine::InputField> inputField;
    engine::Handle<engine::Text> inputTextField;
    engine::Handle<engine::Text> defaultTextField;

    using YesNoDialog::Show;
    // Without a cancel action the one given before stays.
    void Show(const std::string& defaultText, std::function<void(const std::string&)> onClickedDecide,
              std::function<void()> onClickedCancel);
    void SetDefaultText(const std::string& text);
    // A hint the empty field shows when there is no default text (it is never the answer).
    void SetHint(const std::string& hint);
    void SetTitle(const std::string& title);
    [[nodiscard]] std::string GetInputText();
    void OnTextChange() {}
    void OnTextDecide();
    void OnClickedCancel();
    void OnBackKey() override { OnClickedCancel(); }

private:
    std::string defaultText_;
};

}  // namespace Client::Framework
