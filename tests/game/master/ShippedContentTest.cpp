// The packaged master files are the game's content; these checks hold them to what the screens rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "framework/data/MasterCatalog.h"
#include "framework/data/RootMaster.h"
#include "framework/data/TextMaster.h"
#include "game/model/master/BattleParamMaster.h"
#include "game/model/master/CharaMaster.h"
#include "game/model/master/DungeonEnemyGroupMaster.h"
#include "game/model/master/DungeonMapMaster.h"
#include "game/model/master/DungeonMaster.h"
#include "game/model/master/EnemyGroupMaster.h"
#include "game/model/master/EquipmentMaster.h"
#include "game/model/master/GachaLotMaster.h"
#include "game/model/master/GachaMaster.h"
#include "game/model/master/ItemMaster.h"
#include "game/model/master/LoginBonusMaster.h"
#include "game/model/master/AreaClearBonusMaster.h"
#include "game/model/master/MasterTables.h"
#include "game/model/master/ProductMaster.h"
#include "game/model/master/RemoteConfigMaster.h"
#include "game/model/master/ScriptCommandMaster.h"
#include "game/model/master/ScriptVarMaster.h"
#include "game/model/master/ShopMaster.h"

namespace Client::Game {
namespace {

namespace fs = std::filesystem;
using Framework::MasterTable;

// Built from the test directory compiled in as LUMIROSE_TEST_DIR, so the tests find the files
// whatever the working directory is. The translation test also climbs two parents from here to
// reach the resources folder, so the depth below it matters.
const fs::path MasterFolder = fs::path(LUMIROSE_TEST_DIR) / ".." / "resources" / "Texts" / "Master";

// Binary mode keeps the bytes exactly as shipped, with no newline translation. A file that cannot
// be opened comes back as an empty string, so the failure shows up later, in the table build or
// the JSON parse.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Loads the whole master folder once and shares the result between the tests through static
// members. The tests only read that state, so they can run in any order or alone.
class ShippedContent : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. Both registrations must come before the loop,
    // because Build looks up each file's table by name in the catalog.
    static void SetUpTestSuite()
    {
        catalog = std::make_unique<Framework::MasterCatalog>();
        Framework::RegisterFrameworkMasterTables(*catalog);
        RegisterMasterTables(*catalog);
        tables = std::make_unique<std::map<std::string, std::unique_ptr<MasterTable>>>();
        errors = std::make_unique<std::vector<std::string>>();
        for (const auto& entry : fs::directory_iterator(MasterFolder)) {
            if (entry.path().extension() != ".json") continue;
            const auto name = entry.path().stem().string();
            // A refused file is noted rather than asserted here, so one bad file does not hide
            // problems in the rest. The first test turns the collected errors into failures.
            auto result = catalog->Build(name, ReadFile(entry.path()));
            // The key is the file name without its extension. Get searches by Table::MasterName,
            // so a file named differently from its table is never found.
            if (result) (*tables)[name] = std::move(result.table);
            else errors->push_back(result.error);
        }
    }

    static void TearDownTestSuite()
    {
        // The tables are released before the catalog that built them.
        tables.reset();
        errors.reset();
        catalog.reset();
    }

    // Finds a table by its MasterName and casts it to the wanted type. A missing entry and a
    // failed cast both end in the throw, which GoogleTest reports as a failure of the calling
    // test, so callers can use the reference without a null check.
    template <class Table>
    static const Table& Get()
    {
        auto found = tables->find(Table::MasterName);
        const Table* table = found == tables->end() ? nullptr : Framework::MasterCast<Table>(found->second.get());
        if (!table) throw std::runtime_error(std::string(Table::MasterName) + " did not load");
        return *table;
    }

