// Building the game's tables by name: a row may leave out any column but "id" and that column keeps
// its default, while a file that is not this table's rows (another table's file, a server's error
// object) is still refused whole.
#include <gtest/gtest.h>

#include <functional>

#include "framework/data/MasterCatalog.h"
#include "game/model/master/GachaLotMaster.h"
#include "game/model/master/GachaMaster.h"
#include "game/model/master/ItemMaster.h"
#include "game/model/master/MasterTables.h"

namespace Client::Game {
namespace {

using Framework::MasterCast;
using Framework::MasterCatalog;
using Framework::MasterTable;

// Builds the catalogue on first use and shares it between the tests, with the framework's tables
// registered before the game's.
MasterCatalog& Catalog()
{
    static MasterCatalog catalog = [] {
        MasterCatalog built;
        Framework::RegisterFrameworkMasterTables(built);
        RegisterMasterTables(built);
        return built;
    }();
    return catalog;
}

// A table text that must load. The check receives the built table to look at the columns left out.
struct LoadCase {
    const char* name;
    const char* master;
    const char* text;
    std::function<void(const MasterTable&)> check;
};

TEST(MasterColumns, AbsentColumnsKeepTheirDefaults)
{
    const LoadCase cases[] = {
        {"item without name", "ItemMaster", R"([{"id": 1001, "type": "Idol", "thumbnail": "card_1001"}])",
         [](const MasterTable& table) {
             const auto* row = MasterCast<ItemMaster>(&table)->Get(1001);
             // This assertion leaves only the lambda when it fails, so the remaining cases still
             // run.
             ASSERT_NE(row, nullptr);
             EXPECT_EQ(row->name, "");
             EXPECT_EQ(row->GetItemType(), ItemModel::ItemType::Idol);
         }},
        {"item with only an id", "ItemMaster", R"([{"id": 5}])",
         [](const MasterTable& table) {
             // A missing type gives Null, whereas an unknown type is an error, as the refusal
             // cases show.
             EXPECT_EQ(MasterCast<ItemMaster>(&table)->Get(5)->GetItemType(), ItemModel::ItemType::Null);
         }},
        {"lot without lot1", "GachaLotMaster", R"([{"id": 1, "gachaId": 1001, "itemId": 1001, "lot2": 7}])",
         [](const MasterTable& table) {
             const auto& row = *MasterCast<GachaLotMaster>(&table)->allList().front();
             EXPECT_EQ(row.lot1, 0);
             // Lot(2) reads the lot2 column, so a missing lot1 does not shift the others.
             EXPECT_EQ(row.Lot(2), 7);
         }},
        {"gacha without dates", "GachaMaster", R"([{"id": 1, "gachaId": 1001, "name": "a"}])",
         [](const MasterTable& table) {
             // The row is found by its gachaId 1001, not by its id 1.
             const auto* row = MasterCast<GachaMaster>(&table)->Get(1001);
             ASSERT_NE(row, nullptr);
             EXPECT_EQ(row->openAt, "");
             EXPECT_EQ(row->closeAt, "");
         }},
        {"members no column names are ignored", "ItemMaster",
         R"([{"id": 1, "type": "Coin", "name": "金币", "note": "x"}])",
         [](const MasterTable& table) { EXPECT_EQ(MasterCast<ItemMaster>(&table)->Get(1)->name, "金币"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto built = Catalog().Build(c.master, c.text);
        // On failure the message explains why, and the table may be used only after this passes.
        ASSERT_TRUE(built) << built.error;
        c.check(*built.table);
        // Check judges a text without handing out a table. An empty string means accepted, and it
        // must agree with Build.
        EXPECT_EQ(Catalog().Check(c.master, c.text), "");
    }
}

// A text that must be refused, with a piece of the message that shows it was refused for the right
// reason.
struct RefusalCase {
    const char* name;
    const char* master;
    const char* text;
    const char* fragment;
};

TEST(MasterColumns, AFileThatIsNotThisTablesRowsIsRefusedWhole)
{
    // Some rows share id and gachaId with the table they are offered to, so a few matching columns
    // are not enough. Others put a good row first, which must not save the file: one bad row
    // refuses all of it.
    const RefusalCase cases[] = {
        {"lot rows as items", "ItemMaster", R"([{"id": 1, "gachaId": 1001, "itemId": 1001, "lot1": 5}])",
         "another table's"},
        {"lot rows as gachas (they share gachaId)", "GachaMaster",
         R"([{"id": 1, "gachaId": 1001, "itemId": 1001, "lot1": 5, "lot2": 5}])", "another table's"},
        {"gacha rows as lots (they share gachaId)", "GachaLotMaster",
         R"([{"id": 1, "gachaId": 1001, "dispOrder": 1, "openAt": "2024/01/01 00:00:00", "closeAt": "2099/12/31 23:59:59", "name": "a"}])",
         "another table's"},
        {"item rows as gachas, one good row first", "GachaMaster",
         R"([{"id": 1, "gachaId": 1001}, {"id": 1001, "type": "Idol", "name": "a", "comment": "b", "thumbnail": "c"}])",
         "another table's"},
        {"an error object with 200", "ItemMaster", R"({"error": "maintenance"})", "not a JSON array of rows"},
        {"a row without id", "ItemMaster", R"([{"id": 1, "name": "a"}, {"name": "b"}])", "\"id\" is missing"},
        {"an unknown type", "ItemMaster", R"([{"id": 1, "type": "Card"}])", "not Gem, Coin, Idol or Null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto built = Catalog().Build(c.master, c.text);
        EXPECT_FALSE(built);
        // Searches for a fragment only, so the rest of the message may change freely.
        EXPECT_NE(built.error.find(c.fragment), std::string::npos) << built.error;
        // Check must refuse the same texts as Build, here by returning any message at all.
        EXPECT_NE(Catalog().Check(c.master, c.text), "");
    }
}

}  // namespace
}  // namespace Client::Game
