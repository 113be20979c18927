/*
 * Runs the shop, from listing today's offers to charging for one. Show resets the dialog and
 * selects the gem tab; SelectTab sets currentShopType and rebuilds the rows, and each row reports
 * a press with its shop id to OnClickButtons. That method checks the sale and the balance again,
 * then leaves the purchase to the confirmation panel's Yes callback. openDialog is true while a
 * message or the confirmation is up, and tabs, rows and cancel ignore presses until it is cleared.
 */
#include "game/shop/ShopDialog.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/resources/Resources.h"
#include "framework/core/DateTimeEx.h"
#include "framework/core/ObjectPool.h"
#include "framework/data/MasterManager.h"
#include "framework/server/CoinManager.h"
#include "framework/server/GemManager.h"
#include "game/context/GameContext.h"
#include "game/controller/ItemThumbnailController.h"
#include "game/controller/ProductController.h"
#include "game/model/master/ItemMaster.h"

namespace Client::Game {
namespace {

void SetLabel(engine::Handle<engine::Text>& handle, const std::string& text) {
    if (auto* t = handle.get()) t->text = text;
}

// Lets the refusal in OnClickButtons tell a wrong weekday from an offer without one.
bool SoldEveryDay(const std::string& day) { return day.empty() || day == "all" || day == "All"; }

}  // namespace

// ---- ShopItemButton ----

void ShopItemButton::SetSprite(std::shared_ptr<engine::Sprite> sprite) {
    if (auto* img = topImage.get()) img->sprite = std::move(sprite);
}

std::string ShopItemButton::RestDayText(int saleCount, bool alldays) {
    // Only counts from 1 to 100 are treated as a daily limit, here and in SetRemain: 3 reads
    // "1日3個限定", while 0 or 101 falls through to the day text.
    if (saleCount >= 1 && saleCount <= 100) return "1日" + std::to_string(saleCount) + "個限定";
    return alldays ? "无论何时" : "仅限本日";
}

void ShopItemButton::SetText(const std::string& itemName, int count, int saleCount, const std::string& comment,
                             bool alldays) {
    std::string name = itemName;
    // A single item goes without a suffix; a bundle of 5 reads "x5".
    if (count > 1) name += "x" + std::to_string(count);
    SetLabel(itemText, name);
    SetLabel(commentText, comment);
    SetLabel(restDayText, RestDayText(saleCount, alldays));
}

void ShopItemButton::SetCoinPrice(int price) {
    if (auto* o = coinImage.get()) o->SetActive(true);
    if (auto* o = gemImage.get()) o->SetActive(false);
    SetLabel(priceText, std::to_string(price));
}

void ShopItemButton::SetGemPrice(int price) {
    if (auto* o = coinImage.get()) o->SetActive(false);
    if (auto* o = gemImage.get()) o->SetActive(true);
    SetLabel(priceText, std::to_string(price));
}

void ShopItemButton::SetRemain(int left, int saleCount) {
    // Clamped at zero, so a count bought past the limit never shows as negative.
    SetLabel(remainText,
             saleCount >= 1 && saleCount <= 100 ? "今日还剩" + std::to_string(std::max(0, left)) + "个" : "");
}

void ShopItemButton::OnClick() {
    if (onClicked) onClicked(index);
}

// ---- ShopDialog ----

std::string ShopDialog::ResetNote() { return "每日限购数量在每天0:00重置"; }

void ShopDialog::Show(std::function<void()> closed) {
    SetActive(true);
    RefreshWallet();
    SetLabel(resetText, ResetNote());
    // A flag left set by an earlier showing would block the tabs, the rows and cancel.
    openDialog = false;
    SelectTab(ShopModel::ShopType::GemShop);
    AnimationDialog::Show(std::move(closed));
}

void ShopDialog::RefreshWallet() {
    SetLabel(gemText, std::to_string(Framework::GemManager::Instance()->Gems()));
    SetLabel(coinText, std::to_string(Framework::CoinManager::Instance()->Coins()));
}

void ShopDialog::OnClickGemShopTab() {
    if (openDialog) return;
    SelectTab(ShopModel::ShopType::GemShop);
}

void ShopDialog::OnClickCoinShopTab() {
    if (openDialog) return;
    SelectTab(ShopModel::ShopType::CoinShop);
}

void ShopDialog::SelectTab(ShopModel::ShopType type) {
    // Set before the rebuild, which reads it to choose the offers and the currency.
    currentShopType = type;
    if (auto* t = gemShopTab.get()) t->SetActive(type == ShopModel::ShopType::GemShop);
    if (auto* t = coinShopTab.get()) t->SetActive(type == ShopModel::ShopType::CoinShop);
    CreateShopItemButtonList();
    // Comes after the rebuild so that the new page does not keep the old one's scroll position.
    if (auto* s = scroll.get()) s->setVerticalNormalizedPosition(1);
}

void ShopDialog::CreateShopItemButtonList() {
    // Cleared before the checks, so a missing table or template leaves an empty list rather than
    // stale rows.
    rows_.Clear();
    buttonList.clear();
    auto* root = scrollRoot.get();
    const auto* shop = Framework::MasterManager::Get<ShopMaster>();
    auto tmpl = engine::Resources::LoadTemplate(rowTemplate);
    if (!root || !shop || !tmpl) {
        engine::Log::Warning("ShopDialog: no list, shop table or row template " + rowTemplate);
        return;
    }
    auto* products = ProductController::Instance();
    auto* thumbs = ItemThumbnailController::Instance();
    const auto* items = Framework::MasterManager::Get<ItemMaster>();
    const auto& rows = shop->allList();
    std::string offered;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ShopModel& row = *rows[i];
        // An entry without a product or with an empty bundle is skipped here, which is what makes
        // front() valid below.
        const ItemProduct* product = products->Get(row.productId);
        if (!product || product->itemDataList.empty()) {
            engine::Log::Warning("[ItemInvetory] productId[" + std::to_string(row.productId) +
                                 "]がマスターにありません");
            continue;
        }
        if (!products->IsOnSale(row, currentShopType)) continue;
        const ItemData& first = product->itemDataList.front();
        const ItemModel* item = items ? items->Get(first.itemId) : nullptr;
        auto* button = rows_.Add<ShopItemButton>(*tmpl, root, "ShopItemButton" + std::to_string(i));
        if (!button) continue;
        // The shop id, not the position in the list: OnClick passes it on and OnClickButtons looks
        // it up in the shop table.
        button->SetIndex(row.id);
        button->SetSprite(product->thumbnail.empty() ? thumbs->GetItemThumbnail(first.itemId)
                                                     : thumbs->GetProductThumbnail(row.productId));
        // Name and comment prefer opposite sources: the name comes from the product before the
        // item, the comment from the item before the product.
        std::string name = !product->name.empty() ? product->name : item ? item->name : std::string();
        std::string comment = item && !item->comment.empty() ? item->comment : product->comment;
        button->SetText(name, first.count, row.count, comment, row.dayOfWeek == "all" || row.dayOfWeek == "All");
        if (currentShopType == ShopModel::ShopType::CoinShop)
            button->SetCoinPrice(row.coin);
        else
            button->SetGemPrice(row.gem);
        // With a daily count of 5 and 2 bought today, the row shows 3 left.
        button->SetRemain(row.count - products->GetTodayBuyCount(row.productId), row.count);
        offered += (offered.empty() ? "" : ",") + std::to_string(row.id);
        // Rows hold a handle instead of this, so a press does nothing once the dialog is gone.
        auto self = handleAs<ShopDialog>();
        button->onClicked = [self](int shopId) {
            if (auto* d = self.get()) d->OnClickButtons(shopId);
        };
        buttonList.push_back(button->handleAs<ShopItemButton>());
    }
    engine::Log::Info(std::string("ShopDialog: ") +
                      (currentShopType == ShopModel::ShopType::CoinShop ? "CoinShop" : "GemShop") + " offers " +
                      (offered.empty() ? "nothing" : offered));
}

