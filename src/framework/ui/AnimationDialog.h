#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "framework/ui/AnimationObserver.h"
#include "framework/ui/IDialog.h"

namespace Client::Framework {

// A dialog opened and closed by named animator states, with a sound as it opens and closes. The close
// callback runs once the closing state reports its end; a dialog whose template lacks the state opens
// or closes at once (logged). While it closes, further clicks and closes are ignored, so a callback
// never runs twice for one close.
class AnimationDialog : public IDialog {
public:
    std::function<void()> onClicked;
    std::function<void()> onClosed;
    engine::Handle<AnimationObserver> animation;  // the object's own when not set
    std::string openAnimation = "Open";
    std::string closeAnimation = "Close";
    std::string openNoAnimation = "OpenNoAnime";
    std::string animationSE = "click2";

    void Show(std::function<void()> onClosed) override;
    virtual void Show(const std::string& dialogAnimationName, std::function<void()> onClosed);
    void Hide(std::function<void()> onClosed) override;
    [[nodiscard]] bool IsActive() override;
    virtual void OnClick();
    void Open() { Show(nullptr); }
    void Close() { Hide(nullptr); }

    [[nodiscard]] bool closing() const { return closing_; }
    // A screen the player moves between with tabs: the back key never closes it (only what it shows
    // on top of itself).
    bool rootTab = false;
    // Keyboard: the back key (Escape) and the button Return presses when nothing has the focus.
    virtual void OnBackKey() {
        if (!rootTab) Close();
    }
    [[nodiscard]] virtual engine::Button* DefaultButton() { return nullptr; }

    // The dialog on top of every other open one (the last shown that is still open), or none.
    [[nodiscard]] static AnimationDialog* Top();
    // The back key went to a dialog this frame (so the scene's own back action stays quiet).
    static void NoteBackKeyTaken();
    [[nodiscard]] static bool BackKeyTakenThisFrame();

    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Plays a state on the observer; reduced motion swaps the opening for the state without animation.
    void PlayOpening(const std::string& state);
    void PlaySound();
    void BringToTop();
    [[nodiscard]] AnimationObserver* observer();
    void FinishClose();
    bool closing_ = false;
};

}  // namespace Client::Framework
