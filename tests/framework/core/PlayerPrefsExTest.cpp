/*
 * Checks the layer that keeps a digest beside each saved preference. A write through PlayerPrefsEx
 * leaves three entries in the store: the value under its key, an MD5 check under
 * "_encryption_check" and the index of the integrity key under "_used_key". The tests inspect or
 * damage these entries directly through `store`, then read back through the layer, which answers
 * the default when value and check disagree. Lists and dictionaries are stored as JSON in a text
 * envelope, objects as plain JSON, longs as decimal text. The last fixture uses a running engine
 * to see when writes are committed.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Settings.h"
#include "framework/HeadlessGame.h"
#include "framework/core/Md5.h"
#include "framework/core/TextEnvelope.h"
#include "framework/core/PrefsTestStore.h"

using Client::Framework::EncryptedPlayerPrefs;
using Client::Framework::Md5;
using Client::Framework::PlayerPrefsEx;
using Client::Framework::TextEnvelope;

namespace {
// MD5 of "Coins_int_abcdefghij0123456789_k<i>_1200" for each integrity key, from `openssl md5`.
constexpr std::array<const char*, 5> kCoins1200Checks = {
    "277e13a3a8e1332ca51ac5bd40592fb8", "9d304df2fedfd5361fd38c0e61e6153d", "c806f573df4297be54f4efae2098fb3e",
    "f0e21cb4756e3db1528c2e33f947dd0d", "a12b70395e76b6be8e6a3ac72c770a8f"};

// Equality is the defaulted memberwise one, so `rate` is compared exactly and a round trip may not
// lose a single bit of it.
struct GiftRecord {
    int id = 0;
    std::string name;
    float rate = 0;
    bool operator==(const GiftRecord&) const = default;
};
// Has to stand in the same namespace as GiftRecord, because the JSON library finds the generated
// conversions by argument-dependent lookup. The field names become the JSON member names, so
// renaming a field changes the saved form.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(GiftRecord, id, name, rate)
}  // namespace

class PlayerPrefsExTest : public PrefsTestStore {};

TEST_F(PlayerPrefsExTest, CheckValueIsMd5OfTheJoinedText) {
    struct Case {
        const char* key;
        const char* type;
        const char* value;
        int index;
        const char* md5;  // `printf %s TEXT | openssl md5`
    };
    // Between them the rows use all five key indices. The value column holds the text that gets
    // hashed, so the large float is already in its exponent form, and the empty string still has a
    // full digest.
    const Case cases[] = {
        {"Coins", "int", "1200", 0, kCoins1200Checks[0]},
        {"Debt", "int", "-42", 1, "a34a5e14543d21572d016d820d452f01"},
        {"Volume", "float", "1", 3, "7ead024464cebcbdd3c2ce31596ba75d"},
        {"Big", "float", "1.234568E+08", 2, "1e12e21b269596e1a4cf24381cc474d0"},
        {"UserId", "string", "ユーザー", 4, "04d31c1422803a1c0dd1191422a86e53"},
        {"Empty", "string", "", 0, "36cb5aacc4e18eb2bc228dce3bb1acda"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncryptedPlayerPrefs::CheckValue(c.key, c.type, c.value, c.index), c.md5) << c.key;
    // Only indices 0 to 4 name a key. One step past either end gives an empty string instead of a
    // digest.
    EXPECT_EQ(EncryptedPlayerPrefs::CheckValue("Coins", "int", "1200", 5), "");
    EXPECT_EQ(EncryptedPlayerPrefs::CheckValue("Coins", "int", "1200", -1), "");
}

TEST_F(PlayerPrefsExTest, WriteLaysOutValueCheckAndKeyIndex) {
    std::set<int> indicesSeen;
    for (int round = 0; round < 40; ++round) {
        // The third argument false writes without asking for a save. The entries can be read from
        // the store at once all the same.
        PlayerPrefsEx::SetInt("Coins", 1200, false);
        ASSERT_EQ(store->GetInt("Coins", -1), 1200);
        int index = store->GetInt("Coins_used_key", -1);
        // These two are ASSERTs because the index goes on to subscript the five-element digest
        // table, where a value such as the -1 default would read out of bounds.
        ASSERT_GE(index, 0);
        ASSERT_LE(index, 4);
        EXPECT_EQ(store->GetString("Coins_encryption_check"), kCoins1200Checks[static_cast<size_t>(index)]);
        // If the five keys are drawn evenly, the chance that forty writes all pick the same one is
        // 1 in 5 to the power 39, so the test will not fail by bad luck.
        indicesSeen.insert(index);
    }
    // The index is drawn per write: forty writes that all used one key would mean it is not.
    EXPECT_GT(indicesSeen.size(), 1u);

    PlayerPrefsEx::SetFloat("Volume", 0.0015f, false);
    PlayerPrefsEx::SetString("UserId", "ユーザー", false);
    std::map<std::string, engine::PrefType> types;
    for (const auto& e : store->Entries()) types[e.key] = e.type;
    EXPECT_EQ(types["Volume"], engine::PrefType::Float);
    EXPECT_EQ(types["UserId"], engine::PrefType::String);
    EXPECT_EQ(types["UserId_encryption_check"], engine::PrefType::String);
    EXPECT_EQ(types["UserId_used_key"], engine::PrefType::Int);
    EXPECT_EQ(store->GetString("UserId"), "ユーザー");
    // The digest is taken over the floored thousandths, not over the float as stored: 0.0015 *
    // 1000 = 1.5, which floors to "1". The index has to be read back from the store, since it
    // differs from write to write.
    EXPECT_EQ(store->GetString("Volume_encryption_check"),
              EncryptedPlayerPrefs::CheckValue("Volume", "float", "1", store->GetInt("Volume_used_key")));
}

TEST_F(PlayerPrefsExTest, FloatCheckTextIsFlooredThousandthsInGeneralForm) {
    struct Case {
        float value;
        const char* text;
    };
    // The value is multiplied by 1000, floored and printed with at most seven significant digits.
    // 1234.567 gives the seven digits "1234567", while 12345.678 gives eight and turns into
    // "1.234568E+07". Flooring goes downwards, not towards zero, so -0.0001 becomes -0.1 and then
    // "-1". Negative zero loses its sign and gives "0".
    const Case cases[] = {
        {0.5f, "500"},          {1.2345f, "1234"},       {-0.001f, "-1"},
        {123456.789f, "1.234568E+08"}, {0.0015f, "1"},   {0.0f, "0"},
        {-0.0f, "0"},           {-0.0001f, "-1"},        {1234.567f, "1234567"},
        {12345.678f, "1.234568E+07"},  {0.9999f, "999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncryptedPlayerPrefs::FloatCheckText(c.value), c.text) << c.value;
        PlayerPrefsEx::SetFloat("F", c.value, false);
        // The thousandths serve only the check; the stored float keeps its full precision and
        // comes back equal. The default 77 is none of the case values, so a failed check cannot
        // pass for a good read.
        EXPECT_EQ(PlayerPrefsEx::GetFloat("F", 77.0f), c.value) << c.value;
    }
}

TEST_F(PlayerPrefsExTest, ReadsFollowWritesAndDefaults) {
    EXPECT_EQ(PlayerPrefsEx::GetInt("StartUp", 7), 7);
    PlayerPrefsEx::SetInt("StartUp", 3);
    EXPECT_EQ(PlayerPrefsEx::GetInt("StartUp", 7), 3);
    store->SetInt("StartUp", 4);  // edited behind the game's back
    // The check entry still belongs to the value 3, so the 4 does not verify and the caller's
    // default 7 comes back, neither the new nor the old value.
    EXPECT_EQ(PlayerPrefsEx::GetInt("StartUp", 7), 7);

    EXPECT_EQ(PlayerPrefsEx::GetFloat("Absent"), 0.0f);
    EXPECT_EQ(PlayerPrefsEx::GetString("Absent"), "");
    EXPECT_EQ(PlayerPrefsEx::GetLong("Absent"), 0);

    PlayerPrefsEx::SetInt("Debt", -42);
    EXPECT_EQ(PlayerPrefsEx::GetInt("Debt"), -42);
    PlayerPrefsEx::SetString("Empty", "");
    // An empty string that was saved is a value in its own right: the default "d" is not used for
    // it.
    EXPECT_EQ(PlayerPrefsEx::GetString("Empty", "d"), "");
    // Longs are kept as decimal text, so both ends of the 64-bit range come back exactly.
    // 1700000000123 would not fit in 32 bits.
    for (int64_t v : {int64_t{0}, int64_t{1700000000123}, INT64_MIN, INT64_MAX}) {
        PlayerPrefsEx::SetLong("LifeCountTimer", v);
        EXPECT_EQ(PlayerPrefsEx::GetLong("LifeCountTimer"), v);
        EXPECT_EQ(store->GetString("LifeCountTimer"), std::to_string(v));
    }
}

TEST_F(PlayerPrefsExTest, TamperedOrForeignEntriesReadAsDefault) {
    struct Case {
        const char* what;
        std::function<void(engine::PrefStore&)> tamper;
    };
    // Each entry damages one good "Coins" record in its own way. Moving the index by (i + 1) % 5
    // keeps it within 0 to 4, so that case fails on the digest and not on the range. The two cases
    // that store 1200 as text or as a float show that the stored type matters as well as the
    // amount.
    const Case cases[] = {
        {"value changed", [](engine::PrefStore& s) { s.SetInt("Coins", 999999); }},
        {"check changed",
         [](engine::PrefStore& s) {
             auto check = s.GetString("Coins_encryption_check");
             // Picks a digit sure to differ from the present one: '0' becomes '1', anything else
             // becomes '0'. The check keeps its length and still looks like a digest.
             check[0] = check[0] == '0' ? '1' : '0';
             s.SetString("Coins_encryption_check", check);
         }},
        {"check missing", [](engine::PrefStore& s) { s.DeleteKey("Coins_encryption_check"); }},
        {"check of another type", [](engine::PrefStore& s) { s.SetInt("Coins_encryption_check", 1); }},
        {"key index 7", [](engine::PrefStore& s) { s.SetInt("Coins_used_key", 7); }},
        {"key index -1", [](engine::PrefStore& s) { s.SetInt("Coins_used_key", -1); }},
        {"key index moved",
         [](engine::PrefStore& s) { s.SetInt("Coins_used_key", (s.GetInt("Coins_used_key") + 1) % 5); }},
        {"value stored as text", [](engine::PrefStore& s) { s.SetString("Coins", "1200"); }},
        {"value stored as float", [](engine::PrefStore& s) { s.SetFloat("Coins", 1200.0f); }},
        {"check copied from another key",
         [](engine::PrefStore& s) {
             // "Gems" holds the same 1200, and its check and index belong together. The pair still
             // fails under "Coins" because the key name is part of the hashed text.
             s.SetString("Coins_encryption_check", s.GetString("Gems_encryption_check"));
             s.SetInt("Coins_used_key", s.GetInt("Gems_used_key"));
         }},
    };
    for (const auto& c : cases) {
        // Writing both values again undoes the damage of the previous round, and the ASSERT below
        // proves that the record was good before this round's change.
        PlayerPrefsEx::SetInt("Coins", 1200, false);
        PlayerPrefsEx::SetInt("Gems", 1200, false);
        ASSERT_EQ(PlayerPrefsEx::GetInt("Coins", -1), 1200);
        c.tamper(*store);
        EXPECT_EQ(PlayerPrefsEx::GetInt("Coins", -1), -1) << c.what;
        EXPECT_TRUE(PlayerPrefsEx::HasKey("Coins")) << c.what;  // present, just not believed
    }

    // A store written by another program: values without any check.
    store->SetInt("Foreign", 5);
    store->SetString("ForeignText", "hello");
    store->SetFloat("ForeignFloat", 1.5f);
    // The defaults differ from the stored values, so these reads show that an entry without a
    // check is refused rather than passed through.
    EXPECT_EQ(PlayerPrefsEx::GetInt("Foreign", 1), 1);
    EXPECT_EQ(PlayerPrefsEx::GetString("ForeignText", "d"), "d");
    EXPECT_EQ(PlayerPrefsEx::GetFloat("ForeignFloat", 2.0f), 2.0f);

    // A value of one kind read as another never verifies, whatever its text.
    PlayerPrefsEx::SetString("Swapped", "3");
    EXPECT_EQ(PlayerPrefsEx::GetInt("Swapped", -1), -1);
    // Zero is the telling value here: its check text is "0" both as an int and as a float (0 *
    // 1000 = 0), so the digits alone could not tell the two kinds apart.
    PlayerPrefsEx::SetInt("SwappedBack", 0);
    EXPECT_EQ(PlayerPrefsEx::GetString("SwappedBack", "d"), "d");
    EXPECT_EQ(PlayerPrefsEx::GetFloat("SwappedBack", 2.0f), 2.0f);

    // The next write replaces all three entries and is believed again.
    PlayerPrefsEx::SetInt("Coins", 5);
    EXPECT_EQ(PlayerPrefsEx::GetInt("Coins", -1), 5);
}

TEST_F(PlayerPrefsExTest, AValueFailingItsCheckIsLoggedOnceByItsKeyAlone) {
    // No other test here uses this key, so no earlier failure can affect the count of one line
    // expected below.
    PlayerPrefsEx::SetDict<int, int>("CardLevelsLogged", {{1001, 40}});
    const std::string check = store->GetString("CardLevelsLogged_encryption_check");
    store->SetString("CardLevelsLogged_encryption_check", check == "0" ? "1" : "0");
    for (int read = 0; read < 3; ++read) EXPECT_TRUE((PlayerPrefsEx::GetDict<int, int>("CardLevelsLogged").empty()));
    int lines = 0;
    for (const auto& line : log) {
        if (line.find("\"CardLevelsLogged\" fails its check") == std::string::npos) continue;
        ++lines;
        EXPECT_EQ(line.find("_encryption_check"), std::string::npos) << line;
        EXPECT_EQ(line.find("_used_key"), std::string::npos) << line;
        // Searches for the genuine digest, which the damaged entry no longer holds. An empty
        // string is found in any line, so this would also fail if SetDict had left no check
        // behind.
        EXPECT_EQ(line.find(check), std::string::npos) << line;
    }
    EXPECT_EQ(lines, 1) << "one line per damaged value, not one per read";
    EXPECT_EQ(PlayerPrefsEx::GetInt("NeverSavedLogged", 3), 3);
    EXPECT_FALSE(Logged("\"NeverSavedLogged\" fails")) << "an absent value is a plain default";
}

TEST_F(PlayerPrefsExTest, TamperedCompositesReadAsEmpty) {
    PlayerPrefsEx::SetList<int>("GettedCatIndexList", {1, 2, 3});
    // The replacement is a well-formed envelope around valid JSON, so nothing but the old check,
    // made for [1,2,3], gives it away.
    store->SetString("GettedCatIndexList", TextEnvelope::Wrap("[1,2,3,4]"));
    EXPECT_TRUE(PlayerPrefsEx::GetList<int>("GettedCatIndexList").empty());
    PlayerPrefsEx::SetDict<int, int>("EquipmentItemLevel", {{1, 2}});
    store->DeleteKey("EquipmentItemLevel_encryption_check");
    EXPECT_TRUE((PlayerPrefsEx::GetDict<int, int>("EquipmentItemLevel").empty()));
    PlayerPrefsEx::SetString("LifeCountTimer", "12");
    store->SetString("LifeCountTimer", "99");
    EXPECT_EQ(PlayerPrefsEx::GetLong("LifeCountTimer"), 0);
    // The "unreadable" line is kept for entries that pass their check and then cannot be decoded;
    // here reading stops at the check.
    EXPECT_FALSE(Logged("unreadable"));  // a forged value is not reported
}

TEST_F(PlayerPrefsExTest, ListsRoundTripAsEnvelopedJsonArrays) {
    EXPECT_TRUE(PlayerPrefsEx::GetList<int>("CurrentDungeonMapData").empty());
    // Has to come before the first SetList, whose "SaveList:" line also contains "List:".
    EXPECT_FALSE(Logged("List:"));  // an absent list is quiet

    std::vector<int> maze = {0, 1, 1, -1, 2147483647};
    PlayerPrefsEx::SetList("CurrentDungeonMapData", maze);
    // The envelope holds compact JSON without spaces, and the log lines below show the same text,
    // not the wrapped form.
    EXPECT_EQ(TextEnvelope::Unwrap(store->GetString("CurrentDungeonMapData")), "[0,1,1,-1,2147483647]");
    EXPECT_TRUE(Logged("SaveList:[0,1,1,-1,2147483647]"));
    EXPECT_EQ(PlayerPrefsEx::GetList<int>("CurrentDungeonMapData"), maze);
    EXPECT_TRUE(Logged("List:[0,1,1,-1,2147483647]"));

    // Covers text that JSON must carry or escape with care: non-ASCII characters, embedded quotes
    // and an empty element, which must not be dropped.
    std::vector<std::string> names = {"星光", "a \"quoted\" name", ""};
    PlayerPrefsEx::SetList("Names", names);
    EXPECT_EQ(PlayerPrefsEx::GetList<std::string>("Names"), names);

    std::vector<GiftRecord> inbox = {{1001, "金币", 0.5f}, {2002, "Gem", 1.25f}};
    PlayerPrefsEx::SetList("ItemInventoryList", inbox);
    EXPECT_EQ(PlayerPrefsEx::GetList<GiftRecord>("ItemInventoryList"), inbox);

    // GetList answers an empty list both for a saved empty one and for a missing key; HasKey is
    // what tells them apart.
    PlayerPrefsEx::SetList("Nothing", std::vector<int>{});
    EXPECT_TRUE(PlayerPrefsEx::HasKey("Nothing"));
    EXPECT_TRUE(PlayerPrefsEx::GetList<int>("Nothing").empty());
}

TEST_F(PlayerPrefsExTest, DictionariesUseDecimalMemberNames) {
    std::map<int, int> levels = {{2, 5}, {10, 1}, {-3, 7}};
    PlayerPrefsEx::SetDict("EquipmentItemLevel", levels);
    auto json = TextEnvelope::Unwrap(store->GetString("EquipmentItemLevel"));
    ASSERT_TRUE(json);
    // Both sides are parsed so that member order does not matter. The map runs -3, 2, 10 by
    // number, while the names sorted as text run "-3", "10", "2".
    EXPECT_EQ(nlohmann::json::parse(*json), nlohmann::json::parse(R"({"2":5,"10":1,"-3":7})"));
    EXPECT_EQ((PlayerPrefsEx::GetDict<int, int>("EquipmentItemLevel")), levels);

    // String keys are used as member names unchanged, and an empty inner list keeps its key.
    std::map<std::string, std::vector<int>> byName = {{"a", {1}}, {"星", {}}};
    PlayerPrefsEx::SetDict("MissionClearStars", byName);
    EXPECT_EQ((PlayerPrefsEx::GetDict<std::string, std::vector<int>>("MissionClearStars")), byName);

    EXPECT_TRUE((PlayerPrefsEx::GetDict<int, int>("GachaTotalCount").empty()));
}

TEST_F(PlayerPrefsExTest, MalformedCompositesReadAsDefaultWithALogLine) {
    struct Case {
        const char* what;
        std::string stored;  // written through the check layer, so only the content is wrong
        bool asList;
    };
    // A member name must be a number as a whole and fit an int: "12a" is not taken as 12, and
    // 99999999999 is beyond 2147483647. One bad name empties the whole dictionary.
    const Case cases[] = {
        {"cut JSON in a list", TextEnvelope::Wrap("[1,2"), true},
        {"wrong element type", TextEnvelope::Wrap(R"(["a"])"), true},
        {"object where a list belongs", TextEnvelope::Wrap(R"({"1":2})"), true},
        {"no envelope at all", "[1,2,3]", true},
        {"member name not a number", TextEnvelope::Wrap(R"({"x":2})"), false},
        {"member name with trailing text", TextEnvelope::Wrap(R"({"12a":2})"), false},
        {"member name out of range", TextEnvelope::Wrap(R"({"99999999999":2})"), false},
        {"array where a dictionary belongs", TextEnvelope::Wrap("[1]"), false},
    };
    for (const auto& c : cases) {
        // Without this, the line logged in an earlier round would satisfy the check below, since
        // the rounds share the key "Entry".
        log.clear();
        EncryptedPlayerPrefs::SetString("Entry", c.stored);
        if (c.asList) EXPECT_TRUE(PlayerPrefsEx::GetList<int>("Entry").empty()) << c.what;
        else EXPECT_TRUE((PlayerPrefsEx::GetDict<int, int>("Entry").empty())) << c.what;
        EXPECT_TRUE(Logged("saved entry \"Entry\" is unreadable")) << c.what;
    }
    // Objects have no envelope, so the broken JSON is stored bare. The result is an empty
    // optional, not a GiftRecord with default fields.
    EncryptedPlayerPrefs::SetString("RankingScore", "{not json");
    EXPECT_FALSE(PlayerPrefsEx::GetObject<GiftRecord>("RankingScore"));
    // The text has to be a number to its end: this reads as 0, not as the leading 12.
    EncryptedPlayerPrefs::SetString("LifeCountTimer", "12 minutes");
    EXPECT_EQ(PlayerPrefsEx::GetLong("LifeCountTimer"), 0);
}

TEST_F(PlayerPrefsExTest, ObjectsArePlainJson) {
    EXPECT_FALSE(PlayerPrefsEx::GetObject<GiftRecord>("CurrentUserScore"));
    GiftRecord score{3, "玫瑰", 0.1f};
    PlayerPrefsEx::SetObject("CurrentUserScore", score);
    auto stored = nlohmann::json::parse(store->GetString("CurrentUserScore"));
    EXPECT_EQ(stored["name"], "玫瑰");
    // 0.1f widens to about 0.100000001490116, well outside the tolerance of EXPECT_DOUBLE_EQ
    // around the literal 0.1, so the expected value is widened from the float too. Narrowing it
    // back gives the same float, which is why the exact comparison below holds.
    EXPECT_DOUBLE_EQ(stored["rate"].get<double>(), static_cast<double>(0.1f));  // a float goes out as a double
    EXPECT_EQ(PlayerPrefsEx::GetObject<GiftRecord>("CurrentUserScore"), score);
}

TEST_F(PlayerPrefsExTest, DeleteRemovesAllThreeEntries) {
    PlayerPrefsEx::SetInt("Coins", 1);
    PlayerPrefsEx::SetInt("Gems", 2);
    PlayerPrefsEx::DeleteKey("Coins");
    for (const char* k : {"Coins", "Coins_encryption_check", "Coins_used_key"}) EXPECT_FALSE(store->HasKey(k)) << k;
    EXPECT_FALSE(PlayerPrefsEx::HasKey("Coins"));
    EXPECT_EQ(PlayerPrefsEx::GetInt("Gems"), 2);
    // Deleting a key that was never written must do no harm.
    PlayerPrefsEx::DeleteKey("NeverWritten");
    PlayerPrefsEx::DeleteAll();
    // Looks at the raw entries, so a check or key index left behind by DeleteAll would show up
    // here.
    EXPECT_TRUE(store->Entries().empty());
}

TEST_F(PlayerPrefsExTest, SerializeIsTheTextEnvelope) {
    std::string text = "[\"星\",1]";
    EXPECT_EQ(PlayerPrefsEx::Serialize(text), TextEnvelope::Wrap(text));
    EXPECT_EQ(PlayerPrefsEx::Deserialize(PlayerPrefsEx::Serialize(text)), text);
    // Text that is no envelope gives an empty string and a log line, so a caller cannot tell it
    // from an envelope around empty text by the result alone.
    EXPECT_EQ(PlayerPrefsEx::Deserialize("@@@"), "");
    EXPECT_TRUE(Logged("Deserialize"));
}

TEST_F(PlayerPrefsExTest, KeysComeFromTheSettings) {
    // Well-formed settings are a private key of 20 characters and five integrity keys of 5
    // characters each. InstallKeys is called after each change of the settings to bring them into
    // use.
    engine::Settings::Set("prefs.privateKey", "KKKKKKKKKKKKKKKKKKKK");
    engine::Settings::Set("prefs.integrityKeys", nlohmann::json::array({"a0000", "a1111", "a2222", "a3333", "a4444"}));
    PlayerPrefsEx::InstallKeys();
    EXPECT_EQ(EncryptedPlayerPrefs::privateKey, "KKKKKKKKKKKKKKKKKKKK");
    EXPECT_EQ(EncryptedPlayerPrefs::keys[4], "a4444");
    EXPECT_FALSE(Logged("must"));

    // Values written under other keys no longer verify.
    PlayerPrefsEx::SetInt("Coins", 10);
    // The integrity keys stay as they were, so a new private key alone is enough to make the saved
    // 10 fail.
    engine::Settings::Set("prefs.privateKey", "LLLLLLLLLLLLLLLLLLLL");
    PlayerPrefsEx::InstallKeys();
    EXPECT_EQ(PlayerPrefsEx::GetInt("Coins", -1), -1);

    // Bad settings are named in the log, their values never shown.
    engine::Settings::Set("prefs.privateKey", "short");
    engine::Settings::Set("prefs.integrityKeys", nlohmann::json::array({"abc"}));
    PlayerPrefsEx::InstallKeys();
    EXPECT_TRUE(Logged("prefs.privateKey must be 20 characters"));
    EXPECT_TRUE(Logged("prefs.integrityKeys must list five 5-character keys"));
    for (const auto& line : log) EXPECT_EQ(line.find("short"), std::string::npos);

    // The shipped settings carry well-formed keys.
    log.clear();
    // The merge has to replace both bad settings left from above: if the file lacked either one,
    // InstallKeys would complain again and the last check would fail.
    ASSERT_TRUE(engine::Settings::MergeFile(std::filesystem::path(LUMIROSE_TEST_DIR) / "../resources/Settings/settings.json"));
    PlayerPrefsEx::InstallKeys();
    EXPECT_FALSE(Logged("must"));
}

// Through a running engine: a save is committed at the end of the frame, an unsaved write waits.
class PlayerPrefsExEngineTest : public HeadlessGame {};

TEST_F(PlayerPrefsExEngineTest, SaveCommitsAtTheEndOfTheFrame) {
    // Starting the engine has already put its own store under the preferences layer, so no
    // UseStore call is needed here.
    auto& prefs = eng->prefs();
    ASSERT_EQ(EncryptedPlayerPrefs::Store(), &prefs);
    PlayerPrefsEx::SetInt("Coins", 100, false);
    PlayerPrefsEx::SetInt("Gems", 5, false);
    Frames(1);
    // A finished frame does not commit by itself: both writes passed false and are still pending.
    EXPECT_TRUE(prefs.dirty());
    // The save asked for here waits for the end of the frame, so the store is still dirty on the
    // next line. It then commits the whole store, including the earlier "Coins" and "Gems".
    PlayerPrefsEx::SetInt("FreeGems", 1);
    EXPECT_TRUE(prefs.dirty());
    Frames(1);
    EXPECT_FALSE(prefs.dirty());

    StartEngine();  // a new run over the same data folder
    // "Coins" was written without a save and survives through the later one. It reads as 100 only
    // because its check and key index were committed along with it.
    EXPECT_EQ(PlayerPrefsEx::GetInt("Coins"), 100);
    EXPECT_EQ(PlayerPrefsEx::GetInt("FreeGems"), 1);
}
