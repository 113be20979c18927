/*
 * Checks how items, products and rarities turn into sprites and captions, using the shipped tables
 * unless a test loads its own. Initialize starts preloading the card pictures, IsReady reports
 * when the last has arrived, and lookups work from the item and product tables. Ids that are in no
 * table give a null sprite or an empty text, and the log names them.
 */
#include <gtest/gtest.h>

#include "EconomyTestSupport.h"
#include "framework/core/ResourceManager.h"
#include "game/controller/ItemThumbnailController.h"

namespace Client::Game {
namespace {

class ItemThumbnailControllerTest : public Testing::EconomyGame {
protected:
    void SetUp() override
    {
        EconomyGame::SetUp();
        LoadShippedTables({"ItemMaster", "ProductMaster"});
    }

    static ItemThumbnailController& Thumbnails()
    {
        auto* thumbnails = ItemThumbnailController::Instance();
        thumbnails->Initialize();
        return *thumbnails;
    }
};

TEST_F(ItemThumbnailControllerTest, EachKindOfItemHasItsSheetAndSpriteName)
{
    struct Case {
        int itemId;
        const char* path;
        const char* name;
    };
    // Cards get a sheet of their own under Idols, while coins and gems share one sheet and are
    // told apart by sprite name. The picture comes from the table and not from the id: 1236 maps
    // to idol_0144.
    const Case cases[] = {
        {1001, "Sprites/Thumbnail/Idols/idol_0001", "idol_0001"},
        {1236, "Sprites/Thumbnail/Idols/idol_0144", "idol_0144"},
        {2, "Sprites/Thumbnail/thumbnailSheet", "2"},  // no thumbnail name: the id
        {1, "Sprites/Thumbnail/thumbnailSheet", "1"},
        {3, "Sprites/Thumbnail/null", "null"},
    };
    auto& thumbnails = Thumbnails();
    for (const auto& c : cases) {
        const auto ref = thumbnails.GetItemThumbnailRef(c.itemId);
        EXPECT_EQ(ref.path, c.path) << c.itemId;
        EXPECT_EQ(ref.name, c.name) << c.itemId;
        // No frame has run since Initialize, so a lookup has to deliver its sprite without waiting
        // for the preload to finish.
        const auto sprite = thumbnails.GetItemThumbnail(c.itemId);
        ASSERT_NE(sprite, nullptr) << c.itemId;
        EXPECT_EQ(sprite->name, c.name);
    }
    EXPECT_EQ(thumbnails.GetItemThumbnail(4242), nullptr);
    EXPECT_TRUE(Logged("[ItemThumbnailController] itemId[4242]がマスターにありません"));
}

TEST_F(ItemThumbnailControllerTest, TheCardSheetsArePreloadedAtStart)
{
    auto& thumbnails = Thumbnails();
    auto* resources = Framework::ResourceManager::Instance();
    EXPECT_FALSE(thumbnails.IsReady());
    // The 144 cards are ready within a few frames, not one frame per card; IsReady waits for the last.
    int frames = 0;
    // The limit of 400 turns a preload that never ends into a failure instead of an endless loop.
    // While IsReady is false the resource manager must still be loading, so both have to finish in
    // the same frame.
    for (; frames < 400 && !thumbnails.IsReady(); ++frames) {
        EXPECT_TRUE(resources->IsLoading()) << "ready late, at frame " << frames;
        Frames(1);
    }
    EXPECT_TRUE(thumbnails.IsReady());
    EXPECT_FALSE(resources->IsLoading());
    EXPECT_LE(frames, 10);
    EXPECT_TRUE(resources->IsGetSprite("Sprites/Thumbnail/Idols/idol_0001", "idol_0001"));
    EXPECT_TRUE(resources->IsGetSprite("Sprites/Thumbnail/Idols/idol_0144", "idol_0144"));
    EXPECT_TRUE(resources->IsGetSprite("Sprites/Thumbnail/null", "null"));

    // Loaded in the order of the item table, the placeholder first, each once.
    std::vector<std::string> expected{"[Sprites/Thumbnail/null] is loaded"};
    for (const ItemModel* item : thumbnails.itemMaster->allList())
        if (item->GetItemType() == ItemModel::ItemType::Idol)
            expected.push_back("[Sprites/Thumbnail/Idols/" + item->thumbnail + "] is loaded");
    std::vector<std::string> loaded;
    // Cutting at the first bracket drops whatever the logger puts in front. The filter accepts any
    // line of the form "] is ", not just "is loaded", so a picture reported with another outcome
    // would also show up as a difference.
    for (auto& line : log)
        if (line.find("[Sprites/Thumbnail/") != std::string::npos && line.find("] is ") != std::string::npos)
            loaded.push_back(line.substr(line.find('[')));
    EXPECT_EQ(loaded, expected);
}

TEST_F(ItemThumbnailControllerTest, ProductPicturesAndCaptions)
{
    auto& thumbnails = Thumbnails();
    EXPECT_EQ(thumbnails.GetProductThumbnail(101)->name, "coin_s");
    EXPECT_EQ(thumbnails.GetProductThumbnailText(101), "金币x1000");
    // The count is left out when it is 1, whereas product 101 above shows x1000.
    EXPECT_EQ(thumbnails.GetProductThumbnailText(131), "月城 雫·华彩");  // one card: its name alone
    EXPECT_EQ(thumbnails.GetProductThumbnail(4242), nullptr);
    EXPECT_EQ(thumbnails.GetProductThumbnailText(4242), "");
    EXPECT_TRUE(Logged("[ItemThumbnailController] productId[4242]がマスターにありません"));
}

TEST_F(ItemThumbnailControllerTest, AProductWithoutItsOwnPictureShowsItsFirstItem)
{
    // SetUp has already loaded the shipped tables, so they are cleared first. The replacements
    // must be in place before Thumbnails runs Initialize.
    Framework::Heap::Instance().AllClear();
    LoadShippedTables({"ItemMaster"});
    LoadTable("ProductMaster", R"([{"id": 1, "productId": 900, "itemId": 1002, "count": 5, "name": "一叠"},
                                   {"id": 2, "productId": 901, "itemId": 7777, "count": 1}])");
    auto& thumbnails = Thumbnails();
    // Product 900 names no picture, so it borrows that of item 1002, and its count of 5 still
    // appears in the caption.
    EXPECT_EQ(thumbnails.GetProductThumbnail(900)->name, "idol_0002");
    EXPECT_NE(thumbnails.GetProductThumbnailText(900).find("x5"), std::string::npos);
    EXPECT_EQ(thumbnails.GetProductThumbnailText(901), "") << "its item is in no table";
}

TEST_F(ItemThumbnailControllerTest, RarityFrames)
{
    auto& thumbnails = Thumbnails();
    // Rarities below 1, negative ones included, fall back to the first frame. There is no such
    // fallback at the upper end: 7 gives null and a log line.
    const std::pair<int, const char*> cases[] = {{0, "frame_1"}, {1, "frame_1"}, {-3, "frame_1"}, {4, "frame_4"}, {6, "frame_6"}};
    for (const auto& [rarity, name] : cases) {
        const auto frame = thumbnails.GetGachaFrameSprite(rarity);
        ASSERT_NE(frame, nullptr) << rarity;
        EXPECT_EQ(frame->name, name) << rarity;
    }
    EXPECT_EQ(thumbnails.GetGachaFrameSprite(7), nullptr);
    EXPECT_TRUE(Logged("no frame picture for rarity 7"));
}

}  // namespace
}  // namespace Client::Game
