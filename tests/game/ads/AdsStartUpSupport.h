#pragma once

// The real start-up with the platform services installed and the adverts, analytics and remote
// settings wired in, over a fresh data folder.

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Process.h"
#include "engine/core/Settings.h"
#include "engine/ui/Text.h"
#include "engine/core/Time.h"
#include "engine/sdk/Sdk.h"
#include "framework/HeadlessGame.h"
#include "game/ads/AdsWiring.h"
#include "game/context/GameContext.h"
#include "game/debug/DebugWiring.h"
#include "game/screen/HeaderContainer.h"
#include "game/controller/ItemInventory.h"
#include "game/model/ItemPossession.h"

namespace Client::Game::Testing {

class AdsStartUp : public HeadlessGame {
protected:
    void SetUp() override {
        engine::ResetProcess();
        HeadlessGame::SetUp();
        engine::Settings::Set("remoteConfig.url", "");
        engine::Settings::Set("analytics", true);
        Install();
    }
    void TearDown() override {
        engine::Time::setTimeScale(1);
        HeadlessGame::TearDown();
        engine::ResetProcess();
        // The shipped settings again for whoever comes next.
        engine::Settings::MergeFile(std::filesystem::path(LUMIROSE_TEST_DIR) / "../resources/Settings/settings.json");
    }
    // The game's own context, as the game starts with it, with the platform services installed.
    void Install() {
        engine::sdk::InstallAll(*eng);
        auto made = MakeGameContext(*eng);
        made->SetHeader(std::make_unique<SceneHeaderDisplay>(*eng));  // as the screen parts' Install does
        Ads::Install(*made);
        Debug::Install(*made);
        context = made.get();
        eng->SetContext(std::move(made));
    }
    // The game closed and opened again on the same data folder.
    void Restart() {
        Frames(1);
        eng.reset();
        engine::ResetProcess();
        StartEngine();
        Install();
        log.clear();
    }
    bool Boot() {
        if (!eng->world().LoadSceneNow("BootScene")) return false;
        for (int i = 0; i < 900; ++i) {
            eng->Step();
            if (std::find(log.begin(), log.end(), "Idle") != log.end()) return true;
        }
        return false;
    }
    // Runs frames until the remote settings are applied (real time: a loopback server answers).
    bool UntilRemoteSettings(double wallSeconds = 5) {
        return RunUntil([this] { return Logged("RemoteConfigMaster Completed"); }, wallSeconds);
    }
    GameContext* context = nullptr;  // the engine's

    [[nodiscard]] std::vector<nlohmann::json> AnalyticsLines() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(dataDir / "analytics.jsonl");
        std::string line;
        while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line, nullptr, false));
        return lines;
    }
    std::string CoinsShown() {
        auto* o = eng->world().FindByPath("Canvas/Header/CoinPanel/Coins");
        auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "";
    }
};

}  // namespace Client::Game::Testing
