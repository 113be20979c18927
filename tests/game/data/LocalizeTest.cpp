#include <cstdlib>
#include <set>

#include "engine/core/Process.h"
#include "engine/core/Settings.h"
#include "engine/core/TextRules.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Text.h"
#include "framework/HeadlessGame.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/data/Heap.h"
#include "framework/data/LocalizeConfig.h"
#include "framework/data/MasterManager.h"
#include "framework/data/TextMaster.h"

using namespace Client::Framework;

namespace {

// The desktop's locale variables as a test sets them, put back afterwards.
class LocaleEnvironment {
public:
    LocaleEnvironment() {
        for (const char* var : kVars)
            if (const char* value = std::getenv(var)) saved_.emplace_back(var, value);
    }
    ~LocaleEnvironment() {
        for (const char* var : kVars) unsetenv(var);
        for (auto& [var, value] : saved_) setenv(var.c_str(), value.c_str(), 1);
    }
    static void Set(const char* lcAll, const char* lcMessages, const char* lang) {
        const char* values[] = {lcAll, lcMessages, lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                setenv(kVars[i], values[i], 1);
            else
                unsetenv(kVars[i]);
        }
    }

private:
    static constexpr const char* kVars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<std::string, std::string>> saved_;
};

}  // namespace

class LocalizeTest : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        engine::ResetProcess();
    }
    void TearDown() override {
        engine::Settings::Set("language", "");
        HeadlessGame::TearDown();
        engine::ResetProcess();
    }
    static void LoadTranslations() {
        MasterManager::CreateHeap("AutoLocalizationMaster", *engine::Resources::LoadText("Texts/Master/AutoLocalizationMaster"));
    }
    LocaleEnvironment environment_;
};

TEST_F(LocalizeTest, DeviceLanguageFollowsTheDesktopLocale) {
    struct Case { const char* lcAll; const char* lcMessages; const char* lang; const char* expected; };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "ChineseSimplified"},  // nothing set: the game's own language
        {nullptr, nullptr, "C", "ChineseSimplified"},
        {nullptr, nullptr, "C.UTF-8", "ChineseSimplified"},
        {nullptr, nullptr, "POSIX", "ChineseSimplified"},
        {nullptr, nullptr, "en_US.UTF-8", "English"},
        {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", "Japanese"},  // LC_MESSAGES before LANG
        {"en_GB.UTF-8", "ja_JP.UTF-8", "zh_CN.UTF-8", "English"},  // LC_ALL before both
        {"", "ja_JP", "en_US", "Japanese"},  // an empty variable counts as unset
        {"C", "ja_JP", "en_US", "ChineseSimplified"},  // C in the first one set decides
        {nullptr, nullptr, "zh_TW.UTF-8", "ChineseTraditional"},
        {nullptr, nullptr, "vi_VN.UTF-8", "Unknown"},  // no column: the English one is shown
    };
    for (const auto& c : cases) {
        LocaleEnvironment::Set(c.lcAll, c.lcMessages, c.lang);
        EXPECT_EQ(LocalizeConfig::DeviceLanguage(), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " / " << (c.lcMessages ? c.lcMessages : "-") << " / " << (c.lang ? c.lang : "-");
    }
}

TEST_F(LocalizeTest, ConfiguredLanguage) {
    struct Case { const char* given; const char* saved; const char* device; const char* expected; };
    const Case cases[] = {
        {"", "", "ja_JP.UTF-8", "Japanese"},
        {"", "English", "ja_JP.UTF-8", "English"},  // a saved choice beats the device
        {"", "english", "ja_JP.UTF-8", "Japanese"},  // wrong case is no language name
        {"", "Klingon", "en_US", "English"},
        {"Japanese", "English", "en_US", "Japanese"},  // a given language beats the saved choice
        {"zh_CN", "English", "en_US", "ChineseSimplified"},  // and may be a locale
    };
    for (auto& c : cases) {
        LocalizeConfig::ResetForTests();
        LocaleEnvironment::Set(nullptr, nullptr, c.device);
        engine::Settings::Set("language", c.given);
        PlayerPrefsEx::SetString(LocalizeConfig::SaveKey, c.saved);
        EXPECT_EQ(LocalizeConfig::systemLanguage(), c.expected) << c.given << " / " << c.saved << " / " << c.device;
        // A given language is not saved.
        EXPECT_EQ(PlayerPrefsEx::GetString(LocalizeConfig::SaveKey), c.saved);
    }
    // Kept for the process once read; a write changes it at once and is saved.
    engine::Settings::Set("language", "en_US");
    EXPECT_EQ(LocalizeConfig::systemLanguage(), "ChineseSimplified");
    LocalizeConfig::setSystemLanguage("Korean", eng.get());
    EXPECT_EQ(LocalizeConfig::systemLanguage(), "Korean");
    EXPECT_EQ(PlayerPrefsEx::GetString(LocalizeConfig::SaveKey), "Korean");
}

