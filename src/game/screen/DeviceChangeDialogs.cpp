/*
 * Fills and opens the two transfer password dialogs, and turns presses on the account panel into
 * calls to the account functions. The dialogs add little to their base classes, which do the
 * showing and take the callbacks. A panel press closes the panel first and then starts the chosen
 * flow on the engine.
 */
#include "game/screen/DeviceChangeDialogs.h"

#include "engine/core/Registry.h"
#include "game/screen/AccountScreens.h"

namespace Client::Game {

void DeviceChangeShowPasswordDialog::Show(const std::string& password, std::function<void()> closed) {
    if (auto* t = passwordText.get()) t->text = password;
    // Runs after the text is assigned, so that the size is updated with the new password in place.
    UpdateSize();
    TextDialog::Show(std::move(closed));
}

void DeviceChangeInputPasswordDialog::Show(std::function<void(const std::string&)> decide,
                                           std::function<void()> cancel) {
    InputTextDialog::Show(std::string(), std::move(decide), std::move(cancel));
}

// The four entry handlers share this shape. A press while the panel is closing or inactive is
// dropped, so a double press starts one flow. The engine pointer is taken before Close(), so the
// call after it no longer depends on the panel.
void AccountPanel::OnClickCreatePassword() {
    if (closing() || !IsActive()) return;
    auto* host = engine();
    Close();
    if (host) OpenTransferPasswordCreation(*host);
}

void AccountPanel::OnClickInputPassword() {
    if (closing() || !IsActive()) return;
    auto* host = engine();
    Close();
    if (host) OpenTransferPasswordInput(*host);
}

void AccountPanel::OnClickExport() {
    if (closing() || !IsActive()) return;
    auto* host = engine();
    Close();
    if (host) ExportSaveFile(*host);
}

void AccountPanel::OnClickImport() {
    if (closing() || !IsActive()) return;
    auto* host = engine();
    Close();
    if (host) ImportSaveFile(*host);
}

LUMIROSE_COMPONENT(DeviceChangeShowPasswordDialog, "DeviceChangeShowPasswordDialog") {
    t.base<Framework::TextDialog>();
    t.field("passwordText", &DeviceChangeShowPasswordDialog::passwordText);
}

LUMIROSE_COMPONENT(DeviceChangeInputPasswordDialog, "DeviceChangeInputPasswordDialog") {
    t.base<Framework::InputTextDialog>();
}

LUMIROSE_COMPONENT(AccountPanel, "AccountPanel") {
    t.base<Framework::AnimationDialog>();
    t.op("OnClickCreatePassword", &AccountPanel::OnClickCreatePassword);
    t.op("OnClickInputPassword", &AccountPanel::OnClickInputPassword);
    t.op("OnClickExport", &AccountPanel::OnClickExport);
    t.op("OnClickImport", &AccountPanel::OnClickImport);
    t.op("OnClickClose", &AccountPanel::OnClickClose);
}

}  // namespace Client::Game
