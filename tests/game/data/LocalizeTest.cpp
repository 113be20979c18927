/*
 * Checks how the game picks its language and translates texts with the AutoLocalizationMaster
 * table. A saved language name wins over the device locale, and the choice is kept once read, so
 * the fixture resets it around each test. The fixture also empties the heap, so a test starts
 * without translations and loads them when it needs them.
 */
#include "engine/core/Settings.h"
#include "engine/ui/Text.h"
#include "framework/HeadlessGame.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/data/Heap.h"
#include "framework/data/LocalizeConfig.h"
#include "framework/data/MasterManager.h"

using namespace Client::Framework;

class LocalizeTest : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        Heap::Instance().AllClear();
        LocalizeConfig::ResetForTests();
    }
    void TearDown() override {
        engine::Settings::Set("language", "");
        LocalizeConfig::ResetForTests();
        Heap::Instance().AllClear();
        HeadlessGame::TearDown();
    }
    static void LoadTranslations() {
        MasterManager::CreateHeap("AutoLocalizationMaster", *engine::Resources::LoadText("Texts/Master/AutoLocalizationMaster"));
    }
};

TEST_F(LocalizeTest, ConfiguredLanguage) {
    struct Case { const char* saved; const char* device; const char* expected; };
    // A saved value counts only if it is exactly a known language name; otherwise the device
    // locale decides. An encoding suffix such as ".UTF-8" does not disturb the match.
    const Case cases[] = {
        {"", "zh_CN.UTF-8", "ChineseSimplified"},
        {"Japanese", "zh_CN", "Japanese"},
        {"japanese", "zh_TW", "ChineseTraditional"},  // wrong case is no language name
        {"Klingon", "en_US", "English"},
    };
    for (auto& c : cases) {
        // Without this the language read in the first case would be returned for all the others.
        LocalizeConfig::ResetForTests();
        engine::Settings::Set("language", c.device);
        PlayerPrefsEx::SetString("SelectSystemLanguage", c.saved);
        EXPECT_EQ(LocalizeConfig::systemLanguage(), c.expected) << c.saved << " / " << c.device;
    }
    // Kept for the process once read; a write changes it at once and is saved.
    engine::Settings::Set("language", "en_US");
    EXPECT_EQ(LocalizeConfig::systemLanguage(), "English");
    LocalizeConfig::setSystemLanguage("Korean");
    EXPECT_EQ(LocalizeConfig::systemLanguage(), "Korean");
    EXPECT_EQ(PlayerPrefsEx::GetString("SelectSystemLanguage"), "Korean");
}

TEST_F(LocalizeTest, ObserverWaitsForTheTableThenTranslates) {
    engine::Settings::Set("language", "zh_CN");
    auto label = engine::SceneObject::New("Label");
    auto* text = label->AddComponent<engine::Text>();
    text->text = "メンバー";
    label->AddComponent<AutoLocalizeObserver>();
    // The observer must outlast frames without a table and try again, since a label may appear
    // before the tables are loaded.
    Frames(3);
    EXPECT_EQ(text->text, "メンバー");  // no table yet
    LoadTranslations();
    Frames(1);
    EXPECT_EQ(text->text, "成员");
    // Changed by code afterwards (autoUpdate off): the new text stays.
    text->text = "别的";
    Frames(2);
    EXPECT_EQ(text->text, "别的");
}

TEST_F(LocalizeTest, MissingRowsAndColumnsFallBack) {
    LoadTranslations();
    engine::Settings::Set("language", "vi_VN");  // no column for it: English
    EXPECT_EQ(AutoLocalizationService::Convert("メンバー"), "Members");
    // A text without a row comes back unchanged, so it is still shown.
    EXPECT_EQ(AutoLocalizationService::Convert("存在しない文"), "存在しない文");
    EXPECT_EQ(AutoLocalizationService::LanguageName("ChineseSimplified"), "简体中文");
    // The name of a language without a column falls back in the same way as the texts do.
    EXPECT_EQ(AutoLocalizationService::LanguageName("Vietnamese"), "English");
}
