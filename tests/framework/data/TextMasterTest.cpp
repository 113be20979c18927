/*
 * Builds small translation tables from JSON rows and checks how texts are looked up in them.
 * AutoLocalizationMaster finds a row by the MD5 of the source text and, for texts with filled-in
 * arguments, by matching a format row. LocalizationMaster finds rows by a written key, and
 * TextMaster by id. Build has to succeed before any lookup, so each test asserts it first and
 * prints the error. Much of the file pins down what a lookup answers when a language, a cell or a
 * row is absent.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "framework/data/TextMaster.h"

namespace Client::Framework {
namespace {

TEST(AutoLocalization, KeyIsTheLowerCaseMd5OfTheUtf8Text)
{
    // Fixed digests catch a change of algorithm or letter case, which would cut every stored
    // md5key off from its text. The last line checks only the length: 16 bytes make 32 hex digits.
    EXPECT_EQ(AutoLocalizationMaster::CreateMD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(AutoLocalizationMaster::CreateMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(AutoLocalizationMaster::CreateMD5("ガチャ").size(), 32u);
}

class AutoLocalizationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        nlohmann::json rows = nlohmann::json::array();
        // The rows differ in their gaps: the first has an empty Korean cell, the second an empty
        // English one and no Chinese or Korean cell at all.
        rows.push_back({{"id", 1}, {"md5key", AutoLocalizationMaster::CreateMD5("閉じる")}, {"Japanese", "閉じる"},
                        {"English", "Close"}, {"ChineseSimplified", "关闭"}, {"Korean", ""}});
        rows.push_back({{"id", 2}, {"md5key", AutoLocalizationMaster::CreateMD5("はい")}, {"Japanese", "はい"}, {"English", ""}});
        std::string error;
        ASSERT_TRUE(master.Build(rows, error)) << error;
    }

    AutoLocalizationMaster master;
};

TEST_F(AutoLocalizationFixture, ConvertsByLanguageAndFallsBackToTheSource)
{
    struct Case {
        const char* jp;
        const char* language;
        const char* expected;
    };
    // Two fallbacks apply in turn. A language without a column uses English, while an empty cell
    // gives the source text. So Korean yields 閉じる, not Close, and Vietnamese for はい goes to
    // English, finds it empty and ends at はい.
    const Case cases[] = {
        {"閉じる", "ChineseSimplified", "关闭"},
        {"閉じる", "English", "Close"},
        {"閉じる", "Japanese", "閉じる"},
        {"閉じる", "Chinese", "Close"},     // no column of that name: English
        {"閉じる", "Vietnamese", "Close"},  // a language without a column: English
        {"閉じる", "md5key", "Close"},      // column names that are not languages do not leak
        {"閉じる", "Korean", "閉じる"},     // empty cell: the Japanese stays
        {"はい", "Vietnamese", "はい"},     // English empty too
        {"いいえ", "English", "いいえ"},    // no row
    };
    for (const auto& c : cases) EXPECT_EQ(master.Convert(c.jp, c.language), c.expected) << c.jp << " / " << c.language;
}

TEST_F(AutoLocalizationFixture, GetsRowsAndCellsByKey)
{
    const auto key = AutoLocalizationMaster::CreateMD5("閉じる");
    ASSERT_NE(master.Get(key), nullptr);
    // Asking twice gives the same pointer, so a lookup hands out one row object and not a new one
    // per call.
    EXPECT_EQ(master.Get(key), master.Get(key));
    EXPECT_EQ(master.Get(key, "English"), "Close");
    // With a language, an unknown key gives an empty string; without one, it gives a null pointer.
    EXPECT_EQ(master.Get("0123", "English"), "");
    EXPECT_EQ(master.Get("0123"), nullptr);
}

TEST(AutoLocalization, NativeLanguageNames)
{
    EXPECT_EQ(AutoLocalizationModel::LanguageName("Chinese"), "简体中文");
    EXPECT_EQ(AutoLocalizationModel::LanguageName("ChineseTraditional"), "繁體中文");
    EXPECT_EQ(AutoLocalizationModel::LanguageName("Korean"), "한국어");
    EXPECT_EQ(AutoLocalizationModel::LanguageName("Spanish"), "español");
    EXPECT_EQ(AutoLocalizationModel::LanguageName("Vietnamese"), "English");
}

TEST(Localization, PicksTheColumnOfTheLanguage)
{
    // Both rows use the same key and Build still succeeds. Lookups answer from the first, as the
    // id check at the end shows.
    LocalizationMaster master;
    std::string error;
    ASSERT_TRUE(master.Build(nlohmann::json::parse(R"([
        {"id": 1, "key": "tab.gacha", "jp": "ガチャ", "en": "Gacha", "kr": "가챠", "cn": "抽卡", "tw": "抽卡了"},
        {"id": 2, "key": "tab.gacha", "jp": "second", "en": "second"}])"), error)) << error;
    // Here Chinese reads the cn column, unlike in AutoLocalizationMaster, where that name falls
    // back to English. An unknown or empty language reads en.
    const std::pair<const char*, const char*> cases[] = {
        {"Chinese", "抽卡"}, {"ChineseSimplified", "抽卡"}, {"ChineseTraditional", "抽卡了"}, {"Japanese", "ガチャ"},
        {"Korean", "가챠"},  {"French", "Gacha"},          {"", "Gacha"},
    };
    for (const auto& [language, expected] : cases) EXPECT_EQ(master.Get("tab.gacha", language), expected) << language;
    EXPECT_EQ(master.Get("tab.none", "English"), "");
    ASSERT_NE(master.Get("tab.gacha"), nullptr);
    EXPECT_EQ(master.Get("tab.gacha")->id, 1);
}

TEST(TextMaster, HoldsJapaneseAndEnglish)
{
    TextMaster master;
    std::string error;
    ASSERT_TRUE(master.BuildFromText(R"([{"id": 1, "jp": "ようこそ", "en": "Welcome"}])", error)) << error;
    // The id is a number in the JSON but is looked up as text.
    ASSERT_NE(master.GetRecord("1"), nullptr);
    EXPECT_EQ(master.GetRecord("1")->jp, "ようこそ");
    EXPECT_EQ(master.GetRecord("1")->en, "Welcome");
}


// Texts the game fills in from a format are found through the format's row, and their arguments are
// translated on their own.
TEST(AutoLocalization, TranslatesTextsFilledInFromFormats)
{
    AutoLocalizationMaster master;
    std::string error;
    nlohmann::json rows = nlohmann::json::array();
    auto add = [&](const char* source, const char* english) {
        // The id is computed before the row is added, so numbering starts at 1.
        rows.push_back({{"id", static_cast<int>(rows.size()) + 1}, {"md5key", AutoLocalizationMaster::CreateMD5(source)},
                        {"ChineseSimplified", source}, {"English", english}});
    };
    add("卡牌等级上升到{0}了！", "The card level rose to {0}!");
    add("{0}张", "{0} cards");
    add("{0}  Lv{1}  {2}张", "{0}  Lv{1}  {2} cards");
    add("「{0}」x{1}进行金币{2}个购买？", "Buy “{0}” x{1} for {2} coins?");
    add("$playerName$，以后也请多多指教！", "$playerName$, I look forward to working with you!");
    add("{1}比{0}", "{0} beats {1}");
    add("金币袋", "Coin Pouch");
    add("{0}{1}没有", "");
    ASSERT_TRUE(master.Build(rows, error)) << error;
    // Applied to each captured argument. 金币袋 has a row of its own and becomes Coin Pouch, while 2
    // and 300 have none and come back as they are.
    auto arguments = [&](const std::string& part) { return master.Convert(part, "English"); };

    struct Case {
        const char* text;
        std::optional<std::string> expected;
    };
    // No match gives nullopt instead of the source text, so a caller can tell it from a
    // translation. In 甲比乙 the format {1}比{0} captures 甲 as {1} and 乙 as {0}, and the English puts
    // {0} first.
    const Case cases[] = {
        {"卡牌等级上升到12了！", "The card level rose to 12!"},
        {"35张", "35 cards"},
        {"星光卡池  Lv3  10张", "星光卡池  Lv3  10 cards"},  // the most specific format wins
        {"「金币袋」x2进行金币300个购买？", "Buy “Coin Pouch” x2 for 300 coins?"},  // arguments translated
        {"由香，以后也请多多指教！", "由香, I look forward to working with you!"},
        {"甲比乙", "乙 beats 甲"},  // slots in another order
        {"卡牌等级上升到了！", std::nullopt},  // an argument cannot be empty
        {"张", std::nullopt},
        {"别的文字", std::nullopt},
        {"甲乙没有", std::nullopt},  // an empty cell, and arguments with nothing between them, do not match
        {"星野 樱\n35张", std::nullopt},  // an argument stays within a line
    };
    for (const auto& c : cases) EXPECT_EQ(master.ConvertFilled(c.text, "English", arguments), c.expected) << c.text;
}

}  // namespace
}  // namespace Client::Framework
