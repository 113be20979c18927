/*
 * Runs a text prompt on top of the Yes/No dialog: Show fills in the default text and stores the
 * two actions, and the decide and cancel handlers run one of them and then hide the panel. The
 * default text is kept apart from the visible fields, so it can serve as the answer when nothing
 * is typed.
 */
#include "framework/ui/InputTextDialog.h"

#include "engine/core/Registry.h"

namespace Client::Framework {

void InputTextDialog::Show(const std::string& defaultText, std::function<void(const std::string&)> decide,
                           std::function<void()> cancel) {
    SetDefaultText(defaultText);
    onClickedDecide = std::move(decide);
    if (cancel) onClickedNoButton = std::move(cancel);
    TextDialog::Show(std::function<void()>{});
    if (auto* f = inputField.get()) f->ActivateInputField();
}

void InputTextDialog::SetDefaultText(const std::string& text) {
    defaultText_ = text;
    if (auto* d = defaultTextField.get()) d->text = text;
    if (auto* f = inputField.get()) f->SetTextWithoutNotify(text);
}

void InputTextDialog::SetHint(const std::string& hint) {
    // Writes to the label only; defaultText_ stays empty, so GetInputText can't return the hint.
    if (auto* d = defaultTextField.get(); d && defaultText_.empty()) d->text = hint;
}

void InputTextDialog::SetTitle(const std::string& title) {
    if (auto* t = titleText.get()) t->text = title;
}

// Reads the input field, or the plain text label when there is no field. An emptied field falls
// back to the default: with "Ann" as default, clearing the field still answers "Ann".
std::string InputTextDialog::GetInputText() {
    std::string typed;
    if (auto* f = inputField.get())
        typed = f->text();
    else if (auto* t = inputTextField.get())
        typed = t->text;
    if (!typed.empty()) return typed;
    return defaultText_;
}

void InputTextDialog::OnTextDecide() {
    // Ignores a second press while the panel is closing or already closed.
    if (closing_ || !IsActive()) return;
    std::string text = GetInputText();
    // The action runs before Hide, so the panel is still up while it does.
    if (onClickedDecide) onClickedDecide(text);
    Hide(nullptr);
}

void InputTextDialog::OnClickedCancel() {
    if (closing_ || !IsActive()) return;
    if (onClickedNoButton) onClickedNoButton();
    Hide(nullptr);
}

LUMIROSE_COMPONENT(InputTextDialog, "InputTextDialog") {
    t.base<YesNoDialog>();
    t.field("inputField", &InputTextDialog::inputField);
    t.field("inputTextField", &InputTextDialog::inputTextField);
    t.field("defaultTextField", &InputTextDialog::defaultTextField);
    t.op("OnTextChange", &InputTextDialog::OnTextChange);
    t.op("OnTextDecide", &InputTextDialog::OnTextDecide);
    t.op("OnClickedCancel", &InputTextDialog::OnClickedCancel);
}

}  // namespace Client::Framework
