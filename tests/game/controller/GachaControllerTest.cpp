/*
 * Holds the controller's card draws against a plain subtraction walk over the same weights, and
 * ties the step-up level to the totals saved under GachaTotalCount. Each test puts its tables and
 * saved totals in place first, because Initialize reads them, and then draws or queries. A draw
 * adds its cards to the saved total, and that total alone decides the level, so levels, counts and
 * stored values are checked against one another.
 */
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <nlohmann/json.hpp>

#include "EconomyTestSupport.h"
#include "engine/core/Random.h"
#include "framework/core/AMath.h"
#include "game/controller/GachaController.h"
#include "game/model/master/GachaLotMaster.h"
#include "game/model/master/GachaMaster.h"

namespace Client::Game {
namespace {

using Framework::PlayerPrefsEx;

// One pool row; the weights are lot1 … lot10.
nlohmann::json LotRow(int id, int gachaId, int itemId, std::array<int, 10> lots)
{
    nlohmann::json row{{"id", id}, {"gachaId", gachaId}, {"itemId", itemId}};
    for (int level = 1; level <= 10; ++level) row["lot" + std::to_string(level)] = lots[static_cast<std::size_t>(level - 1)];
    return row;
}

std::array<int, 10> Same(int weight) { return {weight, weight, weight, weight, weight, weight, weight, weight, weight, weight}; }

// The draw as the player's odds describe it, written out without the engine's tables.
int NaiveWalk(const std::vector<std::pair<int, int>>& pool, int r)
{
    for (const auto& [item, weight] : pool) {
        r -= weight;
        if (r < 0) return item;
    }
    // Reached when no step goes below zero, as when all weights are 0; the first card is then the
    // answer.
    return pool.front().first;
}

std::map<std::string, int> SavedTotals() { return PlayerPrefsEx::GetDict<std::string, int>("GachaTotalCount"); }

class GachaControllerTest : public Testing::EconomyGame {
protected:
    void LoadGachas(const std::string& gachas, const nlohmann::json& lots)
    {
        LoadTable("GachaMaster", gachas);
        LoadTable("GachaLotMaster", lots.dump());
    }

    void LoadOneGacha(const nlohmann::json& lots)
    {
        LoadGachas(R"([{"id": 1, "gachaId": 7, "dispOrder": 1, "openAt": "2024/01/01 00:00:00", "closeAt": "2099/12/31 23:59:59"}])",
                   lots);
    }

