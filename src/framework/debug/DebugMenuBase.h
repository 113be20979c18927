#pragma once

// The developer menu of a scene, drawn on the developer overlay: a memory and frame-rate readout in the
// top-left corner, an invisible button there that opens a full-screen menu of developer buttons, and
// the scene's log window. Each scene's menu derives from this class and lists its entries in
// SetupDebugMenu. Debug builds draw it; release builds only with the setting debug=true.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/SystemBehaviour.h"

namespace Client::Framework {

class DebugMenuBase : public SystemBehaviour {
public:
    enum class ItemType { Button = 0, Line = 1, InputField = 2, Label = 3 };
    struct DebugItem {
        ItemType type = ItemType::Button;
        std::string name;
        std::function<void()> _callback;
        void Run() const {
            if (_callback) _callback();
        }
    };

    static constexpr int FontSize = 20;
    static constexpr float UpdateTime = 0.5f;
    static constexpr double SizeMB = 1048576.0;
    static constexpr int ButtonColNum = 4;
    static constexpr int LayoutMergin = 10;
    // The frame counter switch, kept for the process (on until the menu turns it off).
    [[nodiscard]] static bool& SHOW_FPS();

    // Whether this build draws the menu at all.
    [[nodiscard]] static bool Enabled();

    void Start() override;
    void OnDestroy() override;
    void Update() override;

    // Builds the item list; each scene's menu replaces it.
    virtual void SetupDebugMenu();

    void AddButton(const std::string& buttonName, std::function<void()> callback);
    void AddLine();
    DebugItem& AddLabel(const std::string& text);
    void AddInputField(const std::string& inputFieldName, std::function<void(std::optional<std::string>)> onInput);
    void AddInputField(const std::string& id, const std::string& inputFieldName,
                       std::function<void(std::optional<std::string>)> onInput);
    void SwitchDebugWindow(bool isOpen);

    // Runs the first button captioned `name`, as a press would; false when there is none.
    bool Press(const std::string& name);
    // Types into an input field by its id.
    void SetText(const std::string& id, const std::string& text) { textValues[id] = text; }

    // The rows the open menu lays out: each inner list is one row of at most four buttons and fields;
    // lines and labels stand between rows.
    [[nodiscard]] std::vector<std::vector<std::string>> Rows() const;
    // The readout text ("Mem: 12.34MB\nFPS: 60.0 fps").
    [[nodiscard]] std::string ReadoutText() const;

    [[nodiscard]] const std::vector<DebugItem>& items() const { return debugItems; }
    [[nodiscard]] bool initialized() const { return initialized_; }
    [[nodiscard]] bool debugOpened() const { return debugOpened_; }
    float buttonOffsetX = 0, buttonOffsetY = 0;

protected:
    std::vector<DebugItem> debugItems;
    std::map<std::string, std::string> textValues;

private:
    void Draw();
    void DrawMenu();
    [[nodiscard]] std::string LayerName() const;
    bool initialized_ = false;
    bool debugOpened_ = false;
    bool isHorizontal = false;
    int elementCount = 0;
    double allocMem = 0;
    float fps = 0;
    float _waitTime = 0;
};

}  // namespace Client::Framework