    // Held by pointer so that construction waits for SetUpTestSuite instead of happening during
    // static initialisation, and so that TearDownTestSuite can free everything at a known time.
    static inline std::unique_ptr<Framework::MasterCatalog> catalog;
    static inline std::unique_ptr<std::map<std::string, std::unique_ptr<MasterTable>>> tables;
    static inline std::unique_ptr<std::vector<std::string>> errors;
};

// Compares three sets of names: the rows of the root master, the files that loaded, and the tables
// the catalog knows. Adding a table therefore means registering it, shipping its file and listing
// it, or one of the loops below fails.
TEST_F(ShippedContent, EveryFileLoadsAndTheRootMasterListsExactlyTheShippedTables)
{
    for (const auto& error : *errors) ADD_FAILURE() << error;
    const auto& root = Get<Framework::RootMaster>();
    std::set<std::string> listed;
    for (const auto* row : root.allList()) {
        // insert reports false in second when the name is already in the set, which is how a
        // duplicate row is caught.
        EXPECT_TRUE(listed.insert(row->masterName).second) << row->masterName << " listed twice";
        EXPECT_TRUE(catalog->Has(row->masterName)) << row->masterName << " is no known table";
        EXPECT_TRUE(fs::exists(MasterFolder / (row->masterName + ".json"))) << row->masterName << " has no file";
        EXPECT_TRUE(tables->contains(row->masterName)) << row->masterName << " did not load";
        EXPECT_EQ(row->version, 1) << row->masterName;
    }
    // The opposite direction: a loaded file without a root row. The root master is left out
    // because it is the list itself and need not name itself.
    for (const auto& [name, table] : *tables) {
        if (name == Framework::RootMaster::MasterName) continue;
        EXPECT_TRUE(listed.contains(name)) << name << " is shipped but not listed";
    }
    // Catches a table registered in code that no root row mentions, which neither loop above would
    // notice.
    for (const auto& name : catalog->Names()) {
        if (name == Framework::RootMaster::MasterName) continue;
        EXPECT_TRUE(listed.contains(name)) << name << " has no content";
    }
}

// Holds the id scheme together: a card's id is its idol's base plus its rarity, and bases run
// 1000, 1010, 1020 and so on. The first loop collects the bases from the idol items, the second
// demands all six rarities under each.
TEST_F(ShippedContent, IdolsComeAsSixConsecutiveRaritiesWithGrowingParameters)
{
    const auto& items = Get<ItemMaster>();
    const auto& cards = Get<EquipmentMaster>();
    std::set<int> bases;
    for (const auto* item : items.allList()) {
        if (item->GetItemType() != ItemModel::ItemType::Idol) continue;
        const auto* card = cards.Get(item->id);
        ASSERT_NE(card, nullptr) << "idol " << item->id << " has no card parameters";
        EXPECT_EQ(card->GetSubItemType(), EquipmentModel::SubItemType::Idol) << item->id;
        // Id 1013 with rarity 3 gives base 1010. With a wrong rarity of 2 it would give 1011,
        // which the base check below rejects.
        bases.insert(item->id - card->rarity);
    }
    EXPECT_GE(bases.size(), 20u);
    for (int base : bases) {
        // Integer division turns the base back into a one-based idol number: 1020 gives 20 / 10 +
        // 1 = 3. Rebuilding the base from that number exposes one that is not a multiple of ten.
        const int idol = (base - 1000) / 10 + 1;
        EXPECT_EQ(base, 1000 + (idol - 1) * 10) << base;
        for (int rarity = 1; rarity <= 6; ++rarity) {
            const int id = base + rarity;
            const auto* item = items.Get(id);
            const auto* card = cards.Get(id);
            ASSERT_TRUE(item && card) << "card " << id << " is missing";
            EXPECT_EQ(item->GetItemType(), ItemModel::ItemType::Idol) << id;
            EXPECT_EQ(card->rarity, rarity) << id;
            char thumbnail[32];
            // Thumbnails are numbered without gaps, six to an idol, unlike the ids. Card 1013 is
            // idol 2 at rarity 3, so (2 - 1) * 6 + 3 = 9 and the name is idol_0009.
            std::snprintf(thumbnail, sizeof thumbnail, "idol_%04d", (idol - 1) * 6 + rarity);
            EXPECT_EQ(item->thumbnail, thumbnail) << id;
            EXPECT_FALSE(item->name.empty()) << id;
            EXPECT_FALSE(item->comment.empty()) << id;
            // Rarity 1 has no predecessor to compare with. For the others the card at id - 1 is
            // known to exist, since the previous round asserted it.
            if (rarity > 1) {
                EXPECT_GT(card->param1, cards.Get(id - 1)->param1) << id;
                EXPECT_GT(card->param2, cards.Get(id - 1)->param2) << id;
                // rfind with position 0 matches only at the start, so this asks whether the
                // variant's name begins with the rarity 1 name of the same idol.
                EXPECT_EQ(item->name.rfind(items.Get(base + 1)->name, 0), 0u) << "variant " << id << " is named after another idol";
            }
        }
    }
}

// Code can reach the coin item by the fixed id 2, while the gem and the Null item are checked by
// type: there must be exactly one of each.
TEST_F(ShippedContent, CurrenciesAndTheEmptySlotExist)
{
    const auto& items = Get<ItemMaster>();
    ASSERT_NE(items.Get(2), nullptr);
    EXPECT_EQ(items.Get(2)->GetItemType(), ItemModel::ItemType::Coin);
    EXPECT_TRUE(items.Get(2)->thumbnail.empty());
    int gems = 0, nulls = 0;
    for (const auto* item : items.allList()) {
        // The comparison yields 0 or 1, so adding it counts the matching items.
        gems += item->GetItemType() == ItemModel::ItemType::Gem;
        nulls += item->GetItemType() == ItemModel::ItemType::Null;
    }
    EXPECT_EQ(gems, 1);
    EXPECT_EQ(nulls, 1);
}

// Walks each gacha's pool at levels 1 to 10. The weights must be non-negative with a positive sum,
// and the share of cards of rarity 4 and up must rise strictly from one level to the next.
TEST_F(ShippedContent, GachaPoolsAreDrawableAtEveryLevelAndImproveWithIt)
{
    const auto& gachas = Get<GachaMaster>();
    const auto& lots = Get<GachaLotMaster>();
    const auto& cards = Get<EquipmentMaster>();
    // Fixed width with zero padding, largest unit first, makes plain string order the same as time
    // order. The openAt < closeAt check below depends on that.
    const std::regex dateTime(R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2})");
    ASSERT_GE(gachas.Count(), 3u);
    ASSERT_NE(gachas.Get(1001), nullptr) << "the debug odds read gacha 1001";
    std::set<int> gachaIds;
    for (const auto* gacha : gachas.allList()) {
        EXPECT_TRUE(gachaIds.insert(gacha->gachaId).second) << gacha->gachaId;
        EXPECT_EQ(gacha->bannerTextureName, "banner_" + std::to_string(gacha->gachaId));
        EXPECT_TRUE(std::regex_match(gacha->openAt, dateTime)) << gacha->openAt;
        EXPECT_TRUE(std::regex_match(gacha->closeAt, dateTime)) << gacha->closeAt;
        EXPECT_LT(gacha->openAt, gacha->closeAt) << gacha->gachaId;

        const auto pool = lots.GetList(gacha->gachaId);
        ASSERT_FALSE(pool.empty()) << "gacha " << gacha->gachaId << " has no cards";
        // Starts below any possible share, so level 1 passes even when its share is 0. It is reset
        // for each gacha, since pools are not compared with one another.
        double previousBrightShare = -1;
        for (int level = 1; level <= 10; ++level) {
            long long total = 0, bright = 0;
            for (const auto* lot : pool) {
                const auto* card = cards.Get(lot->itemId);
                ASSERT_NE(card, nullptr) << "gacha " << gacha->gachaId << " draws unknown card " << lot->itemId;
                EXPECT_GE(lot->Lot(level), 0) << lot->id;
                total += lot->Lot(level);
                // With weights 90 on rarity 3 and 10 on rarity 4 the share is 10 / 100 = 0.1, and
                // the next level must exceed 0.1; an equal share fails.
                if (card->rarity >= 4) bright += lot->Lot(level);
            }
            // Fatal because the division below needs a total above zero.
            ASSERT_GT(total, 0) << "gacha " << gacha->gachaId << " level " << level;
            const double share = static_cast<double>(bright) / static_cast<double>(total);
            EXPECT_GT(share, previousBrightShare) << "gacha " << gacha->gachaId << " level " << level;
            previousBrightShare = share;
        }
    }
}