    static void SaveTotal(int gachaId, int total)
    {
        // Changes one entry of the stored map and writes the whole map back, so the totals of
        // other gachas stay. A controller already running needs another Initialize to take it up.
        auto totals = SavedTotals();
        totals[std::to_string(gachaId)] = total;
        PlayerPrefsEx::SetDict("GachaTotalCount", totals);
    }
};

TEST_F(GachaControllerTest, FreshInstallStartsEveryGachaAtLevelOneAndStoresTheZeros)
{
    LoadShippedTables({"GachaMaster", "GachaLotMaster"});
    GachaController gacha;
    gacha.Initialize();
    for (int id : {1001, 1002, 1003}) {
        EXPECT_EQ(gacha.GetStepUpLevel(id), 1) << id;
        EXPECT_EQ(gacha.GetGachaCount(id), 0) << id;
        // This is the full length of the level, not the number of cards still missing: it is still
        // 105 at a total of 104.
        EXPECT_EQ(gacha.GetStepUpCount(id), 105) << id;
    }
    const std::map<std::string, int> zeros{{"1001", 0}, {"1002", 0}, {"1003", 0}};
    EXPECT_EQ(SavedTotals(), zeros);
    // An id the table does not know has no level.
    EXPECT_EQ(gacha.GetStepUpLevel(4242), 0);
    EXPECT_EQ(gacha.GetGachaCount(4242), 0);
    EXPECT_EQ(gacha.GetStepUpCount(4242), 0);
}

TEST_F(GachaControllerTest, StepUpLevelFollowsTheSavedTotal)
{
    struct Case {
        int total, level, count, stepUpCount;
    };
    // The totals sit on both sides of each threshold, which is the sum of the steps before it: 105
    // + 210 = 315 opens level 3, and 315 + 420 = 735 opens level 4. The count restarts there, so
    // 734 gives 734 - 315 = 419. Level 10 has no next step, hence -1; a count of -1 here means it
    // is not checked.
    const Case cases[] = {
        {0, 1, 0, 105},       {104, 1, 104, 105},   {105, 2, 0, 210},     {314, 2, 209, 210},   {315, 3, 0, 420},
        {734, 3, 419, 420},   {735, 4, 0, 525},     {1259, 4, 524, 525},  {1260, 5, 0, 630},    {1889, 5, 629, 630},
        {1890, 6, 0, 1260},   {3149, 6, 1259, 1260}, {3150, 7, 0, 1680},  {4829, 7, 1679, 1680}, {4830, 8, 0, 2000},
        {6829, 8, 1999, 2000}, {6830, 9, 0, 2000},  {8829, 9, 1999, 2000}, {8830, 10, -1, -1},  {250000, 10, -1, -1},
    };
    LoadOneGacha(nlohmann::json::array({LotRow(1, 7, 1001, Same(1))}));
    for (const auto& c : cases) {
        SaveTotal(7, c.total);
        GachaController gacha;
        gacha.Initialize();
        EXPECT_EQ(gacha.GetStepUpLevel(7), c.level) << c.total;
        if (c.count >= 0) EXPECT_EQ(gacha.GetGachaCount(7), c.count) << c.total;
        EXPECT_EQ(gacha.GetStepUpCount(7), c.stepUpCount) << c.total;
    }
}

TEST_F(GachaControllerTest, ATotalNearTheLimitStopsThereAndKeepsTheTopLevel)
{
    LoadOneGacha(nlohmann::json::array({LotRow(1, 7, 1001, Same(1))}));
    // Seven below the largest int, so 35 more cards would pass it by 28. All 35 are still handed
    // out; only the total stops.
    SaveTotal(7, 2147483640);
    GachaController gacha;
    gacha.Initialize();
    ASSERT_EQ(gacha.GetStepUpLevel(7), 10);
    EXPECT_EQ(gacha.Lot(7, 35).size(), 35u);
    EXPECT_EQ(SavedTotals().at("7"), 2147483647);
    EXPECT_EQ(gacha.GetStepUpLevel(7), 10) << "a wrapped total would have dropped the level to 1";
}

TEST_F(GachaControllerTest, TotalsOfGachasNoLongerInTheTableAreKept)
{
    // Gacha 99 has a saved total but no table row. Initialize adds the 0 for gacha 7 and must
    // leave the 321 alone.
    SaveTotal(99, 321);
    LoadOneGacha(nlohmann::json::array({LotRow(1, 7, 1001, Same(1))}));
    GachaController gacha;
    gacha.Initialize();
    const std::map<std::string, int> expected{{"7", 0}, {"99", 321}};
    EXPECT_EQ(SavedTotals(), expected);
}

TEST_F(GachaControllerTest, ADamagedTotalCostsOnlyItself)
{
    // A whole number, a text and a fraction share one map. 315 still gives level 3, while the
    // other two restart at 0, and Initialize stores those zeros; 3.5 is not rounded.
    PlayerPrefsEx::SetDict<std::string, nlohmann::json>("GachaTotalCount", {{"1001", 315}, {"1002", "lots"}, {"1003", 3.5}});
    LoadShippedTables({"GachaMaster", "GachaLotMaster"});
    GachaController gacha;
    gacha.Initialize();
    EXPECT_EQ(gacha.GetStepUpLevel(1001), 3);
    EXPECT_EQ(gacha.GetStepUpLevel(1002), 1);
    EXPECT_EQ(SavedTotals(), (std::map<std::string, int>{{"1001", 315}, {"1002", 0}, {"1003", 0}}));
    EXPECT_TRUE(Logged("skipped the saved value \"lots\" of \"1002\" in GachaTotalCount"));
}

TEST_F(GachaControllerTest, EveryRandomValueGivesTheCardOfTheWalk)
{
    LoadShippedTables({"GachaMaster", "GachaLotMaster"});
    GachaController gacha;
    gacha.Initialize();
    for (int gachaId : {1001, 1002, 1003})
        for (int level : {1, 2, 5, 9, 10}) {
            std::vector<std::pair<int, int>> pool;
            int total = 0;
            for (const auto* row : Framework::MasterManager::Get<GachaLotMaster>()->GetList(gachaId)) {
                pool.emplace_back(row->itemId, row->Lot(level));
                total += row->Lot(level);
            }
            const Framework::LotTable<int> table(gacha.GetLotDict(gachaId, level));
            // The totals must agree first, because the loop runs r from 0 to total - 1 to meet
            // each possible random value once.
            ASSERT_EQ(table.total(), total);
            for (int r = 0; r < total; ++r) ASSERT_EQ(table.Pick(r), NaiveWalk(pool, r)) << gachaId << " level " << level << " r " << r;
        }
}

TEST_F(GachaControllerTest, PicksOverEdgeWeightTables)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> weights;  // in table order; an id may come twice
        std::vector<std::pair<int, int>> valueToCard;
    };
    // The values lie near the ends of the cards' ranges. For the repeated card, weight 1 replaces
    // 4 but keeps first place, so 0 gives card 1 and 1 to 3 give card 2. With the negative weight,
    // r = 3 goes to 0, back up to 2, then to -2 on card 3.
    const Case cases[] = {
        {"a zero weight is never drawn", {{1, 0}, {2, 5}, {3, 5}}, {{0, 2}, {4, 2}, {5, 3}, {9, 3}}},
        {"all zero: the first card", {{1, 0}, {2, 0}, {3, 0}}, {{0, 1}}},
        {"the second row of a card counts, at the first row's place", {{1, 4}, {2, 3}, {1, 1}}, {{0, 1}, {1, 2}, {3, 2}}},
        {"zeros between weights", {{1, 2}, {2, 0}, {3, 0}, {4, 2}}, {{1, 1}, {2, 4}, {3, 4}}},
        {"a negative weight is walked as written", {{1, 3}, {2, -2}, {3, 4}}, {{0, 1}, {2, 1}, {3, 3}, {4, 3}}},
        {"ids far apart", {{5, 1}, {1 << 24, 2}, {-7, 3}, {5, 4}}, {{3, 5}, {4, 1 << 24}, {6, -7}, {8, -7}}},
    };
    for (const auto& c : cases) {
        Framework::LotDictionary<int> dict;
        for (const auto& [item, weight] : c.weights) dict.Set(item, weight);
        EXPECT_EQ(Framework::LotDictionary<int>::FromRows(c.weights).Entries(), dict.Entries()) << c.what;
        const Framework::LotTable<int> table(dict);
        for (const auto& [r, card] : c.valueToCard) {
            EXPECT_EQ(table.Pick(r), card) << c.what << " r " << r;
            EXPECT_EQ(Framework::AMath::WalkLots(dict, r), card) << c.what << " r " << r;
        }
    }
    Framework::LotDictionary<int> twice;
    // Setting 5 again changes its weight in place; moving it to the end would change which values
    // belong to which card.
    twice.Set(5, 1);
    twice.Set(6, 1);
    twice.Set(5, 9);
    EXPECT_EQ(twice.Entries(), (std::vector<std::pair<int, int>>{{5, 9}, {6, 1}}));
}

