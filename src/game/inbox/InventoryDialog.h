#pragma once
// The gift inbox: the waiting gifts and the claimed history in two tabs; claim one or all.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/core/SystemBehaviour.h"
#include "framework/ui/AnimationDialog.h"
#include "framework/ui/ButtonLooks.h"
#include "framework/ui/RowList.h"

namespace Client::Game {

class ItemInventoryModel;

// One inbox row: picture, item text, comment and the time text.
class InventoryButtonList : public Framework::SystemBehaviour {
public:
    engine::Handle<engine::Image> topImage;
    engine::Handle<engine::Text> itemText;
    engine::Handle<engine::Text> commentText;
    engine::Handle<engine::Text> restDayText;
    int index = 0;
    std::function<void(int, const std::string&)> onClicked = [](int, const std::string&) {};

    void SetText(const std::string& itemName, int count, const std::string& comment, const std::string& time);
    void SetSprite(std::shared_ptr<engine::Sprite> sprite);
    void OnClick();
    // "name" or "namexcount".
    [[nodiscard]] static std::string ItemLabel(const std::string& itemName, int count);
};

class InventoryDialog : public Framework::AnimationDialog {
public:
    enum class DispType { NonRecieve = 0, Recieved = 1 };
    static constexpr size_t MaxRows = 100;  // rows one opening builds

    engine::Handle<engine::ScrollRect> scroll;
    engine::Handle<engine::SceneObject> scrollRoot;
    engine::Handle<engine::SceneObject> allRecieveButton;
    engine::Handle<engine::SceneObject> emptyText;
    engine::Handle<Framework::TabButton> nonRecieveTab;
    engine::Handle<Framework::TabButton> recievedTab;
    std::string nonRecieveTemplate = "Prefabs/Inventory/InventoryButton";
    std::string recievedTemplate = "Prefabs/Inventory/InventoryHistoryButton";
    std::vector<engine::Handle<InventoryButtonList>> buttonList;
    DispType dispType = DispType::NonRecieve;

    using AnimationDialog::Show;
    void Show(std::function<void()> onClosed) override;
    void OnClickNonRecieveTab();
    void OnClickRecievedTab();
    void OnClickAllRecieve();
    void OnClickCancel();
    void OnClickRow(int index, const std::string& text);
    void OnBackKey() override { OnClickCancel(); }

    // The time text of a row: the claim time on the history tab, the remaining days on the waiting tab.
    [[nodiscard]] static std::string TimeText(const ItemInventoryModel& entry, DispType type);

private:
    Framework::RowList rows_;
    void CreateButtonList();
    // The claims: asked, taken, and said, reading top to bottom; the list is drawn again after the take.
    static engine::Routine ClaimOne(engine::Engine* host, engine::Handle<InventoryDialog> self, int index,
                                    ItemInventoryModel entry, std::string text);
    static engine::Routine ClaimAll(engine::Engine* host, engine::Handle<InventoryDialog> self);
};

}  // namespace Client::Game
