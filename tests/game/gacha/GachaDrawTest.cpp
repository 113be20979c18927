/*
 * Runs whole draws through GachaDraw::Execute and checks that coins, cards, counts and saved
 * values change together or not at all. The fixture loads the shipped tables, then StartWith puts
 * the coins into the prefs and initializes the managers, and only then may a test draw. Results
 * are read both from the live managers and from the prefs, so a draw that is granted but not saved
 * fails.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/controller/EconomyTestSupport.h"
#include "engine/core/Random.h"
#include "framework/server/CoinManager.h"
#include "game/controller/EquipmentManager.h"
#include "game/controller/GachaController.h"
#include "game/gacha/GachaDraw.h"

namespace Client::Game {
namespace {

using Framework::PlayerPrefsEx;

class GachaDrawTest : public Testing::EconomyGame {
protected:
    void SetUp() override
    {
        EconomyGame::SetUp();
        LoadShippedTables({"ItemMaster", "EquipmentMaster", "GachaMaster", "GachaLotMaster"});
    }

    // The coins are saved before the managers are initialized, because they take their state from
    // the prefs. A test that needs other saved values, such as GachaTotalCount, must write them
    // before this call.
    void StartWith(int coins)
    {
        PlayerPrefsEx::SetInt("Coins", coins);
        Framework::CoinManager::Instance()->Initialize("bundle");
        ItemPossession::Instance()->Initialize();
        EquipmentManager::Instance()->Initialize();
        gacha.Initialize();
    }

    GachaController gacha;
};

TEST_F(GachaDrawTest, ADrawGrantsOpensChargesAndSavesTogether)
{
    StartWith(100);
    engine::Random::Seed(99);
    // The draw costs exactly the 100 coins available, so the balance must end at 0.
    const auto result = GachaDraw::Execute(gacha, 1001, GachaDraw::LargeDrawCount);
    ASSERT_TRUE(result.drawn);
    ASSERT_EQ(result.itemIdList.size(), 35u);
    EXPECT_EQ(Framework::CoinManager::Instance()->Coins(), 0);
    EXPECT_EQ(PlayerPrefsEx::GetInt("Coins"), 0);

    // New cards are listed once, at their first position, in draw order.
    std::vector<int> firstSeen;
    for (int id : result.itemIdList)
        if (std::find(firstSeen.begin(), firstSeen.end(), id) == firstSeen.end()) firstSeen.push_back(id);
    EXPECT_EQ(result.newList, firstSeen);

    auto* cards = EquipmentManager::Instance();
    // A card drawn for the first time is opened at level 1 in the saved levels, and its have-value
    // counts towards the total effect.
    const auto levels = PlayerPrefsEx::GetDict<std::string, int>("EquipmentItemLevel");
    int power = 0;
    for (int id : firstSeen) {
        EXPECT_EQ(levels.at(std::to_string(id)), 1) << id;
        power += cards->GetEquipmentModelService(id)->GetEffectHaveValue();
    }
    EXPECT_EQ(cards->GetEffectValue(), power);
    // Read from the saved text, not from the manager. The copies include duplicates, so they add
    // up to all 35 cards.
    const auto owned = ItemPossession::Deserialize(PlayerPrefsEx::GetString("ItemPossession"));
    int copies = 0;
    for (const auto& [id, count] : owned) copies += count;
    EXPECT_EQ(copies, 35);
    EXPECT_EQ(result.levelBefore, 1);
    // -1 means that the draw did not change the level.
    EXPECT_EQ(result.StepUpLevel(), -1);
}

TEST_F(GachaDrawTest, NinetyNineCoinsDrawNothing)
{
    // One coin short of the price. Even the possession save must stay unwritten.
    StartWith(99);
    const auto result = GachaDraw::Execute(gacha, 1001, GachaDraw::SmallDrawCount);
    EXPECT_FALSE(result.drawn);
    EXPECT_TRUE(result.itemIdList.empty());
    EXPECT_EQ(Framework::CoinManager::Instance()->Coins(), 99);
    EXPECT_EQ(gacha.GetGachaCount(1001), 0);
    EXPECT_EQ(PlayerPrefsEx::GetString("ItemPossession"), "");
}

TEST_F(GachaDrawTest, ADrawThatCrossesAThresholdReportsTheNewLevel)
{
    // Starts just below the step: ten cards take the count from 100 to 110 and the level from 1 to
    // 2. The next ten end at 120 within level 2, so StepUpLevel is -1 again. Two draws at 100
    // coins leave 800.
    PlayerPrefsEx::SetDict<std::string, int>("GachaTotalCount", {{"1002", 100}});
    StartWith(1000);
    auto result = GachaDraw::Execute(gacha, 1002, GachaDraw::SmallDrawCount);
    EXPECT_EQ(result.levelBefore, 1);
    EXPECT_EQ(result.levelAfter, 2);
    EXPECT_EQ(result.StepUpLevel(), 2);
    result = GachaDraw::Execute(gacha, 1002, GachaDraw::SmallDrawCount);
    EXPECT_EQ(result.StepUpLevel(), -1);
    EXPECT_EQ(Framework::CoinManager::Instance()->Coins(), 800);
}

}  // namespace
}  // namespace Client::Game
