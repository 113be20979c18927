#pragma once
#include <functional>

#include "engine/tween/Tween.h"
#include "framework/ui/IDialog.h"

namespace Client::Framework {

// A dialog that grows from nothing as it opens and shrinks away as it closes.
class DialogBase : public IDialog {
public:
    std::function<void()> onClicked;
    std::function<void()> onClosed;
    float openTime = 0.25f;

    void Show(std::function<void()> onClosed) override;
    void Hide(std::function<void()> onClosed) override;
    [[nodiscard]] bool IsActive() override;
    void OnClick();

private:
    engine::TweenHandle tween_;
};

}  // namespace Client::Framework