void ShopDialog::Message(const std::string& title, const std::string& text) {
    // Holds the dialog's input until OK is pressed; the callback then clears the flag.
    openDialog = true;
    auto self = handleAs<ShopDialog>();
    GameContext::Of(*engine()).dialogs().ShowOkDialog(title, text, [self] {
        if (auto* d = self.get()) d->openDialog = false;
    });
}

void ShopDialog::OnClickButtons(int shopId) {
    engine::Log::Info("Click :" + std::to_string(shopId));
    if (openDialog || closing()) return;
    const auto* shop = Framework::MasterManager::Get<ShopMaster>();
    const ShopModel* found = shop ? shop->Get(shopId) : nullptr;
    if (!found) return;
    // Copied because the Yes callback uses it later, when a pointer into the table might no longer
    // hold.
    const ShopModel row = *found;
    const bool coins = currentShopType == ShopModel::ShopType::CoinShop;
    auto* products = ProductController::Instance();
    // The list may have been drawn before midnight or before the weekday changed: say why it is gone.
    if (!products->IsOnSale(row, currentShopType)) {
        bool soldOut = products->GetTodayBuyCount(row.productId) >= row.count;
        bool wrongDay = !SoldEveryDay(row.dayOfWeek) && !Framework::DateTimeEx::IsDayOfWeek(row.dayOfWeek);
        // The weekday is named first when both reasons apply; if neither does, the text is the
        // general one.
        Message("无法购买", wrongDay ? "今天不是销售日" : soldOut ? "今天已经卖完了" : "现在不能购买");
        // The list is out of date, so it is rebuilt behind the message.
        CreateShopItemButtonList();
        return;
    }
    const int price = coins ? row.coin : row.gem;
    const int balance = coins ? Framework::CoinManager::Instance()->Coins() : Framework::GemManager::Instance()->Gems();
    // A balance equal to the price is enough.
    if (balance < price) {
        Message("无法购买", coins ? "金币不够" : "钻石不够");
        return;
    }
    auto* confirm = confirmDialog.get();
    if (!confirm) {
        engine::Log::Warning("ShopDialog: no confirmation dialog; nothing is bought");
        return;
    }
    // Set before the question opens, so no second row can be pressed behind it. No clears it; Yes
    // leaves it set until the success message is confirmed with OK.
    openDialog = true;
    auto self = handleAs<ShopDialog>();
    confirm->Show(
        row,
        [self, row, coins] {
            // If the dialog is gone by the time Yes is pressed, nothing is granted and nothing is
            // charged.
            auto* d = self.get();
            if (!d) return;
            ProductController::Instance()->Buy(row.productId);
            if (coins)
                Framework::CoinManager::Instance()->Add(-row.coin);
            else
                Framework::GemManager::Instance()->Add(-row.gem);
            // Wallet and rows are drawn again after the purchase, so the balance, the remaining
            // counts and the offers are read anew.
            d->RefreshWallet();
            d->CreateShopItemButtonList();
            d->Message("购买完成", "已经购买完成");
        },
        [self] {
            if (auto* d = self.get()) d->openDialog = false;
        });
}