TEST_F(LocalizeTest, ObserverWaitsForTheTableThenTranslates) {
    engine::Settings::Set("language", "en_US");
    auto label = engine::SceneObject::New("Label");
    auto* text = label->AddComponent<engine::Text>();
    text->text = "成员";
    label->AddComponent<AutoLocalizeObserver>();
    Frames(3);
    EXPECT_EQ(text->text, "成员");  // no table yet
    LoadTranslations();
    Frames(1);
    EXPECT_EQ(text->text, "Members");
    // Changed by code afterwards (autoUpdate off): the new text stays.
    text->text = "别的";
    Frames(2);
    EXPECT_EQ(text->text, "别的");
}

TEST_F(LocalizeTest, MissingRowsAndColumnsFallBack) {
    LoadTranslations();
    engine::Settings::Set("language", "vi_VN");  // no column for it: English
    EXPECT_EQ(AutoLocalizationService::Convert("成员"), "Members");
    EXPECT_EQ(AutoLocalizationService::Convert("不存在的句子"), "不存在的句子");
    EXPECT_EQ(AutoLocalizationService::LanguageName("ChineseSimplified"), "简体中文");
    EXPECT_EQ(AutoLocalizationService::LanguageName("Vietnamese"), "English");
}

// A label shows its source text in the player's language, and again in a new language once it is chosen.
TEST_F(LocalizeTest, LabelsShowTheirTextInThePlayersLanguage) {
    LoadTranslations();
    engine::Settings::Set("language", "English");
    AutoLocalizationService::Install(eng.get());
    auto label = engine::SceneObject::New("Label");
    auto* text = label->AddComponent<engine::Text>();
    struct Case { const char* source; const char* english; const char* japanese; };
    const Case cases[] = {
        {"成员", "Members", "メンバー"},
        {"卡牌等级上升到7了！", "The step-up level rose to 7!", "ステップアップレベルが7に上がりました！"},
        {"离线奖金\n金币500个到手了！\n（下一次奖金是在180分钟后）", "Offline bonus\nYou got 500 coins!\n(Next bonus in 180 minutes)",
         "オフラインボーナス\nコイン500枚ゲット！\n（次のボーナスは180分後）"},
        {"名字：星野 樱·星冠", "Name: Sakura Hoshino · Star Crown", "名前：星野 桜・スタークラウン"},
        {"<b>关闭</b>\n成员", "<b>Close</b>\nMembers", "<b>閉じる</b>\nメンバー"},  // line by line, between tags
        {"金币不够。需要看广告视频获得金币吗？\n（下一轮奖金在12分钟后）", "Not enough coins. Watch a video ad for coins?\n(Next bonus in 12 minutes)",
         "コインが足りません。動画広告を見てコインをもらいますか？\n（次のボーナスは12分後）"},
        {"  提供概率", "  Odds", "  提供割合"},  // spaces around stay
        {"战力 1234567", "Power 1,234,567", "戦力 1,234,567"},  // counts put into a format are grouped
        {"战力 999", "Power 999", "戦力 999"},
        {"2027/01/04\n的登录奖金\n金币1000个获得！", "Login bonus for\nJanuary 4, 2027\nYou got 1,000 coins!",
         "2027年1月4日\nのログインボーナス\nコイン1,000枚ゲット！"},  // and days as the language writes them
        {"由香", "由香", "由香"},  // no row: the text as it is
    };
    for (const auto& c : cases) {
        text->text = c.source;
        EXPECT_EQ(text->shown(), c.english) << c.source;
    }
    LocalizeConfig::setSystemLanguage("Japanese", eng.get());
    for (const auto& c : cases) {
        text->text = c.source;
        EXPECT_EQ(text->shown(), c.japanese) << c.source;
    }
    LocalizeConfig::setSystemLanguage("ChineseSimplified", eng.get());
    text->text = "成员";
    EXPECT_EQ(text->shown(), "成员");
    text->localize = false;
    LocalizeConfig::setSystemLanguage("English", eng.get());
    EXPECT_EQ(text->shown(), "成员");  // a label that shows what a player typed keeps it
}

// The one font face draws every character of every language the game ships: no text shows a box.
TEST_F(LocalizeTest, TheFontHasEveryCharacterOfEveryTranslation) {
    LoadTranslations();
    auto* master = MasterManager::Get<AutoLocalizationMaster>();
    ASSERT_NE(master, nullptr);
    auto& fonts = engine::FontLibrary::Get();
    std::set<char32_t> missing;
    for (const auto* row : master->allList())
        for (const std::string* text : {&row->ChineseSimplified, &row->English, &row->Japanese}) {
            auto points = engine::TextRules::Decode(engine::StripRichText(*text));
            ASSERT_TRUE(points.has_value()) << *text;
            for (char32_t c : *points)
                if (c != '\n' && !fonts.HasGlyph(c)) missing.insert(c);
        }
    for (const auto& name : LocalizeConfig::ShippedLanguages()) {
        const auto points = engine::TextRules::Decode(AutoLocalizationModel::LanguageName(name));
        ASSERT_TRUE(points.has_value()) << name;
        for (char32_t c : *points)
            if (!fonts.HasGlyph(c)) missing.insert(c);
    }
    for (char32_t c : missing) ADD_FAILURE() << "no glyph for U+" << std::hex << static_cast<uint32_t>(c);
}