TEST_F(GachaControllerTest, LotDrawsFromTheSharedRandomSourceLikeTheWalk)
{
    LoadShippedTables({"GachaMaster", "GachaLotMaster"});
    GachaController gacha;
    gacha.Initialize();
    std::vector<std::pair<int, int>> pool;
    int total = 0;
    for (const auto* row : Framework::MasterManager::Get<GachaLotMaster>()->GetList(1001)) {
        pool.emplace_back(row->itemId, row->Lot(1));
        total += row->Lot(1);
    }
    // The expected cards are drawn first, then the same seed replays the sequence for Lot. This
    // works only while Lot takes one value per card from the same range; an extra call would shift
    // the cards after it.
    engine::Random::Seed(20250310);
    std::vector<int> expected;
    for (int i = 0; i < 35; ++i) expected.push_back(NaiveWalk(pool, Framework::AMath::Rand(0, total - 1)));
    engine::Random::Seed(20250310);
    EXPECT_EQ(gacha.Lot(1001, 35), expected);
    EXPECT_EQ(SavedTotals().at("1001"), 35);
}

TEST_F(GachaControllerTest, ABatchIsDrawnAtTheLevelInForceWhenItStarts)
{
    // Card 1 only at level 1, card 2 only at level 2, card 3 only at levels 9 and 10.
    LoadOneGacha(nlohmann::json::array({LotRow(1, 7, 1, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                                        LotRow(2, 7, 2, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}),
                                        LotRow(3, 7, 3, {0, 0, 0, 0, 0, 0, 0, 0, 1, 0})}));
    // Five cards short of level 2. The batch passes 105 halfway, yet all ten are card 1, and the
    // new total of 110 leaves 110 - 105 = 5 as the count.
    SaveTotal(7, 100);
    GachaController gacha;
    gacha.Initialize();
    EXPECT_EQ(gacha.Lot(7, 10), std::vector<int>(10, 1));
    EXPECT_EQ(gacha.GetStepUpLevel(7), 2);
    EXPECT_EQ(gacha.GetGachaCount(7), 5);
    EXPECT_EQ(gacha.Lot(7, 10), std::vector<int>(10, 2));

    // 8800 + 35 = 8835 passes 8830, so this batch is drawn with the weights of level 9 and ends at
    // level 10.
    SaveTotal(7, 8800);
    gacha.Initialize();
    EXPECT_EQ(gacha.GetStepUpLevel(7), 9);
    EXPECT_EQ(gacha.Lot(7, 35), std::vector<int>(35, 3));
    EXPECT_EQ(gacha.GetStepUpLevel(7), 10);
    EXPECT_EQ(gacha.GetStepUpCount(7), -1);
    // An explicit level overrides the current one.
    EXPECT_EQ(gacha.Lot(7, 3, 1), std::vector<int>(3, 1));
}