// Follows the references between tables: product rows lead to items, while shop rows, login days
// and area bonuses lead to products. A product is the list of rows sharing one productId, so an
// empty list means the reference leads nowhere.
TEST_F(ShippedContent, ProductsShopAndBonusesPointAtRealThings)
{
    const auto& items = Get<ItemMaster>();
    const auto& products = Get<ProductMaster>();
    for (const auto* row : products.allList()) {
        EXPECT_NE(items.Get(row->itemId), nullptr) << "product " << row->productId << " holds unknown item " << row->itemId;
        EXPECT_GT(row->count, 0) << row->id;
        // A product may span several rows, and only the first has to carry the name.
        EXPECT_FALSE(products.GetList(row->productId).front()->name.empty()) << "product " << row->productId << " has no name";
    }
    ASSERT_FALSE(products.GetList(100).empty()) << "the promotion code grants product 100";

    // The match is exact, so a weekday in another case or a shortened one fails. Only the word all
    // is accepted in two spellings.
    const std::set<std::string> days{"", "all", "All", "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (const auto* row : Get<ShopMaster>().allList()) {
        EXPECT_FALSE(products.GetList(row->productId).empty()) << "shop " << row->id;
        const auto page = row->GetShopType();
        // Fatal because the next check dereferences the page, which is empty when the shop type is
        // not recognised.
        ASSERT_TRUE(page.has_value()) << "shop " << row->id;
        // The price has to stand in the column of the page's own currency: gem on the GemShop
        // page, coin on the others. A gem row priced only in coins fails.
        EXPECT_GT(*page == ShopModel::ShopType::GemShop ? row->gem : row->coin, 0) << "shop " << row->id << " would never be listed";
        EXPECT_GT(row->count, 0) << "shop " << row->id;
        EXPECT_TRUE(days.contains(row->dayOfWeek)) << "shop " << row->id << ": " << row->dayOfWeek;
    }
    for (const auto* row : Get<LoginBonusMaster>().allList())
        EXPECT_FALSE(products.GetList(row->productId).empty()) << "login day " << row->day;
    for (const auto* row : Get<AreaClearBonusMaster>().allList())
        EXPECT_FALSE(products.GetList(row->productId).empty()) << "area " << row->areaId;
}

