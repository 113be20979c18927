// The scene debug menus: which build draws them, their entries and layout, and entries that change the
// game through its real managers.
#include <gtest/gtest.h>

#include "AdsStartUpSupport.h"
#include "engine/Engine.h"
#include "engine/sdk/Sdk.h"
#include "engine/core/Log.h"
#include "engine/debug/DevOverlay.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/debug/DebugLogWindow.h"
#include "framework/server/CoinManager.h"
#include "framework/server/GemManager.h"
#include "game/debug/DungeonSceneDebug.h"

namespace Client::Game {
namespace {

using Framework::DebugMenuBase;

// Drives the debug menus inside the real scenes, pressing entries by name and checking the effect
// in the managers, the header, the log and the save. Tests load a scene, let frames pass until its
// menu has set itself up, look it up with Menu and then call Press or Rows. A menu belongs to its
// scene, so it is looked up again after a scene change or Restart.
class DebugMenuTest : public Testing::AdsStartUp {
protected:
    // The debug setting goes on after the shared set-up and before a scene loads, so the menus
    // appear whatever the build; the release test turns it off again.
    void SetUp() override {
        AdsStartUp::SetUp();
        engine::Settings::Set("debug", true);
    }
    // Until the boot scene runs its own start (the menu comes a frame after the one-time set-up).
    void ToBootScene() {
        // LogIndex is negative until the line has been logged. The wait stops after 300 frames at
        // the latest, and a menu that did not come shows up as a null pointer in the tests.
        for (int i = 0; i < 300 && LogIndex("BootScene.Initalize") < 0; ++i) Frames(1);
        Frames(2);
    }
    // Gives null when no such menu exists, which the tests use to check for absence as well as
    // presence.
    template <class T>
    T* Menu() {
        return eng->world().FindObjectOfType<T>(true);
    }
};

TEST_F(DebugMenuTest, CoinsAddedFromTheMenuShowInTheHeaderAndSurviveARestart) {
    ASSERT_TRUE(Boot());
    Seconds(1);
    auto* menu = Menu<DungeonSceneDebug>();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->initialized());
    EXPECT_EQ(CoinsShown(), "1500");
    // The header starts at 1500, so the two coin entries must bring it to 1500 + 10000 + 1000 =
    // 12500. The gem entry must leave the coins alone.
    EXPECT_TRUE(menu->Press("金币+10000"));
    EXPECT_TRUE(menu->Press("金币+1000"));
    EXPECT_TRUE(menu->Press("宝石+100"));
    Frames(1);
    EXPECT_EQ(CoinsShown(), "12500");
    EXPECT_EQ(Framework::GemManager::Instance()->Gems(), 100);