TEST_F(GachaControllerTest, TotalsSurviveARestart)
{
    LoadShippedTables({"GachaMaster", "GachaLotMaster"});
    {
        GachaController gacha;
        gacha.Initialize();
        // 3 x 35 = 105 cards, exactly the first threshold. The block ends this controller before
        // Restart, so the next one depends on the saved total.
        for (int i = 0; i < 3; ++i) (void)gacha.Lot(1003, 35);
    }
    Restart();
    GachaController gacha;
    gacha.Initialize();
    EXPECT_EQ(gacha.GetStepUpLevel(1003), 2);  // 105 cards drawn
    EXPECT_EQ(gacha.GetGachaCount(1003), 0);
}

TEST_F(GachaControllerTest, AGachaWithoutCardsDrawsNothingAndSaysSo)
{
    // The only card row belongs to gacha 8. A batch that yields nothing must not count as drawn,
    // so the total of 7 stays 0.
    LoadGachas(R"([{"id": 1, "gachaId": 7, "dispOrder": 1, "openAt": "", "closeAt": ""},
                   {"id": 2, "gachaId": 8, "dispOrder": 2, "openAt": "", "closeAt": ""}])",
               nlohmann::json::array({LotRow(1, 8, 1, Same(1))}));
    GachaController gacha;
    gacha.Initialize();
    EXPECT_TRUE(gacha.Lot(7, 35).empty());
    EXPECT_EQ(gacha.GetStepUpLevel(7), 1);
    EXPECT_EQ(SavedTotals().at("7"), 0);
    EXPECT_TRUE(Logged("gacha 7 has no cards to draw"));
}

