#pragma once
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ui/AnimationDialog.h"

namespace Client::Framework {

// A title, a message and an OK button; the frame's height follows the texts one frame after it opens.
class TextDialog : public AnimationDialog {
public:
    engine::Handle<engine::SceneObject> dialog;  // the frame whose height is fitted
    engine::Handle<engine::Text> titleText;
    engine::Handle<engine::Text> messageText;
    engine::Handle<engine::Button> okButton;  // pressed by Return
    int titleHeight = 20;
    int messagePaddingHeight = 40;
    int buttonHeight = 100;

    using AnimationDialog::Show;
    void Show(const std::string& title, const std::string& message, std::function<void()> onClosed);
    void Show(std::function<void()> onClosed) override;
    void SetText(const std::string& title, const std::string& message);
    void UpdateSize();
    void SetTextAnchor(engine::TextAnchor anchor);
    void SetTextSize(int size);
    void OnClick() override;
    engine::Button* DefaultButton() override { return okButton.get(); }
    void OnBackKey() override { OnClick(); }

protected:
    // The one-frame wait before the frame is fitted and the opening plays.
    void OpenNextFrame();
};

}  // namespace Client::Framework
