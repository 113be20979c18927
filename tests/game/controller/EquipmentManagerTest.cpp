/*
 * Tests the idol card collection: how owned copies and saved levels become progress, power and a
 * five-slot group, and what is written back to the preferences. Three stores are involved: the
 * master tables, the copies in ItemPossession and the saved dictionaries, and EquipmentManager
 * joins them when it initializes. A test therefore prepares saved levels and copies first and
 * calls Cards() last. Restart() empties the process-wide stores but keeps the tables, so whatever
 * is found afterwards was read from saved data or set up again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "EconomyTestSupport.h"
#include "game/controller/EquipmentManager.h"
#include "game/controller/WholeSave.h"
#include "game/model/master/ItemMaster.h"

namespace Client::Game {
namespace {

using Framework::PlayerPrefsEx;

// Both helpers read the preferences rather than the manager's memory, so they show what has really
// been stored. Keys are text: card ids for the levels, slot numbers for the group.
std::map<std::string, int> SavedLevels() { return PlayerPrefsEx::GetDict<std::string, int>("EquipmentItemLevel"); }
std::map<std::string, int> SavedGroup() { return PlayerPrefsEx::GetDict<std::string, int>("CurrentEquipmentId"); }

class EquipmentManagerTest : public Testing::EconomyGame {
protected:
    // The tables go in after the base SetUp, which resets the process and the tables with it. Item
    // 3 is the card an empty slot shows, and item 2 is an item that is no card. The params are
    // chosen to make rounding visible, such as 7.
    void SetUp() override
    {
        EconomyGame::SetUp();
        LoadTable("ItemMaster", R"([
            {"id": 2, "type": "Coin", "name": "金币"},
            {"id": 3, "type": "Null", "name": "空位", "thumbnail": "null"},
            {"id": 1001, "type": "Idol", "name": "星野 樱", "thumbnail": "idol_0001"},
            {"id": 1002, "type": "Idol", "name": "月岛 凛", "thumbnail": "idol_0002"},
            {"id": 1003, "type": "Idol", "name": "花村 葵", "thumbnail": "idol_0003"}])");
        LoadTable("EquipmentMaster", R"([
            {"id": 1001, "subItemType": "Idol", "rarity": 1, "param1": 250, "param2": 40},
            {"id": 1002, "subItemType": "Idol", "rarity": 2, "param1": 7, "param2": 3},
            {"id": 1003, "subItemType": "Idol", "rarity": 3, "param1": 1000, "param2": 100}])");
    }

    // Starts the collection and listens to it. The connection is made after Initialize, so updates
    // holds only changes that come later. Saved levels and copies must be in place before this
    // call.
    EquipmentManager& Cards()
    {
        auto* cards = EquipmentManager::Instance();
        cards->Initialize();
        listening = cards->onUpdateEquipment().Connect([this](int id, bool updated) { updates.emplace_back(id, updated); });
        return *cards;
    }

    // Copies owned before the collection starts, as a saved game would have them.
    static void Own(int itemId, int copies)
    {
        // Writes the count straight into the dictionary instead of calling Add, which would
        // announce a new copy. After a Restart this has to be done again before Cards().
        ItemPossession::Instance()->Initialize();
        ItemPossession::Instance()->itemDict[itemId] = copies;
    }

    std::vector<std::pair<int, bool>> updates;
    engine::Connection listening;
};

// A whole save names every card of this game's card table, but only a save made with that same
// table is asked for them: one made with another version may know other cards.
TEST_F(EquipmentManagerTest, AWholeSaveNamesEveryCardOfTheSameCardTable)
{
    Cards();
    // Marks the card table as version 3, so a save made with 3 matches, while 4 or no version at
    // all does not.
    PlayerPrefsEx::SetInt(CardTableKey, 3);
    const auto names = [](const std::vector<std::string>& keys) {
        std::vector<std::string> found;
        for (const auto& k : keys)
            if (k.rfind("IdolName", 0) == 0) found.push_back(k);
        return found;
    };
    const std::vector<std::string> all{"IdolName1001", "IdolName1002", "IdolName1003"};
    EXPECT_EQ(names(WholeSaveKeys(3)), all);
    EXPECT_TRUE(names(WholeSaveKeys(4)).empty());
    EXPECT_TRUE(names(WholeSaveKeys(std::nullopt)).empty());
    // The keys that do not depend on the card table are asked for even when the versions differ.
    for (const char* key : {"UserId", "StartUp", "StartCount", "FirstInstallVersion", "Vibration", "CurrentEquipmentId",
                            "EquipmentItemLevel", "GachaTotalCount", "ItemMasterVersion"}) {
        const auto keys = WholeSaveKeys(4);
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    }
}

TEST_F(EquipmentManagerTest, ProgressFromLevelAndCopies)
{
    struct Case {
        int level, copies;
        bool opened;
        int count, maxCount;
    };
    // Reaching level n costs n copies, and the first copy opens the card. Level 4 with 14 copies:
    // 1 + 2 + 3 + 4 = 10 are spent, 4 remain, and the next level needs 5. Level 3 with 5 copies: 5
    // - 1 - 2 = 2, and as the third cost of 3 cannot be paid, 2 stays.
    const Case cases[] = {
        {0, 0, false, 0, 1}, {1, 1, true, 0, 2}, {1, 3, true, 2, 2}, {1, 10, true, 9, 2},  {2, 3, true, 0, 3},
        {4, 10, true, 0, 5}, {4, 14, true, 4, 5},
        // Copies that do not pay for the saved level leave the last remainder that was not negative.
        {3, 5, true, 2, 4},  {0, 4, false, 4, 1},
    };
    auto* possession = ItemPossession::Instance();
    possession->Initialize();
    const auto* item = Framework::MasterManager::Get<ItemMaster>()->Get(1001);
    for (const auto& c : cases) {
        possession->itemDict[1001] = c.copies;
        IdolModelService card(item, nullptr);
        card.SetCurrentLevel(c.level);
        EXPECT_EQ(card.opened, c.opened) << c.level << "/" << c.copies;
        EXPECT_EQ(card.count, c.count) << c.level << "/" << c.copies;
        EXPECT_EQ(card.maxCount, c.maxCount) << c.level << "/" << c.copies;
        // This compares count with maxCount only, so a closed card at level 0 with 4 copies also
        // reports that it can level up.
        EXPECT_EQ(card.IsLevelUp(), c.count >= c.maxCount) << c.level << "/" << c.copies;
    }
}

TEST_F(EquipmentManagerTest, LevelUpSpendsCopiesAndStopsAtTheCap)
{
    struct Case {
        int savedLevel, copies, gained, levelAfter, countAfter;
    };
    // The copies spent to stand at level 998, 1 + 2 + ... + 998 = 498501. With 5000 more, level
    // 999 takes 999 and leaves 4001. That would pay for a further level, so only the cap stops it
    // there.
    const int toLevel998 = 998 * 999 / 2;
    const Case cases[] = {
        {1, 2, 0, 1, 1},                       // 1 of 2: not yet
        {1, 3, 1, 2, 0},                       // costs 2
        {1, 10, 3, 4, 0},                      // costs 2, 3 and 4 in one call
        {1, 12, 3, 4, 2},
        {998, toLevel998 + 5000, 1, 999, 5000 - 999},
        {999, toLevel998 + 999 + 5000, 0, 999, 5000},
    };
    for (const auto& c : cases) {
        // The order matters: the level is saved first, Restart drops the old manager, the copies
        // are set in the fresh possession, and Cards() then reads both. The master tables survive
        // the restart.
        PlayerPrefsEx::SetDict<std::string, int>("EquipmentItemLevel", {{"1001", c.savedLevel}});
        Restart();
        Own(1001, c.copies);
        auto& cards = Cards();
        const int powerBefore = cards.GetEffectValue();
        EXPECT_EQ(cards.LevelUp(1001), c.gained) << c.savedLevel << "/" << c.copies;
        const auto* card = cards.GetEquipmentModelService(1001);
        EXPECT_EQ(card->currentLevel, c.levelAfter) << c.savedLevel << "/" << c.copies;
        EXPECT_EQ(card->count, c.countAfter) << c.savedLevel << "/" << c.copies;
        EXPECT_EQ(card->maxCount, c.levelAfter + 1);
        EXPECT_EQ(SavedLevels().at("1001"), c.levelAfter);
        if (c.gained > 0) {
            // One call sends one update, even when it gains three levels.
            EXPECT_EQ(updates, (std::vector<std::pair<int, bool>>{{1001, true}}));
            // No other card has copies here, so the whole collection's power equals this one
            // card's value.
            EXPECT_EQ(cards.GetEffectValue(), IdolModelService::EffectValue(250, c.levelAfter));
            EXPECT_GT(cards.GetEffectValue(), powerBefore);
        } else {
            EXPECT_TRUE(updates.empty());
        }
        updates.clear();
    }
    auto& cards = *EquipmentManager::Instance();
    EXPECT_EQ(cards.LevelUp(4242), 0);
    EXPECT_TRUE(Logged("item 4242 is not an idol card"));
}

TEST_F(EquipmentManagerTest, TheFirstCopyOpensTheCardAndLaterCopiesOnlyCount)
{
    auto& cards = Cards();
    // Starting the collection already stores a level 0 entry for each card in the table.
    EXPECT_EQ(SavedLevels(), (std::map<std::string, int>{{"1001", 0}, {"1002", 0}, {"1003", 0}}));
    EXPECT_EQ(cards.GetEffectValue(), 0);

    ItemPossession::Instance()->Add(1001);
    // The pointer is kept across the next Add on purpose: the manager changes the same card object
    // in place.
    const auto* card = cards.GetEquipmentModelService(1001);
    EXPECT_TRUE(card->opened);
    EXPECT_EQ(card->currentLevel, 1);
    EXPECT_EQ(card->count, 0);
    EXPECT_EQ(card->maxCount, 2);
    EXPECT_EQ(cards.GetEffectValue(), 250 + 250 * 2 / 10);
    EXPECT_EQ(cards.equipmentLevelDict.at(1001), 1);
    EXPECT_EQ(SavedLevels().at("1001"), 0) << "the level map waits for the next SaveItemLevel";

    ItemPossession::Instance()->Add(1001);
    EXPECT_EQ(card->count, 1);
    EXPECT_EQ(card->currentLevel, 1);
    ItemPossession::Instance()->Add(2, 500);  // coins granted as an item are no card
    // The flag is true for the copy that opened the card and false for the one that only raised
    // its count.
    EXPECT_EQ(updates, (std::vector<std::pair<int, bool>>{{1001, true}, {1001, false}}));

    cards.SaveItemLevel();
    EXPECT_EQ(SavedLevels().at("1001"), 1);
}

TEST_F(EquipmentManagerTest, GroupPowerCountsEveryOpenedCardNotOnlyTheGroup)
{
    // Six copies pay exactly for level 3 (1 + 2 + 3) and one copy for level 1. The power is 250 +
    // 250 * 2 * 3 / 10 = 400 plus 1000 + 1000 * 2 * 1 / 10 = 1200. The text form divides 1600 by
    // 100.
    PlayerPrefsEx::SetDict<std::string, int>("EquipmentItemLevel", {{"1001", 3}, {"1002", 0}, {"1003", 1}});
    Own(1001, 6);
    Own(1003, 1);
    auto& cards = Cards();
    EXPECT_EQ(cards.GetEffectValue(), 400 + 1200);
    EXPECT_EQ(cards.GetEffectValuePerString(), "16");

    // An empty group: every slot shows the empty-slot card, worth nothing.
    for (int slot = 0; slot < EquipmentManager::EquipmentCount; ++slot) {
        // The stored id of an empty slot is 0, while the card handed out for it is item 3, so
        // callers get a card to show instead of null.
        EXPECT_EQ(cards.GetCurrentEquipmentItemId(slot), 0);
        const auto* empty = cards.GetCurrentEquipment(slot);
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->ItemId(), 3);
        EXPECT_EQ(empty->currentLevel, 1);
        EXPECT_EQ(empty->GetEffectHaveValue(), 0);
        EXPECT_EQ(empty->GetEffectEquipValue(), 0);
    }
    cards.SetCurrentEquipment(2, 1003);
    EXPECT_EQ(cards.GetEffectValue(), 1600);
    // The equip value grows by the same rule from param2: 100 + 100 * 2 * 1 / 10 = 120. It is not
    // part of the total power, which stays 1600.
    EXPECT_EQ(cards.GetCurrentEquipment(2)->GetEffectEquipValue(), 120);
    // Unlike a level gained from a first copy, a group change is stored at once, with the empty
    // slots written as 0.
    EXPECT_EQ(SavedGroup(),
              (std::map<std::string, int>{{"0", 0}, {"1", 0}, {"2", 1003}, {"3", 0}, {"4", 0}}));

    Restart();
    EXPECT_EQ(Cards().GetCurrentEquipmentItemId(2), 1003);
}

TEST_F(EquipmentManagerTest, CardValuesInThirtyTwoBitIntegers)
{
    struct Case {
        int param, level, value;
    };
    // The value is param + param * 2 * level / 10 with the division truncated: 7 at level 2 gives
    // 7 + 28 / 10 = 9. In the last case 4000000000 wraps to -294967296, a tenth of that is
    // -29496729, and adding 2000000000 gives 1970503271.
    const Case cases[] = {
        {250, 3, 400}, {250, 0, 250}, {7, 1, 8}, {7, 2, 9}, {1000, 999, 200800}, {0, 50, 0},
        // The product wraps before the division, as the stored 32-bit values always did.
        {2000000000, 1, 1970503271},
    };
    for (const auto& c : cases) EXPECT_EQ(IdolModelService::EffectValue(c.param, c.level), c.value) << c.param << "@" << c.level;

    // Division by 100 truncates towards zero, so -150 shows as -1 and 99 as 0.
    const std::pair<int, const char*> shown[] = {{12345, "123"}, {-150, "-1"}, {99, "0"}, {0, "0"}, {100, "1"}};
    for (const auto& [value, text] : shown) EXPECT_EQ(EquipmentManager::GetEffectValuePerString(value), text) << value;
}

TEST_F(EquipmentManagerTest, CardNamesAreStoredOnceAndRenamesKept)
{
    auto& cards = Cards();
    EXPECT_EQ(PlayerPrefsEx::GetString("IdolName1002"), "月岛 凛");
    // The table's name is stored at the first start. After the restart the manager initializes
    // again and must not write it over the player's own name.
    cards.GetEquipmentModelService(1002)->SetName("小凛");
    Restart();
    EXPECT_EQ(Cards().GetEquipmentModelService(1002)->GetName(), "小凛");
    EXPECT_EQ(EquipmentManager::Instance()->GetEquipmentModelService(1001)->GetName(), "星野 樱");
}

TEST_F(EquipmentManagerTest, SavedLevelsOutsideTheRulesAreClampedWithOneLine)
{
    // Far past the top level, the next level-up arithmetic would overflow; below zero is no level at all.
    PlayerPrefsEx::SetDict<std::string, int>("EquipmentItemLevel", {{"1001", 2147483647}, {"1002", -5}, {"1003", 7}});
    Own(1001, 1);
    // Level 7 costs 28 copies, so 40 cover it and this entry is the valid one among the three. The
    // single log line must therefore count 2, not 3.
    Own(1003, 40);
    auto& cards = Cards();
    EXPECT_EQ(cards.GetEquipmentModelService(1001)->currentLevel, 999);
    EXPECT_EQ(cards.GetEquipmentModelService(1002)->currentLevel, 0);
    EXPECT_EQ(cards.GetEquipmentModelService(1003)->currentLevel, 7);
    EXPECT_FALSE(cards.GetEquipmentModelService(1001)->IsLevelUp());
    EXPECT_EQ(cards.LevelUp(1001), 0);
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return line.find("saved card level(s) were outside") != std::string::npos; }),
              1);
    EXPECT_TRUE(Logged("2 saved card level(s)"));
}

TEST_F(EquipmentManagerTest, BrokenSavedCollectionFallsBackSafely)
{
    // A group naming a card that is gone, and level keys that are no ids.
    PlayerPrefsEx::SetDict<std::string, int>("CurrentEquipmentId", {{"0", 999999}, {"1", 1001}});
    // The values are raw JSON so that a text can stand among the numbers. A bad entry is skipped
    // alone: 1001 keeps its level 1, and 1002, whose value is dropped, starts at 0.
    PlayerPrefsEx::SetDict<std::string, nlohmann::json>("EquipmentItemLevel", {{"1001", 1}, {"abc", 4}, {"1002", "high"}});
    Own(1001, 1);
    auto& cards = Cards();
    // An unknown id in the group shows the empty-slot card, and the slot beside it keeps its own
    // card.
    EXPECT_EQ(cards.GetCurrentEquipment(0)->ItemId(), 3);
    EXPECT_EQ(cards.GetCurrentEquipment(1)->ItemId(), 1001);
    EXPECT_EQ(cards.GetEquipmentModelService(1001)->currentLevel, 1);
    EXPECT_EQ(cards.GetEquipmentModelService(1002)->currentLevel, 0);
    EXPECT_TRUE(Logged("skipped the saved key \"abc\""));
    EXPECT_TRUE(Logged("skipped the saved value \"high\""));
}

}  // namespace
}  // namespace Client::Game
