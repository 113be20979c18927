#pragma once
// A headless game that runs the master tables' start-up as the boot does: root master, sync, load.
#include "engine/core/Settings.h"
#include "framework/HeadlessGame.h"
#include "framework/data/Heap.h"
#include "framework/data/MasterManager.h"

class MasterBootGame : public HeadlessGame {
protected:
    void SetUp() override {
        HeadlessGame::SetUp();
        Client::Framework::Heap::Instance().AllClear();
    }
    void TearDown() override {
        engine::Settings::Set("master.serverMode", "Local");
        engine::Settings::Set("master.serverUrl", "");
        Client::Framework::Heap::Instance().AllClear();
        HeadlessGame::TearDown();
    }
    // True when every step reported within the wall-clock seconds; rootOk says how the root master went.
    bool Boot(bool& rootOk, bool forceUpdate = true, double wallSeconds = 5.0) {
        auto* mm = Client::Framework::MasterManager::Instance();
        mm->Initialize();
        bool done = false;
        rootOk = false;
        mm->LoadRootMaster([&](bool ok) {
            rootOk = ok;
            if (!ok) {
                done = true;
                return;
            }
            mm->SyncServer([&] { mm->LoadAll([&] { done = true; }); }, forceUpdate);
        });
        return RunUntil([&] { return done; }, wallSeconds);
    }
};
