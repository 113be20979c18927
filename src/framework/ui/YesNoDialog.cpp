/*
 * Keeps one action for each answer and shows them over the text dialog. Show stores both actions
 * before the dialog opens, and the base gets an empty callback, so the caller hears the answer
 * only through these two.
 */
#include "framework/ui/YesNoDialog.h"

#include "engine/core/Registry.h"

namespace Client::Framework {

void YesNoDialog::Show(const std::string& title, const std::string& message, std::function<void()> onClickedYes,
                       std::function<void()> onClickedNo) {
    onClickedYesButton = std::move(onClickedYes);
    onClickedNoButton = std::move(onClickedNo);
    SetText(title, message);
    TextDialog::Show(std::function<void()>{});
}

void YesNoDialog::OnClickedYes() {
    // A press that arrives while the dialog is closing or inactive is dropped, so a late tap
    // cannot run the action.
    if (closing_ || !IsActive()) return;
    if (onClickedYesButton) onClickedYesButton();
}

void YesNoDialog::OnClickedNo() {
    if (closing_ || !IsActive()) return;
    if (onClickedNoButton) onClickedNoButton();
}

LUMIROSE_COMPONENT(YesNoDialog, "YesNoDialog") {
    t.base<TextDialog>();
    t.field("noButton", &YesNoDialog::noButton);
    t.op("OnClickedYes", &YesNoDialog::OnClickedYes);
    t.op("OnClickedNo", &YesNoDialog::OnClickedNo);
}

}  // namespace Client::Framework
