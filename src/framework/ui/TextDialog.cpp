/*
 * Fills a message dialog, fits its frame to the texts and reports the press. Both Show forms end
 * in OpenNextFrame, which waits one frame, then measures through UpdateSize and only afterwards
 * starts the opening animation, so the frame has its final height when it begins to move. Texts
 * should therefore be set before or right after Show; a later change needs another UpdateSize.
 */
#include "framework/ui/TextDialog.h"

#include <cmath>

#include "engine/core/Registry.h"
#include "framework/core/DeferredCall.h"

namespace Client::Framework {

void TextDialog::Show(const std::string& title, const std::string& message, std::function<void()> closed) {
    SetText(title, message);
    Show(std::move(closed));
}

void TextDialog::Show(std::function<void()> closed) {
    // An empty callback leaves the one already stored in place.
    if (closed) onClosed = std::move(closed);
    // Cleared before the wait, since the deferred call gives up on a dialog that is closing.
    closing_ = false;
    SetActive(true);
    BringToTop();
    OpenNextFrame();
}

void TextDialog::OpenNextFrame() {
    // The dialog may be destroyed during the wait, so the call holds a handle and not `this`.
    auto self = handleAs<TextDialog>();
    DeferredCall::CallWaitForOneFrame([self] {
        auto* d = self.get();
        if (!d || !d->IsActive() || d->closing()) return;
        d->UpdateSize();
        d->PlayOpening(d->openAnimation);
    });
}

void TextDialog::SetText(const std::string& title, const std::string& message) {
    if (auto* t = titleText.get()) t->text = title;
    if (auto* m = messageText.get()) m->text = message;
}

// With the default heights 20, 40 and 100, a title of 30 and a message of 55, the title sits at
// -20 and the message at -(20 + 30 + 20) = -70. The sum 245 is rounded up to 246. An empty title
// takes no height, but the space above it stays.
void TextDialog::UpdateSize() {
    auto* message = messageText.get();
    auto* frame = dialog.get();
    if (!message || !frame) return;
    float titleH = 0;
    auto* title = titleText.get();
    if (title) {
        auto* to = title->sceneObject();
        titleH = title->text.empty() ? 0.0f : std::ceil(title->preferredHeight());
        to->rect().sizeDelta.y = titleH;
        to->rect().anchoredPosition.y = -static_cast<float>(titleHeight);
    }
    auto* mo = message->sceneObject();
    float messageH = std::ceil(message->preferredHeight());
    mo->rect().sizeDelta.y = messageH;
    mo->rect().anchoredPosition.y =
        -(static_cast<float>(titleHeight) + titleH + static_cast<float>(messagePaddingHeight) / 2);
    float height = titleH + static_cast<float>(titleHeight) + messageH + static_cast<float>(messagePaddingHeight) +
                   static_cast<float>(buttonHeight);
    // Even whole heights keep a centred frame's edges on pixel rows.
    frame->rect().sizeDelta.y = 2 * std::ceil(height / 2);
}

void TextDialog::SetTextAnchor(engine::TextAnchor anchor) {
    if (auto* m = messageText.get()) m->alignment = anchor;
}

void TextDialog::SetTextSize(int size) {
    if (auto* m = messageText.get()) m->fontSize = size;
}

void TextDialog::OnClick() {
    if (closing_ || !IsActive()) return;
    if (onClicked) onClicked();
    Hide(nullptr);
}

LUMIROSE_COMPONENT(TextDialog, "TextDialog") {
    t.base<AnimationDialog>();
    t.field("dialog", &TextDialog::dialog);
    t.field("titleText", &TextDialog::titleText);
    t.field("messageText", &TextDialog::messageText);
    t.field("okButton", &TextDialog::okButton);
    t.field("titleHeight", &TextDialog::titleHeight);
    t.field("messagePaddingHeight", &TextDialog::messagePaddingHeight);
    t.field("buttonHeight", &TextDialog::buttonHeight);
    t.op("OnClick", &TextDialog::OnClick);
    t.op("UpdateSize", &TextDialog::UpdateSize);
}

}  // namespace Client::Framework
