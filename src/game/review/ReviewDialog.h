#pragma once
// The review prompts: the store's in-app review sheet at a few draw-result counts (while the remote
// switch allows it), and the game's own three-button rating dialog with the controller that shows it
// at a few start counts.
#include <array>
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "framework/core/Singleton.h"
#include "framework/core/SystemBehaviour.h"
#include "framework/ui/AnimationDialog.h"

namespace Client::Game {

class ReviewDialog : public Framework::SceneSingleton<ReviewDialog> {
public:
    static constexpr std::array<int, 5> reviewTimingList{10, 20, 40, 60, 90};

    // The remote switch "show_review_dialog", set once per start by the boot. Until it is set it reads the
    // remote-settings table's default (on when that row says "true").
    static void SetReviewActive(bool active);
    // The same without the log line (the remote settings' own switch has logged it already).
    static void FollowSwitch(bool active);
    [[nodiscard]] static bool ReviewActive();

    // Starts the store's review sheet when `count` is one of the review counts and the switch is on.
    bool Execute(int count = 0);
    // Execute on the scene's prompt, for callers without one at hand.
    static bool ExecuteAt(int count) { return Instance()->Execute(count); }

    [[nodiscard]] bool requesting() const { return requesting_; }

private:
    bool requesting_ = false;
};

class EvaluateDialog : public Framework::AnimationDialog {
public:
    enum class Result { None = 0, Evaluate = 1, NoEvaluate = 2, Later = 3 };
    std::function<void(Result)> onClosedResult;

    using AnimationDialog::Show;
    void Show(std::function<void(Result)> onClosed);
    void OnClickEvaluate() { Close(Result::Evaluate); }
    void OnClickNoEvaluate() { Close(Result::NoEvaluate); }
    void OnClickLater() { Close(Result::Later); }
    void Close(Result result);
    void OnBackKey() override { OnClickLater(); }
};

class EvaluateController : public Framework::SystemBehaviour {
public:
    enum class SaveKey { EvaluateCount, EvaluateResult, EvaluateIndex };
    [[nodiscard]] static const char* Key(SaveKey key);
    static constexpr std::array<int, 6> dispCountList{5, 10, 15, 25, 40, 50};

    engine::Handle<EvaluateDialog> dialog;
    std::function<bool()> onShowableFunction = [] { return true; };
    // Counts and checks as the component starts; off where the scene calls Check itself (the main
    // screen does once it is idle, so the prompt never lands among the start-up messages).
    bool checkOnStart = true;

    void Start() override;
    // One start of the scene: counts it and shows the dialog when its count has come.
    void Check();
};

}  // namespace Client::Game