    // Restart resets the managers and starts a new engine on the same folder, so the 12500 read
    // afterwards can come from the save alone. The menu pointer from before must not be used
    // again.
    Restart();
    ASSERT_TRUE(Boot());
    Seconds(1);
    EXPECT_EQ(CoinsShown(), "12500");
    EXPECT_EQ(Framework::CoinManager::Instance()->Coins(), 12500);
}

TEST_F(DebugMenuTest, EachSceneGetsItsMenuWithTheSharedEntriesFirst) {
    ASSERT_TRUE(eng->world().LoadSceneNow("BootScene"));
    ToBootScene();
    auto* boot = Menu<BootSceneDebug>();
    ASSERT_NE(boot, nullptr);
    // The boot scene adds nothing of its own, so its menu is just the shared row.
    EXPECT_EQ(boot->Rows(), (std::vector<std::vector<std::string>>{{"Close", "SaveClear", "DebugLog"}}));
    ASSERT_TRUE(Boot());
    Frames(2);
    EXPECT_EQ(Menu<BootSceneDebug>(), nullptr);
    auto* main = Menu<DungeonSceneDebug>();
    ASSERT_NE(main, nullptr);
    // The heading is an item but not a cell: it comes first in items() and is missing from the
    // rows below.
    EXPECT_EQ(main->items().front().name, "通用菜单");
    EXPECT_EQ(main->Rows(), (std::vector<std::vector<std::string>>{{"Close", "SaveClear", "DebugLog"},
                                                                   {"金币+10000", "金币+1000", "抽卡概率", "宝石+100"}}));
    // The corner button opens the menu; the menu's Close closes it; the overlay keeps taps from the game meanwhile.
    main->SwitchDebugWindow(true);
    EXPECT_TRUE(main->debugOpened());
    if (auto* overlay = engine::sdk::ServiceOf<engine::DevOverlay>(eng.get())) EXPECT_TRUE(overlay->capturesInput());
    EXPECT_TRUE(main->Press("Close"));
    EXPECT_FALSE(main->debugOpened());
    // A result of 0 from rfind with start 0 means the text begins with this prefix; the figures
    // after it vary.
    EXPECT_EQ(main->ReadoutText().rfind("Mem: ", 0), 0u);
}

TEST_F(DebugMenuTest, ReleaseBuildsShowNoMenuUnlessAskedFor) {
    engine::Settings::Set("debug", false);
    ASSERT_TRUE(Boot());
    Frames(2);
    // With the setting off the build alone decides. A debug build still draws its menu, so absence
    // is checked in release builds only.
    EXPECT_EQ(DebugMenuBase::Enabled(), engine::Log::IsDebugBuild());
    if (!engine::Log::IsDebugBuild()) EXPECT_EQ(Menu<DebugMenuBase>(), nullptr);
}

// A menu of its own entries, to show the layout rules.
class FiveButtons : public DebugMenuBase {
public:
    void SetupDebugMenu() override {
        // Five buttons are one more than a row holds, so "e" wraps onto a row of its own. The
        // label then closes that row, and the input fields start the next one. A field takes two
        // cells, its box and its button; the form without a button text repeats the field's name
        // on the button.
        for (const char* name : {"a", "b", "c", "d", "e"}) AddButton(name, [] {});
        AddLabel("note");
        AddInputField("amount", "Give", [this](std::optional<std::string> text) { given = text; });
        AddInputField("Other", [this](std::optional<std::string> text) { other = text; });
    }
    // Starting from "unset" tells a callback that did not run from one that handed over nullopt
    // for an empty field.
    std::optional<std::string> given = std::string("unset"), other = std::string("unset");
};

TEST_F(DebugMenuTest, RowsHoldFourAndInputFieldsHandOverWhatWasTyped) {
    ASSERT_TRUE(eng->world().LoadSceneNow("BootScene"));
    auto obj = engine::SceneObject::New("Menu");
    auto* menu = obj->AddComponent<FiveButtons>();
    Frames(2);
    ASSERT_TRUE(menu->initialized());
    EXPECT_EQ(menu->Rows(), (std::vector<std::vector<std::string>>{{"a", "b", "c", "d"}, {"e"}, {"[amount]", "Give", "[Other]", "Other"}}));
    EXPECT_TRUE(menu->Press("Other"));
    EXPECT_EQ(menu->other, std::nullopt);  // nothing typed yet
    menu->SetText("amount", "250");
    EXPECT_TRUE(menu->Press("Give"));
    EXPECT_EQ(menu->given, std::optional<std::string>("250"));
    // An unknown name is reported as false, so a misspelt entry in a checked Press fails the test.
    EXPECT_FALSE(menu->Press("missing"));
}

TEST_F(DebugMenuTest, TheLogWindowKeepsTheLatestLines) {
    ASSERT_TRUE(eng->world().LoadSceneNow("BootScene"));
    ToBootScene();
    auto* window = Framework::DebugLogWindow::Instance();
    for (int i = 1; i <= 36; ++i) engine::Log::Info("line " + std::to_string(i));
    ASSERT_EQ(window->logMsg().size(), 35u);
    EXPECT_EQ(window->logMsg().front(), "line 2");
    EXPECT_EQ(window->logMsg().back(), "line 36");
    auto* menu = Menu<BootSceneDebug>();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(window->activeSelf());
    // The entry is a toggle: the first press shows the window and the second hides it.
    menu->Press("DebugLog");
    EXPECT_TRUE(window->activeSelf());
    menu->Press("DebugLog");
    EXPECT_FALSE(window->activeSelf());
}

TEST_F(DebugMenuTest, SaveClearWipesTheSaveAndTheCachedTables) {
    ASSERT_TRUE(Boot());
    // These two checks prove there is something to wipe; without them the checks after the press
    // could pass on an empty save.
    ASSERT_GT(Framework::PlayerPrefsEx::GetInt("StartUp", 0), 0);
    ASSERT_FALSE(std::filesystem::is_empty(dataDir / "Master"));
    Menu<DungeonSceneDebug>()->Press("SaveClear");
    EXPECT_EQ(Framework::PlayerPrefsEx::GetInt("StartUp", 0), 0);
    EXPECT_FALSE(Framework::PlayerPrefsEx::HasKey("Coins"));
    // The Master folder itself has to survive the wipe, because is_empty throws on a path that
    // does not exist.
    EXPECT_TRUE(std::filesystem::is_empty(dataDir / "Master"));
    // The next start begins as a first launch.
    Restart();
    ASSERT_TRUE(Boot());
    Seconds(1);
    EXPECT_EQ(CoinsShown(), "1500");
}

TEST_F(DebugMenuTest, TheOddsEntryListsEveryLevelsRarities) {
    ASSERT_TRUE(Boot());
    std::string text = DungeonSceneDebug::GachaOddsText();
    EXPECT_EQ(text.rfind("卡牌等级：1\n稀有度", 0), 0u) << text;
    EXPECT_NE(text.find("卡牌等级：10\n"), std::string::npos);
    EXPECT_NE(text.find("%\n"), std::string::npos);
    // Pressing the entry writes the odds to the log, where the first level's heading is looked
    // for.
    Menu<DungeonSceneDebug>()->Press("抽卡概率");
    EXPECT_TRUE(Logged("卡牌等级：1"));
}

}  // namespace
}  // namespace Client::Game
