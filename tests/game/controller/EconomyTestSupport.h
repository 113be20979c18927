#pragma once

// A headless game with the economy's process-wide stores emptied, master tables loaded (the shipped
// ones or small inline ones) and the device clock pinned, for the economy rules' tests.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Process.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "framework/HeadlessGame.h"
#include "framework/core/DateTimeEx.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/data/Heap.h"
#include "framework/data/MasterManager.h"
#include "framework/ui/SceneDialogs.h"
#include "game/context/GameContext.h"
#include "game/controller/ItemInventory.h"
#include "game/model/ItemPossession.h"
#include "game/controller/ProductController.h"

namespace Client::Game::Testing {

struct Dialog {
    std::string title;
    std::string message;
};

class EconomyGame : public HeadlessGame {
protected:
    void SetUp() override
    {
        HeadlessGame::SetUp();
        engine::ResetProcess();
        SetLocalTime(2025, 3, 10, 12, 0, 0);  // a Monday
        InstallContext();
    }

    // Records every message box; OK boxes are held open while holdDialogs is set.
    struct RecordingDialogs : IDialogs {
        explicit RecordingDialogs(EconomyGame& game) : game(game) {}
        void ShowOkDialog(const std::string& title, const std::string& message, std::function<void()> done) override
        {
            game.dialogs.push_back({title, message});
            if (game.holdDialogs) game.pendingDialog = std::move(done);
            else if (done) done();
        }
        void ShowYesNoDialog(const std::string& title, const std::string& message, std::function<void(int)> done) override
        {
            game.dialogs.push_back({title, message});
            if (done) done(game.yesNoAnswer);
        }
        void ShowInputDialog(const std::string& title, const std::string& text, std::function<void(int, std::string)> done) override
        {
            game.dialogs.push_back({title, text});
            if (done) done(1, text);
        }
        EconomyGame& game;
    };

    // The game context the tests start with; recording dialogs unless recordDialogs is cleared, the
    // scene's own message boxes (as the game shows them) when sceneDialogs is set.
    virtual std::unique_ptr<GameContext> MakeContext() { return std::make_unique<GameContext>(*eng); }
    void InstallContext()
    {
        auto made = MakeContext();
        if (sceneDialogs)
            made->SetDialogs(std::make_unique<Framework::SceneDialogs>());
        else if (recordDialogs)
            made->SetDialogs(std::make_unique<RecordingDialogs>(*this));
        context = made.get();
        eng->SetContext(std::move(made));
    }

    void TearDown() override
    {
        context = nullptr;
        HeadlessGame::TearDown();
        engine::ResetProcess();
        engine::DeviceClock::Reset();
    }

    // The game closed and opened again on the same saved data: what a new process would find, except
    // that the master tables the test loaded stay (a real start reads the shipped ones again).
    // The device clock goes on from where it was.
    void Restart()
    {
        Frames(1);
        eng.reset();
        auto tables = engine::Process().release<Framework::Heap>();
        engine::ResetProcess();
        if (tables) engine::Process().put(std::move(tables));
        const auto now = engine::DeviceClock::Now();
        StartEngine();
        InstallContext();
        engine::DeviceClock::Set(now);
        ++restarts;
    }

    static void LoadShippedTables(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            auto text = engine::Resources::LoadText(std::string("Texts/Master/") + name);
            ASSERT_TRUE(text) << name;
            ASSERT_TRUE(Framework::MasterManager::CreateHeap(name, *text)) << name;
        }
    }

    static void LoadAllShippedTables()
    {
        LoadShippedTables({"ItemMaster", "EquipmentMaster", "GachaMaster", "GachaLotMaster", "ProductMaster", "ShopMaster"});
    }

    static void LoadTable(const char* name, const std::string& json) { ASSERT_TRUE(Framework::MasterManager::CreateHeap(name, json)) << name; }

    static void SetLocalTime(int year, int month, int day, int hour, int minute, int second)
    {
        auto when = Framework::DateTime::FromLocal(year, month, day, hour, minute, second);
        ASSERT_TRUE(when);
        engine::DeviceClock::Set(std::chrono::system_clock::time_point(std::chrono::seconds(when->unixSeconds())));
    }

    static void AdvanceClock(std::chrono::system_clock::duration by) { engine::DeviceClock::Advance(by); }

    // Closes the dialog held open, as the player's OK press.
    void CloseDialog()
    {
        auto done = std::move(pendingDialog);
        pendingDialog = nullptr;
        if (done) done();
    }

    int restarts = 0;
    GameContext* context = nullptr;  // the engine's
    bool recordDialogs = true;
    bool sceneDialogs = false;
    int yesNoAnswer = 1;
    std::vector<Dialog> dialogs;
    bool holdDialogs = false;
    std::function<void()> pendingDialog;
};

}  // namespace Client::Game::Testing
