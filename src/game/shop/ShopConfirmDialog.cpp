/*
 * Asks the player to confirm one purchase and passes the answer to the caller. Show fills in the
 * picture and sentence, stores the two callbacks and starts the opening animation. The buttons
 * then lead to OnClickedYes or OnClickedNo, which hide the panel and run the stored callback;
 * charging and granting are left to the caller.
 */
#include "game/shop/ShopConfirmDialog.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "framework/data/MasterManager.h"
#include "game/controller/ItemThumbnailController.h"
#include "game/controller/ProductController.h"
#include "game/model/master/ItemMaster.h"

namespace Client::Game {

std::string ShopConfirmDialog::Sentence(const ShopModel& model) {
    const ItemProduct* product = ProductController::Instance()->Get(model.productId);
    std::string name = product ? product->name : std::string();
    int count = 0;
    if (product && !product->itemDataList.empty()) {
        const ItemData& first = product->itemDataList.front();
        count = first.count;
        // The product's own name comes first; an unnamed product takes the name of the first item
        // in its bundle.
        if (name.empty())
            if (const auto* items = Framework::MasterManager::Get<ItemMaster>())
                if (const ItemModel* item = items->Get(first.itemId)) name = item->name;
    }
    bool gems = model.shopType == "GemShop";
    std::string word = gems ? "钻石" : "金币";
    // Any type other than GemShop is priced in coins.
    int price = gems ? model.gem : model.coin;
    return "「" + name + "」x" + std::to_string(count) + "进行" + word + std::to_string(price) + "个购买？";
}

void ShopConfirmDialog::Show(const ShopModel& model, std::function<void()> onClickedYes,
                             std::function<void()> onClickedNo) {
    if (!ProductController::Instance()->Get(model.productId))
        engine::Log::Warning("ShopConfirmDialog: product " + std::to_string(model.productId) +
                             " is not in the product table");
    if (auto* img = thumbnail.get())
        img->sprite = ItemThumbnailController::Instance()->GetProductThumbnail(model.productId);
    if (auto* c = comment.get()) c->text = Sentence(model);
    // Each Show replaces both callbacks, so an answer belongs to the latest question.
    onClickedYesButton = std::move(onClickedYes);
    onClickedNoButton = std::move(onClickedNo);
    AnimationDialog::Show(openAnimation, nullptr);
}

void ShopConfirmDialog::OnClickedYes() {
    // Presses while the panel is closing or inactive are dropped: the callback may charge the
    // wallet and must not run twice for one question.
    if (closing() || !IsActive()) return;
    Hide(nullptr);
    if (onClickedYesButton) onClickedYesButton();
}

void ShopConfirmDialog::OnClickedNo() {
    if (closing() || !IsActive()) return;
    Hide(nullptr);
    if (onClickedNoButton) onClickedNoButton();
}

LUMIROSE_COMPONENT(ShopConfirmDialog, "ShopConfirmDialog") {
    t.base<Framework::AnimationDialog>();
    t.field("thumbnail", &ShopConfirmDialog::thumbnail);
    t.field("comment", &ShopConfirmDialog::comment);
    t.field("noButton", &ShopConfirmDialog::noButton);
    t.op("OnClickedYes", &ShopConfirmDialog::OnClickedYes);
    t.op("OnClickedNo", &ShopConfirmDialog::OnClickedNo);
}

}  // namespace Client::Game
