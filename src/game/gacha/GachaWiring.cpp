/*
 * Connects the gacha's services to the running game. Install puts a house-video advert service in
 * the place of NoAds, queues a start step that keeps the header's gem text current, and hands over
 * the function that registers the script commands. A rewarded video sits in one process-wide slot
 * and answers its caller once, on closing, failure or replacement. The script commands return an
 * empty text on success and otherwise a message saying what did not match.
 */
#include "game/gacha/GachaWiring.h"

#include <memory>
#include <set>

#include "engine/Engine.h"
#include "engine/automation/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/sdk/Ads.h"
#include "engine/sdk/Sdk.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/data/MasterManager.h"
#include "framework/server/CoinManager.h"
#include "framework/server/GemManager.h"
#include "game/context/GameContext.h"
#include "game/model/ItemPossession.h"
#include "game/model/master/GachaLotMaster.h"
#include "game/model/master/ItemMaster.h"
#include "game/screen/ResultDialogContainer.h"

namespace Client::Game {
namespace {

// One rewarded video of the engine's house network: loaded, shown, and answered once with whether the
// countdown ran out (closing it early earns nothing). A failure to load or show answers false.
struct HouseVideo {
    std::shared_ptr<engine::sdk::FullScreenAd> ad;
    std::function<void(bool)> onClosed;
    bool earned = false;
    bool answered = false;
    void Answer(bool success) {
        // Several ad callbacks can lead here, and so can replacement by a newer video; only the
        // first one reaches the caller.
        if (answered) return;
        answered = true;
        if (auto cb = std::move(onClosed)) cb(success);
    }
};

// The video on screen, answered with false when another one replaces it.
struct CurrentVideo {
    std::shared_ptr<HouseVideo> video;
};
std::shared_ptr<HouseVideo>& currentVideo() { return engine::Process().value_or<CurrentVideo>().video; }

void ShowHouseVideo(engine::Engine& engine, std::function<void(bool)> onClosed) {
    auto* network = engine::sdk::ServiceOf<engine::sdk::AdNetwork>(&engine);
    if (!network) {
        engine::Log::Warning("[GachaWiring] no ad network: the rewarded video is not shown");
        if (onClosed) onClosed(false);
        return;
    }
    // The waiting caller of a video that is being replaced is told false before the slot is
    // overwritten.
    if (auto& old = currentVideo(); old && !old->answered) old->Answer(false);
    auto video = std::make_shared<HouseVideo>();
    video->onClosed = std::move(onClosed);
    // This slot is what keeps the video alive after the function returns, since the callbacks
    // below hold only weak pointers.
    currentVideo() = video;
    // The video owns the ad and the ad stores the callbacks, so a strong pointer in them would
    // form a cycle that keeps both alive.
    std::weak_ptr<HouseVideo> weak = video;
    auto load = [weak, network] {
        auto v = weak.lock();
        if (!v) return;
        v->ad = network->CreateRewarded("house-rewarded");
        v->ad->onAdLoaded = [weak] {
            if (auto v2 = weak.lock()) v2->ad->Show();
        };
        v->ad->onAdFailedToLoad = [weak](const engine::sdk::AdError&) {
            if (auto v2 = weak.lock()) v2->Answer(false);
        };
        v->ad->onAdFailedToShow = [weak](const engine::sdk::AdError&) {
            if (auto v2 = weak.lock()) v2->Answer(false);
        };
        // Earning is only noted here; the answer waits for onAdClosed, so a video closed without
        // this event answers false.
        v->ad->onUserEarnedReward = [weak](const engine::sdk::AdReward&) {
            if (auto v2 = weak.lock()) v2->earned = true;
        };
        v->ad->onAdClosed = [weak] {
            if (auto v2 = weak.lock()) v2->Answer(v2->earned);
        };
        v->ad->Load();
    };
    // The ad is created only once the network is initialised, either at once or from the callback
    // of Initialize.
    if (network->initialized())
        load();
    else
        network->Initialize([load](const std::vector<engine::sdk::AdapterStatus>&) { load(); });
}

// The engine's house network as the game's advert service, until the advert controller takes the slot.
class HouseAds : public Framework::IAds {
public:
    explicit HouseAds(engine::Engine& engine) : engine_(engine) {}
    void ShowReward(std::function<void(bool)> onClosed) override { ShowHouseVideo(engine_, std::move(onClosed)); }
    void LogEvent(const std::string&, const std::string&) override {}

private:
    engine::Engine& engine_;
};

// std::stoi stops at the first character that does not belong to the number, so "12x" uses 2 of 3
// characters and ok becomes false. Empty text and numbers beyond int throw, which also ends as
// false.
int ParseInt(const std::string& text, bool& ok) {
    try {
        size_t used = 0;
        int v = std::stoi(text, &used);
        ok = used == text.size();
        return v;
    } catch (...) {
        ok = false;
        return 0;
    }
}

// Spaces at the ends or in a row give no empty words, so callers can go by the number of words.
std::vector<std::string> Words(const std::string& args) {
    std::vector<std::string> words;
    std::string word;
    for (char c : args) {
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

// Declared ahead because Install takes its address before the definition further down.
void AddScriptCommands(engine::ScriptRunner& runner);

}  // namespace

void Gacha::Install(GameContext& context) {
    // Only a NoAds service is replaced; another one set earlier stays.
    if (dynamic_cast<Framework::NoAds*>(&context.ads())) context.SetAds(std::make_unique<HouseAds>(context.engine()));
    // The header's gem text follows the gem wallet too.
    GameContext* ctx = &context;
    // The step keeps a plain pointer to the context, which therefore has to outlive both the step
    // and the gem subscription.
    context.mainScreen.initSteps.push_back([ctx] {
        auto* gems = Framework::GemManager::Instance();
        ctx->gemsShown = gems->onChangeValue().Connect([ctx](int value) { ctx->header().ShowGems(value); });
        // Shows the present balance without waiting for a change.
        ctx->header().ShowGems(gems->Gems());
    });
    context.scriptCommands.push_back(&AddScriptCommands);
}

namespace {
void AddScriptCommands(engine::ScriptRunner& runner) {
    runner.AddCommand("set-coins", [](const std::string& args) -> std::string {
        bool ok = false;
        int coins = ParseInt(args, ok);
        if (!ok) return "set-coins wants a whole number";
        Framework::CoinManager::Instance()->Set(coins);
        return "";
    });
    runner.AddCommand("expect-coins", [](const std::string& args) -> std::string {
        // "100..200" splits at position 3 into 100 and 200, both ends included. Without dots the
        // whole text is the low end and the high end equals it, which is why ok2 starts as true.
        auto dots = args.find("..");
        bool ok = false, ok2 = true;
        int low = ParseInt(args.substr(0, dots), ok);
        int high = dots == std::string::npos ? low : ParseInt(args.substr(dots + 2), ok2);
        if (!ok || !ok2) return "expect-coins wants N or MIN..MAX";
        int now = Framework::CoinManager::Instance()->Coins();
        return now >= low && now <= high ? "" : "the coins are " + std::to_string(now);
    });
    runner.AddCommand("expect-owned", [](const std::string& args) -> std::string {
        auto words = Words(args);
        bool ok = !words.empty();
        int want = ok ? ParseInt(words[0], ok) : 0;
        int gachaId = 0;
        if (ok && words.size() > 1) gachaId = ParseInt(words[1], ok);
        if (!ok) return "expect-owned wants TOTAL [GACHA]";
        const auto* items = Framework::MasterManager::Get<ItemMaster>();
        const auto* lots = Framework::MasterManager::Get<GachaLotMaster>();
        if (!items || !lots) return "the master tables are not loaded";
        std::set<int> pool;
        for (const auto* row : lots->GetList(gachaId)) pool.insert(row->itemId);
        int total = 0;
        for (const auto& row : items->allList()) {
            if (row->GetItemType() != ItemModel::ItemType::Idol) continue;
            int n = ItemPossession::Instance()->GetItemCount(row->id);
            total += n;
            // Gacha 0, also the value when none is named, skips the pool check. Otherwise the
            // first owned idol outside the pool ends the command before the total is compared.
            if (n > 0 && gachaId != 0 && !pool.count(row->id))
                return "card " + std::to_string(row->id) + " is owned but not in gacha " + std::to_string(gachaId);
        }
        return total == want ? "" : "the player owns " + std::to_string(total) + " idol copies";
    });
    runner.AddCommand("expect-result", [&runner](const std::string& args) -> std::string {
        bool ok = false;
        int want = ParseInt(args, ok);
        if (!ok) return "expect-result wants a number of cards";
        auto* view = runner.engine().world().FindObjectOfType<ResultDialogContainer>(true);
        if (!view) return "there is no result view";
        // The checks go from cards present to cards landed to view finished, so the message names
        // the earliest stage that falls short.
        if (view->frameCount() != want) return "the result view holds " + std::to_string(view->frameCount()) + " cards";
        if (view->landedCount() != want) return std::to_string(view->landedCount()) + " cards have landed";
        return view->completed() ? "" : "the result view has not finished";
    });
    runner.AddCommand("expect-pref", [](const std::string& args) -> std::string {
        auto words = Words(args);
        bool ok = words.size() == 2;
        int want = ok ? ParseInt(words[1], ok) : 0;
        if (!ok) return "expect-pref wants KEY N";
        // A key that is not saved reads as 0, so expecting 0 also passes for a missing key.
        int now = Framework::PlayerPrefsEx::GetInt(words[0], 0);
        return now == want ? "" : words[0] + " is " + std::to_string(now);
    });
}
}  // namespace

}  // namespace Client::Game
