/*
 * Tests the path from JSON text to a typed table, using a small card table made for the purpose.
 * MasterBase parses the text, fills one CardModel per array element through its Columns, and keeps
 * the rows both in file order and by key. MasterCatalog sits on top and picks the table kind by
 * name, while Heap holds finished tables under their names. A refusal at any of these levels comes
 * back as a false result, with an error text where the call offers one, and leaves earlier content
 * alone.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "framework/data/Heap.h"
#include "framework/data/MasterBase.h"
#include "framework/data/MasterCatalog.h"
#include "framework/data/RootMaster.h"

namespace Client::Framework {
namespace {

class CardModel : public ColumnModel<CardModel> {
public:
    std::string name;
    int rarity = 0;

    // Maps JSON member names to fields. The id is not listed, yet rows still get theirs, so it
    // comes from the base class. The set is a function-local static, built on first use and shared
    // by all rows.
    static const ColumnSet<CardModel>& Columns()
    {
        static const ColumnSet<CardModel> columns{{"name", &CardModel::name}, {"rarity", &CardModel::rarity}};
        return columns;
    }
};

class CardMaster : public MasterBase<CardModel> {
public:
    // Register<CardMaster>() is given no name, so the catalog has to find it through the type; the
    // same constant goes to the base constructor to keep both in step.
    static constexpr const char* MasterName = "CardMaster";
    CardMaster() : MasterBase(MasterName) {}
};

// The ids are deliberately out of order, so file order and sorted order give different results.
constexpr const char* ThreeCards = R"([
  {"id": 30, "name": "c", "rarity": 3},
  {"id": 10, "name": "a", "rarity": 1},
  {"id": 20, "name": "b", "rarity": 2}
])";

TEST(MasterBase, KeepsRowsInFileOrderAndFindsThemByKey)
{
    CardMaster master;
    std::string error;
    ASSERT_TRUE(master.BuildFromText(ThreeCards, error)) << error;
    ASSERT_EQ(master.Count(), 3u);
    std::vector<int> ids;
    for (const auto* row : master.allList()) ids.push_back(row->id);
    EXPECT_EQ(ids, (std::vector<int>{30, 10, 20}));
    EXPECT_EQ(master.GetAllRecord(), master.allList());
    ASSERT_NE(master.GetRecord("10"), nullptr);
    EXPECT_EQ(master.GetRecord("10")->name, "a");
    // An unknown key gives null, so callers must test the pointer before using the row.
    EXPECT_EQ(master.GetRecord("11"), nullptr);
    EXPECT_EQ(master.GetRecordBase("20"), master.GetRecord("20"));
}

TEST(MasterBase, AnEmptyArrayIsAnEmptyTable)
{
    CardMaster master;
    std::string error;
    // An empty array is a valid table with no rows, unlike an empty text, which is refused below.
    EXPECT_TRUE(master.BuildFromText(" [ ] ", error)) << error;
    EXPECT_EQ(master.Count(), 0u);
}

struct RefusalCase {
    const char* name;
    std::string text;
    std::vector<std::string> fragments;  // all must appear in the error text
};

class MasterRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(MasterRefusal, RefusesTheWholeFileAndKeepsTheTableAsItWas)
{
    const auto& c = GetParam();
    CardMaster master;
    std::string error;
    // The table is filled first, so the second build has something to damage: after the refusal
    // all three cards must still be there.
    ASSERT_TRUE(master.BuildFromText(ThreeCards, error)) << error;
    EXPECT_FALSE(master.BuildFromText(c.text, error));
    for (const auto& fragment : c.fragments) EXPECT_NE(error.find(fragment), std::string::npos) << "[" << fragment << "] in " << error;
    EXPECT_EQ(master.Count(), 3u);
    EXPECT_NE(master.GetRecord("30"), nullptr);
}

// Rows are counted from 0, so in DuplicateId the third row is index 2 and clashes with index 0. A
// row without an id keeps the default -1, which is why TwoRowsWithoutId fails on its second row
// and not its first. TruncatedFile has one complete row, but nothing of it is kept.
// DeeplyNestedGarbage is well-formed JSON of 100000 nested arrays: it has to pass the parser
// without exhausting the stack and be refused as a row that is not an object.
INSTANTIATE_TEST_SUITE_P(
    Cases, MasterRefusal,
    ::testing::Values(
        RefusalCase{"EmptyText", "  \n", {"CardMaster", "empty"}},
        RefusalCase{"MalformedJson", R"([{"id": 1,}])", {"CardMaster", "malformed JSON"}},
        RefusalCase{"TruncatedFile", R"([{"id": 1, "name": "a"}, {"id": 2)", {"CardMaster", "malformed JSON"}},
        RefusalCase{"InvalidUtf8", "[{\"id\": 1, \"name\": \"\xff\xfe\"}]", {"CardMaster", "malformed JSON"}},
        RefusalCase{"ObjectInsteadOfArray", R"({"id": 1})", {"CardMaster", "not a JSON array", "an object"}},
        RefusalCase{"NumberInsteadOfArray", "42", {"CardMaster", "not a JSON array"}},
        RefusalCase{"RowNotAnObject", R"([{"id": 1}, "two"])", {"CardMaster", "row index 1", "not a JSON object"}},
        RefusalCase{"NestedArrayRow", R"([[{"id": 1}]])", {"CardMaster", "row index 0", "an array"}},
        RefusalCase{"TextInIntColumn", R"([{"id": 1}, {"id": 2, "rarity": "high"}])",
                    {"CardMaster", "row index 1", "(id 2)", "\"rarity\"", "expects an integer"}},
        RefusalCase{"ArrayInTextColumn", R"([{"id": 4, "name": ["a"]}])", {"row index 0", "(id 4)", "\"name\"", "an array"}},
        RefusalCase{"TextId", R"([{"id": "1001"}])", {"row index 0", "(id \"1001\")", "\"id\""}},
        RefusalCase{"DuplicateId", R"([{"id": 1}, {"id": 2}, {"id": 1}])", {"CardMaster", "row index 2", "(id 1)", "id 1 is used by an earlier row"}},
        RefusalCase{"TwoRowsWithoutId", R"([{"name": "a"}, {"name": "b"}])", {"row index 1", "id -1 is used by an earlier row"}},
        RefusalCase{"DeeplyNestedGarbage", std::string(100000, '[') + std::string(100000, ']'), {"CardMaster", "row index 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Heap, KeepsTheFirstRegistrationOfAName)
{
    Heap heap;
    auto first = std::make_unique<CardMaster>();
    // The raw pointer is taken before the move, so the test can tell later which of the two tables
    // the heap kept.
    const auto* firstPtr = first.get();
    EXPECT_TRUE(heap.Set("CardMaster", std::move(first)));
    EXPECT_FALSE(heap.Set("CardMaster", std::make_unique<CardMaster>()));
    // A null table is refused and leaves no key behind, so HasKey is false for it below.
    EXPECT_FALSE(heap.Set("Empty", nullptr));
    EXPECT_TRUE(heap.HasKey("CardMaster"));
    EXPECT_FALSE(heap.HasKey("Empty"));
    EXPECT_EQ(heap.Get("CardMaster"), firstPtr);
    EXPECT_EQ(heap.Get("Missing"), nullptr);
    EXPECT_EQ(heap.Keys(), std::vector<std::string>{"CardMaster"});
    heap.AllClear();
    EXPECT_FALSE(heap.HasKey("CardMaster"));
    // Instance hands out one shared heap; the local one above keeps this test's tables out of it.
    EXPECT_EQ(&Heap::Instance(), &Heap::Instance());
}

TEST(MasterCatalog, BuildsARegisteredKindByName)
{
    MasterCatalog catalog;
    EXPECT_TRUE(catalog.Register<CardMaster>());
    // A kind can be registered once; the second attempt reports false.
    EXPECT_FALSE(catalog.Register<CardMaster>());
    auto result = catalog.Build("CardMaster", ThreeCards);
    ASSERT_TRUE(result) << result.error;
    EXPECT_EQ(result.table->GetMasterName(), "CardMaster");
    const auto* cards = MasterCast<CardMaster>(result.table.get());
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(cards->allList().front()->name, "c");
    // MasterCast checks the real kind of the table and gives null for a wrong one, so a mistaken
    // cast shows up as a null pointer.
    EXPECT_EQ(MasterCast<RootMaster>(result.table.get()), nullptr);
}

TEST(MasterCatalog, ReportsRefusalsWithoutThrowing)
{
    MasterCatalog catalog;
    catalog.Register<CardMaster>();
    auto unknown = catalog.Build("NoSuchMaster", "[]");
    EXPECT_FALSE(unknown);
    EXPECT_NE(unknown.error.find("NoSuchMaster"), std::string::npos);
    auto garbage = catalog.Build("CardMaster", "\x01\x02 not json");
    EXPECT_FALSE(garbage);
    EXPECT_NE(garbage.error.find("CardMaster"), std::string::npos);
    // BuildFromRows starts from parsed JSON and skips the text step. The row has a valid id, so
    // the refusal comes from 1.5 in an integer column.
    auto wrongRow = catalog.BuildFromRows("CardMaster", nlohmann::json::parse(R"([{"id": 1, "rarity": 1.5}])"));
    EXPECT_FALSE(wrongRow);
    EXPECT_NE(wrongRow.error.find("\"rarity\""), std::string::npos) << wrongRow.error;
    // A builder that throws must not bring down the caller: the catalog turns the exception into a
    // failed result that names the table.
    EXPECT_TRUE(catalog.Register("Thrower", [](const nlohmann::json&, std::string&) -> std::unique_ptr<MasterTable> {
        throw std::runtime_error("x");
    }));
    auto thrown = catalog.Build("Thrower", "[]");
    EXPECT_FALSE(thrown);
    EXPECT_NE(thrown.error.find("Thrower"), std::string::npos);
}

TEST(MasterCatalog, KnowsTheFrameworkKinds)
{
    MasterCatalog catalog;
    RegisterFrameworkMasterTables(catalog);
    // The vectors are compared in order, so a newly registered kind has to be added here at its
    // alphabetical place.
    EXPECT_EQ(catalog.Names(), (std::vector<std::string>{"AutoLocalizationMaster", "LocalizationMaster", "RootMaster", "TextMaster"}));
}

TEST(RootMaster, ListsTablesWithVersions)
{
    MasterCatalog catalog;
    RegisterFrameworkMasterTables(catalog);
    auto result = catalog.Build("RootMaster", R"([{"id": 1, "masterName": "ItemMaster", "version": 3},
                                                  {"id": 2, "masterName": "GachaMaster", "version": 1}])");
    ASSERT_TRUE(result) << result.error;
    const auto* root = MasterCast<RootMaster>(result.table.get());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->allList().size(), 2u);
    EXPECT_EQ(root->allList()[0]->masterName, "ItemMaster");
    EXPECT_EQ(root->allList()[0]->version, 3);
    // Get looks a row up by its masterName, whereas GetRecord goes by the id.
    ASSERT_NE(root->Get("GachaMaster"), nullptr);
    EXPECT_EQ(root->Get("GachaMaster")->id, 2);
    EXPECT_EQ(root->Get("ShopMaster"), nullptr);
}

}  // namespace
}  // namespace Client::Framework
