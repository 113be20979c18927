#pragma once
#include <functional>
#include <memory>
#include <string>

#include "framework/ui/TextDialog.h"

namespace Client::Framework {

// A question with Yes and No. The buttons only run their actions; an action closes the dialog when it
// wants it closed.
class YesNoDialog : public TextDialog {
public:
    std::function<void()> onClickedYesButton;
    std::function<void()> onClickedNoButton;
    engine::Handle<engine::Button> noButton;

    using TextDialog::Show;
    void Show(const std::string& title, const std::string& message, std::function<void()> onClickedYes,
              std::function<void()> onClickedNo);
    void OnClickedYes();
    void OnClickedNo();
    void OnBackKey() override { OnClickedNo(); }
    // A question whose Yes deletes or spends: Return answers No, and Yes is drawn as a warning.
    void SetRisky(bool risky);
    [[nodiscard]] bool risky() const { return risky_; }
    engine::Button* DefaultButton() override { return risky_ ? noButton.get() : okButton.get(); }
    std::string warningSprite = "Sprites/UI/uiSheet#button_normal_warning";

private:
    bool risky_ = false;
    std::shared_ptr<engine::Sprite> yesSprite_;  // the Yes button's own look, put back after a risky question
};

}  // namespace Client::Framework
