#pragma once
#include <functional>
#include <map>
#include <string>

#include "framework/core/Singleton.h"

namespace Client::Framework {

// The platform's own alert dialogs. Each show returns the alert's id; the answer comes back as
// OnSubmit / OnCancel with the id as decimal text and runs the action stored under it once.
class NativeDialogManager : public GameSingleton<NativeDialogManager> {
public:
    using Delegate = std::function<void(bool)>;

    int ShowSubmitDialog(const std::string& msg, Delegate del);
    int ShowSubmitDialog(const std::string& title, const std::string& msg, Delegate del);
    int ShowSelectDialog(const std::string& msg, Delegate del);
    int ShowSelectDialog(const std::string& title, const std::string& msg, Delegate del);
    void DissmissDialog(int id);
    void SetLabel(const std::string& decide, const std::string& cancel, const std::string& close);

    void OnSubmit(const std::string& idStr);
    void OnCancel(const std::string& idStr);

    [[nodiscard]] bool initalized() const { return initalized_; }
    [[nodiscard]] size_t pending() const { return _delegates.size(); }
    void OnDestroy() override;

private:
    void Init();
    int Store(int id, Delegate del);
    void Settle(const std::string& idText, bool answer);

    std::map<int, Delegate> _delegates;
    bool initalized_ = false;
};

}  // namespace Client::Framework