TEST_F(ShippedContent, RemoteSettingsHaveTypedDefaults)
{
    const auto& remote = Get<RemoteConfigMaster>();
    const auto* review = remote.Get("show_review_dialog");
    const auto* interval = remote.Get("interstitial_interval");
    ASSERT_TRUE(review && interval);
    // The flag is stored as text with the value true, whereas the interval is an Int. Changing
    // either type in the file fails here.
    EXPECT_EQ(review->GetValueType(), RemoteConfigModel::ValueType::String);
    EXPECT_EQ(review->value, "true");
    EXPECT_EQ(interval->GetValueType(), RemoteConfigModel::ValueType::Int);
    // stoi throws when the text does not start with a number, and that also fails the test.
    EXPECT_GE(std::stoi(interval->value), 0);
    for (const auto* row : remote.allList()) EXPECT_TRUE(row->GetValueType().has_value()) << row->key;
}

TEST_F(ShippedContent, TranslationsAreKeyedByTheirSourceText)
{
    const auto& automatic = Get<Framework::AutoLocalizationMaster>();
    ASSERT_GT(automatic.Count(), 0u);
    std::set<std::string> keys;
    for (const auto* row : automatic.allList()) {
        // The lookup hashes the Chinese text and searches by that key. Editing the source text
        // without recomputing md5key would leave the row unreachable, which this comparison
        // catches.
        EXPECT_EQ(row->md5key, Framework::AutoLocalizationMaster::CreateMD5(row->ChineseSimplified))
            << row->ChineseSimplified;
        // Equal source texts hash to equal keys, so a repeated key means the same text was entered
        // twice.
        EXPECT_TRUE(keys.insert(row->md5key).second) << "twice: " << row->ChineseSimplified;
        EXPECT_FALSE(row->English.empty()) << row->ChineseSimplified;
        EXPECT_FALSE(row->Japanese.empty()) << row->ChineseSimplified;
    }
    EXPECT_EQ(automatic.Convert("关闭", "English"), "Close");
    EXPECT_EQ(automatic.Convert("关闭", "Japanese"), "閉じる");
    for (const auto* row : Get<Framework::LocalizationMaster>().allList())
        EXPECT_FALSE(row->key.empty() || row->jp.empty() || row->en.empty() || row->cn.empty()) << row->id;
}

