/*
 * Checks the shop's purchase question on two levels: the sentence built from a shop row, then the
 * dialog prefab that shows it and reports the answer. Both tests read row 1 of the shipped tables,
 * which the fixture loads before it initializes the product controller.
 */
#include <gtest/gtest.h>

#include "game/controller/EconomyTestSupport.h"
#include "engine/core/ObjectLoader.h"
#include "game/controller/ProductController.h"
#include "game/shop/ShopConfirmDialog.h"

namespace Client::Game {
namespace {

class ShopConfirmDialogTest : public Testing::EconomyGame {
protected:
    void SetUp() override {
        EconomyGame::SetUp();
        LoadShippedTables({"ItemMaster", "ProductMaster", "ShopMaster"});
        ProductController::Instance()->Initialize();
    }
};

TEST_F(ShopConfirmDialogTest, SentenceNamesTheProductCountCurrencyAndPrice) {
    const ShopModel* gemRow = Framework::MasterManager::Get<ShopMaster>()->Get(1);
    ASSERT_NE(gemRow, nullptr);
    EXPECT_EQ(ShopConfirmDialog::Sentence(*gemRow), "「金币袋（小）」x1000进行钻石10个购买？");
    // A copy, because the table hands out a const row; switching its type and coin price moves the
    // sentence from gems 10 to coins 300.
    ShopModel coinRow = *gemRow;
    coinRow.shopType = "CoinShop";
    coinRow.coin = 300;
    EXPECT_EQ(ShopConfirmDialog::Sentence(coinRow), "「金币袋（小）」x1000进行金币300个购买？");
}

TEST_F(ShopConfirmDialogTest, YesAndNoCloseAndAnswerAtOnce) {
    auto tmpl = engine::Resources::LoadTemplate("Prefabs/Dialogs/ShopConfirmDialog");
    ASSERT_TRUE(tmpl);
    auto* obj = engine::ObjectLoader::InstantiateInto(*tmpl, nullptr);
    ASSERT_NE(obj, nullptr);
    // Hidden first, so that IsActive() below proves Show() opened it.
    obj->SetActive(false);
    auto* dialog = obj->GetComponent<ShopConfirmDialog>();
    const ShopModel* row = Framework::MasterManager::Get<ShopMaster>()->Get(1);
    int yes = 0, no = 0;
    dialog->Show(*row, [&] { ++yes; }, [&] { ++no; });
    Frames(20);
    EXPECT_TRUE(dialog->IsActive());
    EXPECT_EQ(dialog->comment->text, "「金币袋（小）」x1000进行钻石10个购买？");
    EXPECT_NE(dialog->thumbnail->sprite, nullptr);
    dialog->OnClickedYes();
    dialog->OnClickedNo();  // the panel is closing: ignored
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_TRUE(dialog->closing());
    Frames(20);
    EXPECT_FALSE(dialog->IsActive());
}

}  // namespace
}  // namespace Client::Game
