#pragma once
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/Text.h"
#include "framework/ui/InputTextDialog.h"
#include "framework/ui/TextDialog.h"

namespace Client::Game {

// Shows a transfer password made on this (old) device.
class DeviceChangeShowPasswordDialog : public Framework::TextDialog {
public:
    engine::Handle<engine::Text> passwordText;

    using TextDialog::Show;
    void Show(const std::string& password, std::function<void()> onClosed);
};

// Asks for the transfer password on the new device.
class DeviceChangeInputPasswordDialog : public Framework::InputTextDialog {
public:
    using InputTextDialog::Show;
    // Without a cancel action the one given before stays.
    void Show(std::function<void(const std::string&)> onClickedDecide, std::function<void()> onClickedNoButton = {});
};

// Small panel with the account entries (transfer and save file).
class AccountPanel : public Framework::AnimationDialog {
public:
    void OnClickCreatePassword();
    void OnClickInputPassword();
    void OnClickExport();
    void OnClickImport();
    void OnClickClose() { Close(); }
};

}  // namespace Client::Game
