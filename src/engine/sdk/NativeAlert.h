#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/EngineLink.h"
#include "engine/core/Handle.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace engine::sdk {

// The platform's alert dialogs, drawn by the engine above everything ("NativeAlert"): a title, a message
// and one button (submit dialogs, captioned with the close label) or two (select dialogs: the decide label
// submits, the cancel label cancels). Each alert gets an id unique among pending alerts; alerts shown while
// one is open wait their turn. The player's answer comes back as a message with the id as decimal text —
// onSubmit or onCancel — on the main thread, a frame after the tap. Automation taps
// "NativeAlert/Panel/Submit" or "NativeAlert/Panel/Cancel".
class NativeAlert {
public:
    explicit NativeAlert(Engine& engine);
    ~NativeAlert();
    NativeAlert(const NativeAlert&) = delete;
    NativeAlert& operator=(const NativeAlert&) = delete;

    // The plugin's calls. Each show returns the alert's id.
    int ShowSubmitDialog(const std::string& message);
    int ShowSubmitTitleDialog(const std::string& title, const std::string& message);
    int ShowSelectDialog(const std::string& message);
    int ShowSelectTitleDialog(const std::string& title, const std::string& message);
    // Closes an alert without an answer: the caller settles it itself.
    void DissmissDialog(int id);
    void SetLabel(const std::string& decide, const std::string& cancel, const std::string& close);

    // Where answers go (the game's alert manager).
    using Message = std::function<void(const std::string& idText)>;
    void SetMessageTarget(Message onSubmit, Message onCancel);

    // The alert on screen: its id, or 0.
    [[nodiscard]] int shownId() const;
    [[nodiscard]] size_t pendingCount() const { return alerts_.size(); }
    // The buttons, as a tap would press them.
    void Submit();
    void Cancel();
    [[nodiscard]] SceneObject* root() const { return root_.get(); }
    [[nodiscard]] const std::string& decideLabel() const { return decide_; }
    [[nodiscard]] const std::string& cancelLabel() const { return cancel_; }
    [[nodiscard]] const std::string& closeLabel() const { return close_; }

private:
    struct Alert {
        int id = 0;
        bool select = false;
        std::string title, message;
    };
    int Push(bool select, const std::string& title, const std::string& message);
    void Answer(bool submit);
    void Present();
    void Build();
    void Teardown();

    EngineLink link_;
    MainQueue queue_;
    std::deque<Alert> alerts_;  // the front one is on screen
    int nextId_ = 1;
    std::string decide_ = "确定", cancel_ = "取消", close_ = "关闭";
    Message onSubmit_, onCancel_;
    Handle<SceneObject> root_;
    struct Ui;
    std::unique_ptr<Ui> ui_;
};

}  // namespace engine::sdk