TEST_F(GachaControllerTest, RaritySharesInSinglePrecisionInFirstMetOrder)
{
    // The weights sum to 100, so each share equals its weight, and cards 10 and 11 add up to 90
    // for rarity 1. Card 20 comes first in the rows, which puts rarity 2 in front.
    LoadOneGacha(nlohmann::json::array({LotRow(1, 7, 20, Same(9)), LotRow(2, 7, 10, Same(50)), LotRow(3, 7, 11, Same(40)),
                                        LotRow(4, 7, 30, Same(1))}));
    LoadTable("EquipmentMaster", R"([{"id": 10, "rarity": 1}, {"id": 11, "rarity": 1}, {"id": 20, "rarity": 2}, {"id": 30, "rarity": 3}])");
    GachaController gacha;
    gacha.Initialize();
    const auto shares = gacha.GetRarityLot(7);
    ASSERT_EQ(shares.size(), 3u);
    const std::pair<int, int> expected[] = {{2, 9}, {1, 90}, {3, 1}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(shares[i].first, expected[i].first);
        // The comparison is exact, so the expectation divides and then multiplies in float;
        // another order or double precision could differ in the last bit.
        EXPECT_EQ(shares[i].second, static_cast<float>(expected[i].second) / 100.0f * 100.0f);
    }
    EXPECT_FLOAT_EQ(shares[1].second, 90.0f);
}

TEST_F(GachaControllerTest, OpenGachasByTheGameClockInDisplayOrder)
{
    // Gacha 12 is open for five seconds, and 11 and 13 tie on dispOrder 3. Gacha 14 has the lowest
    // dispOrder but opens a day later, so it must be absent at first and then lead the list.
    LoadTable("GachaMaster", R"([
        {"id": 1, "gachaId": 11, "dispOrder": 3, "openAt": "2025/01/01 00:00:00", "closeAt": "2099/01/01 00:00:00"},
        {"id": 2, "gachaId": 12, "dispOrder": 1, "openAt": "2025/03/10 12:00:00", "closeAt": "2025/03/10 12:00:05"},
        {"id": 3, "gachaId": 13, "dispOrder": 3, "openAt": "2025/01/01 00:00:00", "closeAt": "2099/01/01 00:00:00"},
        {"id": 4, "gachaId": 14, "dispOrder": 0, "openAt": "2025/03/11 00:00:00", "closeAt": "2099/01/01 00:00:00"}])");
    LoadTable("GachaLotMaster", "[]");
    GachaController gacha;
    gacha.Initialize();
    auto ids = [&] {
        std::vector<int> out;
        for (const auto* row : gacha.GetOpenGachaList()) out.push_back(row->gachaId);
        return out;
    };
    EXPECT_EQ(ids(), (std::vector<int>{12, 11, 13}));  // opening second included; ties keep table order
    SetLocalTime(2025, 3, 10, 12, 0, 5);
    EXPECT_EQ(ids(), (std::vector<int>{12, 11, 13}));  // closing second included
    SetLocalTime(2025, 3, 10, 12, 0, 6);
    EXPECT_EQ(ids(), (std::vector<int>{11, 13}));
    SetLocalTime(2025, 3, 11, 0, 0, 0);
    EXPECT_EQ(ids(), (std::vector<int>{14, 11, 13}));
}

}  // namespace
}  // namespace Client::Game
