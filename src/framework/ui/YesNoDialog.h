#pragma once
#include <functional>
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
};

}  // namespace Client::Framework