void ShopDialog::OnClickCancel() {
    if (openDialog) return;
    Close();
}

LUMIROSE_COMPONENT(ShopItemButton, "ShopItemButton") {
    t.base<Framework::SystemBehaviour>();
    t.field("topImage", &ShopItemButton::topImage);
    t.field("itemText", &ShopItemButton::itemText);
    t.field("commentText", &ShopItemButton::commentText);
    t.field("restDayText", &ShopItemButton::restDayText);
    t.field("gemImage", &ShopItemButton::gemImage);
    t.field("coinImage", &ShopItemButton::coinImage);
    t.field("priceText", &ShopItemButton::priceText);
    t.field("remainText", &ShopItemButton::remainText);
    t.op("OnClick", &ShopItemButton::OnClick);
}

LUMIROSE_COMPONENT(ShopDialog, "ShopDialog") {
    t.base<Framework::AnimationDialog>();
    t.field("confirmDialog", &ShopDialog::confirmDialog);
    t.field("scroll", &ShopDialog::scroll);
    t.field("scrollRoot", &ShopDialog::scrollRoot);
    t.field("gemText", &ShopDialog::gemText);
    t.field("coinText", &ShopDialog::coinText);
    t.field("resetText", &ShopDialog::resetText);
    t.field("gemShopTab", &ShopDialog::gemShopTab);
    t.field("coinShopTab", &ShopDialog::coinShopTab);
    t.field("rowTemplate", &ShopDialog::rowTemplate);
    t.op("OnClickGemShopTab", &ShopDialog::OnClickGemShopTab);
    t.op("OnClickCoinShopTab", &ShopDialog::OnClickCoinShopTab);
    t.op("OnClickButtons", &ShopDialog::OnClickButtons);
    t.op("OnClickCancel", &ShopDialog::OnClickCancel);
}

}  // namespace Client::Game
