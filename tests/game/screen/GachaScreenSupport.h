/*
 * Gives a test a gacha dialog it can drive, with adverts whose outcome it decides. SetUp puts the
 * fakes into the context, StartGame then fills the wallet and starts the managers, and OpenDialog
 * comes last because it shows the dialog on top of them. The fakes and the test body share the
 * fixture's flags and counters.
 */
#pragma once

// The gacha screen on a headless engine: the shipped card and gacha tables, wallets and card collection
// started, tweens running, and the gacha dialog made from its template. Dialog answers and adverts are
// fakes the test steers.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ObjectLoader.h"
#include "engine/core/Random.h"
#include "engine/tween/TweenManager.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/platform/NativeManager.h"
#include "framework/server/CoinManager.h"
#include "game/controller/EconomyTestSupport.h"
#include "game/controller/EquipmentManager.h"
#include "game/model/ItemPossession.h"
#include "game/gacha/GachaDialog.h"
#include "game/screen/ResultDialogContainer.h"
#include "game/context/ResultHooks.h"

namespace Client::Game::Testing {

class GachaScreen : public EconomyGame {
protected:
    // A rewarded video that is watched (or not) as videoWatched says, at once.
    struct FakeAds : Framework::IAds {
        explicit FakeAds(GachaScreen& game) : game(game) {}
        // Answers before it returns, so the caller's follow-up has already run when the call that
        // asked for the video ends. A video that is not watched counts too.
        void ShowReward(std::function<void(bool)> done) override {
            ++game.videos;
            if (done) done(game.videoWatched);
        }
        void LogEvent(const std::string&, const std::string&) override {}
        GachaScreen& game;
    };

    void SetUp() override {
        EconomyGame::SetUp();
        context->SetAds(std::make_unique<FakeAds>(*this));
        // With holdInterstitial set, the callback is parked and the advert stays open until the
        // test calls heldInterstitial; only the latest callback is kept.
        context->result.showInterstitial = [this](std::function<void()> closed) {
            ++interstitials;
            if (holdInterstitial) heldInterstitial = std::move(closed);
            else if (closed) closed();
        };
    }

    void StartGame(int coins, std::initializer_list<const char*> tables = {"ItemMaster", "EquipmentMaster", "GachaMaster",
                                                                          "GachaLotMaster"}) {
        if (tables.size()) LoadShippedTables(tables);
        // Stored before the coin manager starts, so the balance is in place when Initialize runs.
        Framework::PlayerPrefsEx::SetInt("Coins", coins);
        Framework::CoinManager::Instance()->Initialize("bundle");
        ItemPossession::Instance()->Initialize();
        EquipmentManager::Instance()->Initialize();
    }

    GachaDialog* OpenDialog() {
        auto tmpl = engine::Resources::LoadTemplate("Prefabs/Gacha/GachaDialog");
        // EXPECT and not ASSERT, because ASSERT needs a function that returns void; the caller
        // must check for null itself.
        EXPECT_TRUE(tmpl);
        if (!tmpl) return nullptr;
        auto* obj = engine::ObjectLoader::InstantiateInto(*tmpl, nullptr);
        EXPECT_NE(obj, nullptr);
        if (!obj) return nullptr;
        auto* dialog = obj->GetComponent<GachaDialog>();
        dialog->Show([] {});
        Frames(2);
        return dialog;
    }

    [[nodiscard]] static int Coins() { return Framework::CoinManager::Instance()->Coins(); }

    bool videoWatched = true;
    int videos = 0;
    int interstitials = 0;
    bool holdInterstitial = false;
    std::function<void()> heldInterstitial;
};

}  // namespace Client::Game::Testing
