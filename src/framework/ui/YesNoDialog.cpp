/*
 * Adds a two-way choice to the text dialog by storing one action per button and running it on a
 * press, without hiding the dialog itself. Showing goes through TextDialog, so sizing and opening
 * work the same way.
 */
#include "framework/ui/YesNoDialog.h"

#include "engine/core/Registry.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"

namespace Client::Framework {

void YesNoDialog::Show(const std::string& title, const std::string& message, std::function<void()> onClickedYes,
                       std::function<void()> onClickedNo) {
    onClickedYesButton = std::move(onClickedYes);
    onClickedNoButton = std::move(onClickedNo);
    SetText(title, message);
    // The empty function leaves a stored onClosed unchanged.
    TextDialog::Show(std::function<void()>{});
}

void YesNoDialog::OnClickedYes() {
    if (closing_ || !IsActive()) return;
    if (onClickedYesButton) onClickedYesButton();
}

void YesNoDialog::OnClickedNo() {
    if (closing_ || !IsActive()) return;
    if (onClickedNoButton) onClickedNoButton();
}

void YesNoDialog::SetRisky(bool risky) {
    // Set before the image check, so DefaultButton switches to No even when Yes has no image.
    risky_ = risky;
    auto* yes = okButton.get();
    auto* image = yes ? yes->GetComponent<engine::Image>() : nullptr;
    if (!image) return;
    // Saved only once, before the first swap, so the warning look is never taken for the normal
    // one.
    if (!yesSprite_) yesSprite_ = image->sprite;
    auto warning = risky ? engine::Resources::LoadSprite(warningSprite) : nullptr;
    // If the warning sprite fails to load, Yes keeps its normal look.
    image->sprite = warning ? warning : yesSprite_;
}

LUMIROSE_COMPONENT(YesNoDialog, "YesNoDialog") {
    t.base<TextDialog>();
    t.field("noButton", &YesNoDialog::noButton);
    t.field("warningSprite", &YesNoDialog::warningSprite);
    t.op("OnClickedYes", &YesNoDialog::OnClickedYes);
    t.op("OnClickedNo", &YesNoDialog::OnClickedNo);
}

}  // namespace Client::Framework
