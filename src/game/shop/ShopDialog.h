#pragma once
// The shop: a gem page and a coin page listing today's offers; a row press checks the wallet, asks
// through the confirmation panel and grants the bundle.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/core/SystemBehaviour.h"
#include "framework/ui/AnimationDialog.h"
#include "framework/ui/ButtonLooks.h"
#include "framework/ui/RowList.h"
#include "game/model/master/ShopMaster.h"
#include "game/shop/ShopConfirmDialog.h"

namespace Client::Game {

// One row of the shop list: picture, name, comment, the daily-limit label and the price.
class ShopItemButton : public Framework::SystemBehaviour {
public:
    engine::Handle<engine::Image> topImage;
    engine::Handle<engine::Text> itemText;
    engine::Handle<engine::Text> commentText;
    engine::Handle<engine::Text> restDayText;
    engine::Handle<engine::SceneObject> gemImage;
    engine::Handle<engine::SceneObject> coinImage;
    engine::Handle<engine::Text> priceText;
    engine::Handle<engine::Text> remainText;  // how many are left today
    int index = 0;
    std::function<void(int)> onClicked = [](int) {};

    void SetIndex(int i) { index = i; }
    void SetSprite(std::shared_ptr<engine::Sprite> sprite);
    void SetText(const std::string& itemName, int count, int saleCount, const std::string& comment, bool alldays);
    void SetCoinPrice(int price);
    void SetGemPrice(int price);
    // "今日还剩{0}个" for a limited row, empty for one without a real limit.
    void SetRemain(int left, int saleCount);
    void OnClick();

    // The daily-limit label of a row.
    [[nodiscard]] static std::string RestDayText(int saleCount, bool alldays);
};

class ShopDialog : public Framework::AnimationDialog {
public:
    engine::Handle<ShopConfirmDialog> confirmDialog;
    engine::Handle<engine::ScrollRect> scroll;
    engine::Handle<engine::SceneObject> scrollRoot;
    engine::Handle<engine::Text> gemText;
    engine::Handle<engine::Text> coinText;
    engine::Handle<engine::Text> resetText;
    engine::Handle<Framework::TabButton> gemShopTab;
    engine::Handle<Framework::TabButton> coinShopTab;
    std::string rowTemplate = "Prefabs/Shop/ShopItemButton";
    std::vector<engine::Handle<ShopItemButton>> buttonList;
    ShopModel::ShopType currentShopType = ShopModel::ShopType::GemShop;
    bool openDialog = false;

    using AnimationDialog::Show;
    void Show(std::function<void()> onClosed) override;
    void OnClickGemShopTab();
    void OnClickCoinShopTab();
    void OnClickButtons(int shopId);
    void OnClickCancel();
    void OnBackKey() override {
        if (!openDialog) OnClickCancel();
    }

    // The note under the list: when today's limits start again.
    [[nodiscard]] static std::string ResetNote();

private:
    Framework::RowList rows_;
    void SelectTab(ShopModel::ShopType type);
    void CreateShopItemButtonList();
    void RefreshWallet();
    void Message(const std::string& title, const std::string& text);
};

}  // namespace Client::Game