// Every text a player can meet in the screens' files and the tables has an English and a Japanese
// translation: its own row, or the row of the format it is filled from. The English one holds no
// Chinese or Japanese character, the Japanese one some kana.
TEST_F(ShippedContent, EveryPlayerFacingTextIsTranslated)
{
    // Works in two steps: collect the Chinese texts from scenes, prefabs and table columns, then
    // look each one up in both languages.
    const auto& automatic = Get<Framework::AutoLocalizationMaster>();
    // Lead bytes of U+3000 to U+9FFF: CJK punctuation, kana and the ideographs.
    auto hasCjk = [](const std::string& text) {
        // Checking single bytes is enough in UTF-8: continuation bytes stop at 0xBF, so a value
        // from 0xE3 to 0xE9 can only start a character. The cast is needed because char may be
        // signed, which would make those bytes negative.
        return std::any_of(text.begin(), text.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte >= 0xE3 && byte <= 0xE9;
        });
    };
    std::set<std::string> sources;
    // Numbers, Latin text and empty strings drop out here, and the set removes repeats, so each
    // source is looked up once per language.
    auto collect = [&](const std::string& text) {
        if (hasCjk(text)) sources.insert(text);
    };
    // The texts laid out in scenes and templates (the developer's lab scenes aside).
    const fs::path resources = MasterFolder.parent_path().parent_path();
    for (const char* folder : {"Scenes", "Prefabs"})
        for (const auto& entry : fs::recursive_directory_iterator(resources / folder)) {
            if (entry.path().extension() != ".json" || entry.path().stem() == "LabScene" ||
                entry.path().stem() == "LabButton")
                continue;
            // A std::function, because the walk calls itself and a plain auto lambda cannot refer
            // to its own name.
            std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& node) {
                if (node.is_object()) {
                    // Accepts both a plain text key and a dotted path that ends in .text. Values
                    // of other kinds are walked further, and strings under other keys are ignored
                    // there.
                    for (const auto& [key, value] : node.items())
                        if (value.is_string() && (key == "text" || key.ends_with(".text"))) collect(value.get<std::string>());
                        else walk(value);
                } else if (node.is_array()) {
                    for (const auto& value : node) walk(value);
                }
            };
            walk(nlohmann::json::parse(ReadFile(entry.path())));
        }
    // The tables' player-facing columns.
    const std::pair<const char*, std::vector<const char*>> columns[] = {
        {"ItemMaster", {"name", "comment"}},   {"ProductMaster", {"name", "comment"}},
        {"GachaMaster", {"name"}},             {"ScriptCommandMaster", {"text"}},
        {"ScriptVarMaster", {"value"}},        {"TalkMaster", {"talk"}},
        {"CharaMaster", {"name"}},             {"DungeonMaster", {"name", "comment"}},
        {"RecommendMaster", {"text"}},
    };
    // Reads the raw JSON again instead of the typed tables, so that columns can be picked by name.
    // A row may leave out a column; it is then skipped.
    for (const auto& [table, names] : columns)
        for (const auto& row : nlohmann::json::parse(ReadFile(MasterFolder / (std::string(table) + ".json"))))
            for (const char* name : names)
                if (row.contains(name) && row[name].is_string()) collect(row[name].get<std::string>());
    // Keeps the test from passing on nothing: if a renamed key made the collection come back
    // nearly empty, the loops below would have little to check.
    ASSERT_GT(sources.size(), 300u);

    for (const std::string language : {"English", "Japanese"}) {
        // Tries the text's own row first and then the format rows. The parts filled into a format
        // go through the same lookup, so a translated name inside a translated sentence is handled
        // by recursion.
        std::function<std::optional<std::string>(const std::string&)> find = [&](const std::string& text) {
            // An empty cell counts as no translation and falls through to the format lookup.
            if (const auto* row = automatic.Get(Framework::AutoLocalizationMaster::CreateMD5(text)))
                if (const auto& cell = row->Get(language); !cell.empty()) return std::optional<std::string>(cell);
            // A part without a translation is passed on unchanged. In the English round its
            // Chinese characters then remain in the result and fail the check below.
            return automatic.ConvertFilled(text, language, [&](const std::string& part) { return find(part).value_or(part); });
        };
        for (const auto& source : sources) {
            const auto shown = find(source);
            EXPECT_TRUE(shown.has_value()) << "no " << language << " text for " << source;
            if (shown && language == "English") EXPECT_FALSE(hasCjk(*shown)) << source << " → " << *shown;
        }
    }
}

// Checks the chain a dungeon depends on: dungeon and floor lead to an enemy group, the group to
// its members, and each member to a character of type Enemy. Battle parameters are checked first,
// for every character.
TEST_F(ShippedContent, DungeonsHaveEnemiesTilesAndBattleParametersForEveryFloor)
{
    const auto& charas = Get<CharaMaster>();
    const auto& battle = Get<BattleParamMaster>();
    const auto& groups = Get<EnemyGroupMaster>();
    std::size_t enemyPool = 0;
    for (const auto* chara : charas.allList()) {
        ASSERT_TRUE(chara->GetCharaType().has_value()) << chara->id;
        // Adds 1 for each enemy. The total is compared with every dungeon's floor count below: ten
        // floors need a pool of at least fifteen.
        enemyPool += chara->GetCharaType() == CharaModel::CharaType::Enemy;
        const auto* param = battle.Get(chara->id);
        ASSERT_NE(param, nullptr) << "chara " << chara->id << " has no battle parameters";
        // These three are strings, so they are held to digits only; a sign, a space or a decimal
        // point fails.
        for (const auto* number : {&param->cost, &param->hp, &param->attack})
            EXPECT_TRUE(!number->empty() && number->find_first_not_of("0123456789") == std::string::npos) << chara->id;
    }
    for (const auto* dungeon : Get<DungeonMaster>().allList()) {
        // Floor f of a dungeon draws its enemies from the pool's entries f onwards, five or six of them.
        EXPECT_GE(enemyPool, static_cast<std::size_t>(dungeon->floorCount) + 5) << dungeon->name;
        EXPECT_LE(dungeon->minSize, dungeon->maxSize) << dungeon->name;
        // Floors count from 1 and include floorCount itself, so a dungeon of three floors needs
        // groups for 1, 2 and 3.
        for (int floor = 1; floor <= dungeon->floorCount; ++floor) {
            const auto* group = Get<DungeonEnemyGroupMaster>().Get(dungeon->id, floor);
            ASSERT_NE(group, nullptr) << dungeon->name << " floor " << floor;
            const auto members = groups.GetList(group->enemyGroupId);
            ASSERT_FALSE(members.empty()) << "enemy group " << group->enemyGroupId;
            for (const auto* member : members) {
                const auto* enemy = charas.Get(member->enemyId);
                ASSERT_NE(enemy, nullptr) << member->enemyId;
                EXPECT_EQ(enemy->GetCharaType(), CharaModel::CharaType::Enemy) << member->enemyId;
                EXPECT_GT(member->Lot(), 0) << member->id;
            }
        }
        // A single tile may weigh 0 as long as its type's weights add up to more than 0. Ground
        // and wall are summed apart, because tiles of one cannot make up for the other.
        for (auto type : {DungeonMapModel::TileType::Ground, DungeonMapModel::TileType::Wall}) {
            int weight = 0;
            for (const auto* tile : Get<DungeonMapMaster>().GetList(dungeon->id, type)) weight += tile->lot;
            EXPECT_GT(weight, 0) << dungeon->name;
        }
    }
}

TEST_F(ShippedContent, ScriptsHaveNamedLabelsAndTypedVariables)
{
    int labels = 0;
    for (const auto* row : Get<ScriptCommandMaster>().allList()) {
        // For a Label row arg1 is the label's name; other commands are not checked here.
        if (row->command != "Label") continue;
        ++labels;
        EXPECT_FALSE(row->arg1.empty()) << row->id;
    }
    // Without this the test would also pass on a table with no Label rows.
    EXPECT_GT(labels, 0);
    // The spelling must match exactly, so int in lower case fails.
    const std::set<std::string> types{"Int", "Float", "String"};
    for (const auto* row : Get<ScriptVarMaster>().allList()) EXPECT_TRUE(types.contains(row->type)) << row->key;
}

}  // namespace
}  // namespace Client::Game
