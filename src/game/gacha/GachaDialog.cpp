/*
 * Runs the gacha screen: it builds a banner for each gacha, carries out draws, offers reward
 * videos and fills the odds and history panels. Show prepares the controller and builds the
 * banners, whose callbacks lead to _OnClickBanner and _OnClickRarityLot. A press then ends in a
 * video offer or in Draw, which grants the cards, records them, refreshes the banner and hands
 * over to the result view. The result view's buttons come back through _OnClickBanner for
 * currentGachaId, so a repeated draw passes the same checks as a first one.
 */
#include "game/gacha/GachaDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/ui/LayoutGroup.h"
#include "framework/core/AMath.h"
#include "framework/core/DateTimeEx.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/data/MasterManager.h"
#include "framework/server/CoinManager.h"
#include "game/context/GameContext.h"
#include "game/controller/TimeBonusController.h"
#include "game/gacha/GachaDraw.h"
#include "game/gacha/GachaHistory.h"
#include "game/model/master/EquipmentMaster.h"
#include "game/model/master/GachaMaster.h"
#include "game/model/master/ItemMaster.h"
#include "game/screen/FooterContainer.h"
#include "game/screen/GaugeContainer.h"
#include "game/screen/ResultDialogContainer.h"

namespace Client::Game {
namespace {
constexpr float kOddsRowHeight = 40;
constexpr float kHistoryLineHeight = 29;
constexpr int kHistoryCardsPerLine = 2;
constexpr const char* kRowText = "#5a4a58";

// The search resumes behind the inserted text, so a replacement that contains the pattern is not
// replaced again. The pattern must not be empty: it would match at each position and the loop
// would not end.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string GachaName(int gachaId) {
    const auto* gachas = Framework::MasterManager::Get<GachaMaster>();
    const GachaModel* row = gachas ? gachas->Get(gachaId) : nullptr;
    if (row && !row->name.empty()) return row->name;
    return "卡池" + std::to_string(gachaId);
}

std::string ItemName(int itemId) {
    const auto* items = Framework::MasterManager::Get<ItemMaster>();
    const ItemModel* row = items ? items->Get(itemId) : nullptr;
    return row ? row->name : "#" + std::to_string(itemId);
}

// A card without an EquipmentMaster row counts as rarity 0.
int Rarity(int itemId) {
    const auto* cards = Framework::MasterManager::Get<EquipmentMaster>();
    const EquipmentModel* row = cards ? cards->Get(itemId) : nullptr;
    return row ? row->rarity : 0;
}

// Rarity colours of the lists, from common to the rarest.
const char* RarityColour(int rarity) {
    static const char* colours[] = {"#7a6a78", "#5c8fd6", "#3fae8c", "#d88a2c", "#d6457a", "#a04ee0"};
    // The clamp keeps the index inside the table: rarity 0 takes the first colour and 7 would take
    // the last.
    return colours[std::clamp(rarity, 1, 6) - 1];
}
}  // namespace

// The shares are printed as percentages already, without scaling: 12.5 becomes "12.5000%".
std::string GachaDialog::RarityLotText(int level, const std::vector<std::pair<int, float>>& shares) {
    std::string text = "卡牌等级：" + std::to_string(level) + "\n";
    for (const auto& [rarity, share] : shares) {
        char value[32];
        std::snprintf(value, sizeof value, "%.4f", static_cast<double>(share));
        text += "稀有度" + std::to_string(rarity) + " : " + value + "%\n";
    }
    return text;
}

// Turns weights into hundredths of a percent by the largest remainder method, so that the rounded
// column still adds up to 100.00%. This relies on Total() being the sum of the non-negative
// weights. The result keeps the dictionary's order, which ShowOdds needs to line up two levels.
std::vector<std::pair<int, int>> GachaDialog::CardOdds(const Framework::LotDictionary<int>& dict) {
    std::vector<std::pair<int, int>> odds;
    int64_t total = dict.Total();
    if (dict.empty()) return odds;
    if (total <= 0) {
        // With no weight anywhere the first card is the one drawn.
        bool first = true;
        for (const auto& [id, w] : dict) {
            odds.emplace_back(id, first ? 10000 : 0);
            first = false;
        }
        return odds;
    }
    struct Part {
        size_t index;
        int64_t remainder;
    };
    std::vector<Part> parts;
    int64_t given = 0;
    for (const auto& [id, w] : dict) {
        // Widened before multiplying, since a weight above 214748 times 10000 would overflow a
        // 32-bit int. A negative weight counts as 0.
        int64_t scaled = static_cast<int64_t>(std::max(w, 0)) * 10000;
        odds.emplace_back(id, static_cast<int>(scaled / total));
        given += scaled / total;
        parts.push_back({odds.size() - 1, scaled % total});
    }
    // Cards with equal remainders stay in dictionary order, so the same weights give the same odds
    // each time.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const Part& a, const Part& b) { return a.remainder > b.remainder; });
    // Hands out what rounding down lost, one hundredth per card. Weights 1, 1, 1 give 3333 each
    // with 9999 given, so the first card gets the missing one: 3334, 3333, 3333.
    for (size_t i = 0; given < 10000 && i < parts.size(); ++i, ++given) odds[parts[i].index].second += 1;
    return odds;
}

// Expects a value that is not negative. The two-digit padding matters for small odds: 3334 gives
// "33.34%" and 5 gives "0.05%".
std::string GachaDialog::Percent2(int hundredths) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d%%", hundredths / 100, hundredths % 100);
    return text;
}

std::string GachaDialog::HistoryText(const GachaHistoryEntry& entry) {
    std::string text = std::string("<color=") + kRowText + "><b>" + entry.time + "</b>  " + GachaName(entry.gachaId) +
                       "  Lv" + std::to_string(entry.stepUpLevel) + "  " + std::to_string(entry.cards.size()) +
                       "张</color>";
    for (size_t i = 0; i < entry.cards.size(); ++i) {
        const auto& card = entry.cards[i];
        // Even indexes start a new line, including index 0, which ends the heading. OnClickHistory
        // computes the row height from this same layout, so the two must change together.
        text += i % kHistoryCardsPerLine == 0 ? "\n" : "  ";
        text += std::string("<color=") + RarityColour(card.rarity) + ">★" + std::to_string(card.rarity) +
                "</color> <color=" + kRowText + ">" + ItemName(card.itemId) + "</color>";
    }
    return text;
}

void GachaDialog::Show(std::function<void()> closed) {
    AnimationDialog::Show(std::move(closed));
    // The controller has to be ready before BuildBanners asks it for the list, levels and counts.
    _gachaController.Initialize();
    if (auto* odds = oddsPanel.get()) odds->SetActive(false);
    if (auto* history = historyPanel.get()) history->SetActive(false);
    auto* result = resultDialogContainer.get();
    // The banners stay hidden if the result view is still open when the dialog is shown; its
    // onClosed callback brings them back.
    if (auto* area = bannerArea.get()) area->SetActive(!(result && result->sceneObject()->activeSelf()));
    BuildBanners();
}

// Rows and handles are dropped together, so FindBanner does not search banners of an earlier
// build.
void GachaDialog::ReleaseBanners() {
    bannerRows_.Clear();
    bannerList.clear();
}

void GachaDialog::BuildBanners() {
    ReleaseBanners();
    auto* root = _scrollRootTransform.get();
    // The template is kept after the first successful load; a failed load is tried again at the
    // next build.
    if (!bannerTemplate_) bannerTemplate_ = engine::Resources::LoadTemplate(bannerTemplate);
    if (!root || !bannerTemplate_) {
        engine::Log::Error("GachaDialog: no banner list or no banner template " + bannerTemplate);
        return;
    }
    for (const GachaModel* gacha : _gachaController.GetGachaList()) {
        auto* banner = bannerRows_.Add<GachaBannerContainer>(*bannerTemplate_, root);
        if (!banner) {
            engine::Log::Error("GachaDialog: the banner template has no GachaBannerContainer");
            return;
        }
        banner->InitializeTransform();
        int id = gacha->gachaId;
        banner->Initialize(
            id, gacha->bannerTextureName, [this](int gid, ButtonType type) { _OnClickBanner(gid, type); },
            [this](int gid) { _OnClickRarityLot(gid); });
        std::shared_ptr<engine::Sprite> picture;
        const std::string& art = gacha->bannerTextureName;
        // The name is used as a sheet path and again after '#' as the sprite name. One that holds
        // a path character or '#' would change that address, so it is not loaded and the banner
        // shows the gacha's name instead.
        if (!art.empty() && art.find_first_of("/\\.#") == std::string::npos)
            picture = engine::Resources::LoadSprite(BannerSheetFolder + art + "#" + art);
        if (!picture)
            engine::Log::Warning("GachaDialog: gacha " + std::to_string(id) + " has no banner picture '" + art + "'");
        banner->SetBanner(picture, GachaName(id));
        // Draw makes the same level 1 test, so a banner with its buttons off and a refused draw
        // agree.
        banner->SetPoolEmpty(_gachaController.GetLotDict(id, 1).empty());
        banner->UpdateStepUpLevel(_gachaController.GetStepUpLevel(id));
        banner->UpdateCount(_gachaController.GetGachaCount(id), _gachaController.GetStepUpCount(id));
        bannerList.push_back(banner->handleAs<GachaBannerContainer>());
    }
}

// Handles whose banner is gone are skipped. Returns null when no banner matches, and Draw then
// leaves the banner refresh out.
GachaBannerContainer* GachaDialog::FindBanner(int gachaId) const {
    for (const auto& h : bannerList)
        if (auto* b = h.get(); b && b->gachaId == gachaId) return b;
    return nullptr;
}

void GachaDialog::_OnClickBanner(int gachaId, ButtonType buttonType) {
    auto* result = resultDialogContainer.get();
    // Comes before the other checks, so that neither a video nor a second draw can start while
    // cards are being revealed.
    if (result && result->revealing()) {
        engine::Log::Info("GachaDialog: a draw is still being shown; the tap is ignored");
        return;
    }
    if (buttonType == ButtonType::Ads) {
        GameContext::Of(*engine()).Run(OfferVideo(engine(), false));
        return;
    }
    // Holding exactly Price is enough to draw. Both draw sizes are checked against this one price;
    // the button type just sets the number of cards.
    if (Framework::CoinManager::Instance()->Coins() <= GachaDraw::Price - 1) {
        GameContext::Of(*engine()).Run(OfferVideo(engine(), true));
        return;
    }
    Draw(gachaId, buttonType == ButtonType::Gem10 ? GachaDraw::SmallDrawCount : GachaDraw::LargeDrawCount);
}

void GachaDialog::Draw(int gachaId, int count) {
    if (_gachaController.GetLotDict(gachaId, 1).empty()) {
        engine::Log::Warning("GachaDialog: gacha " + std::to_string(gachaId) + " has no cards; nothing is drawn");
        return;
    }
    // Remembered for the result view's buttons, which report an index and no gacha id.
    currentGachaId = gachaId;
    // Read before Execute, because the draw may raise the level. The old level goes into the
    // history and decides whether the banner's level text needs an update.
    int levelBefore = _gachaController.GetStepUpLevel(gachaId);
    GachaDrawResult drawn = GachaDraw::Execute(_gachaController, gachaId, count);
    if (!drawn.drawn) return;
    // Recorded before the result view is looked up, so the history has the draw even when there is
    // no view to show it.
    GachaHistory::Add(GachaHistory::Make(gachaId, levelBefore, drawn.itemIdList));
    if (auto* banner = FindBanner(gachaId)) {
        banner->UpdateCount(_gachaController.GetGachaCount(gachaId), _gachaController.GetStepUpCount(gachaId));
        if (drawn.levelAfter > levelBefore) banner->UpdateStepUpLevel(drawn.levelAfter);
    }
    auto* result = resultDialogContainer.get();
    if (!result) {
        engine::Log::Error("GachaDialog: no result view; the cards are granted without being shown");
        return;
    }
    result->onClick = [this](int index) { _OnResultButtonClick(index); };
    // A handler set in onOpenMembers replaces the default, which presses the footer's Equipment
    // button.
    result->onClickMembers = [this] {
        if (onOpenMembers) {
            onOpenMembers();
            return;
        }
        if (auto* world = this->world())
            if (auto* footer = world->FindObjectOfType<FooterContainer>(true))
                footer->OnClicked(static_cast<int>(FooterContainer::ButtonType::Equipment));
    };
    // Undoes the hiding of the banner area at the end of Draw; without it the banners would stay
    // hidden after the result closes.
    result->onClosed = [this] {
        if (auto* area = bannerArea.get()) area->SetActive(true);
    };
    result->SetGachaResult(drawn.itemIdList, itemFrameTemplate, "抽卡结果", drawn.newList, drawn.StepUpLevel());
    if (auto* area = bannerArea.get()) area->SetActive(false);
}

void GachaDialog::_OnResultButtonClick(int index) {
    if (auto* result = resultDialogContainer.get()) result->OnClose();
    // The index is cast straight to ButtonType, so 0 is the video, 1 the small draw and 2 the
    // large one. Other values just close the result.
    if (index < 0 || index > 2) return;
    _OnClickBanner(currentGachaId, static_cast<ButtonType>(index));
}

// A coroutine that suspends at each question and at the video, and ends early on an answer other
// than 1 or a failed video. It works from host and keeps its progress in local variables. Coins
// are added after the video has reported success.
engine::Routine GachaDialog::OfferVideo(engine::Engine* host, bool shortOfCoins) {
    auto& game = GameContext::Of(*host);
    if (shortOfCoins) {
        int minutes = TimeBonusController::Instance()->RestTime();
        std::string message = "金币不够。需要看广告视频获得金币吗？{0}（下一轮奖金在{1}分钟后）";
        // {0} becomes a line break and {1} the minutes until the next time bonus.
        message = ReplaceAll(ReplaceAll(message, "{0}", "\n"), "{1}", std::to_string(minutes));
        auto wants = game.dialogs().YesNo("金币不足", message);
        if (co_await std::move(wants) != 1) co_return;
    }
    // After three videos the player is no longer asked first.
    if (Framework::PlayerPrefsEx::GetInt(AdsCountKey, 0) <= 2) {
        auto sure = game.dialogs().YesNo("视频广告", "是否通过观看视频广告获取400～600枚金币？");
        if (co_await std::move(sure) != 1) co_return;
    }
    // Counted before playback, so a video that fails to play also uses up one of the questions.
    Framework::PlayerPrefsEx::SetInt(AdsCountKey, Framework::PlayerPrefsEx::GetInt(AdsCountKey, 0) + 1);
    engine::Completion<bool> played;
    game.ads().ShowReward(played.Callback());
    if (!co_await std::move(played)) {
        game.dialogs().ShowOkDialog("视频播放失败", "视频广告播放失败", {});
        co_return;
    }
    // The bounds repeat the range promised in the question above; change both together.
    int reward = Framework::AMath::Rand(400, 600);
    Framework::CoinManager::Instance()->Add(reward);
    game.dialogs().ShowOkDialog("观看完成", "金币" + std::to_string(reward) + "个已经获得！", {});
}

void GachaDialog::_OnClickRarityLot(int gachaId) {
    std::string text =
        RarityLotText(_gachaController.GetStepUpLevel(gachaId), _gachaController.GetRarityLot(gachaId, -1));
    engine::Log::Info(text);
    ShowOdds(gachaId);
}

// Logs and returns null when the template cannot be loaded or no row comes of it. The callers that
// build lists stop at the first null.
engine::SceneObject* GachaDialog::MakeRow(Framework::RowList& rows, const std::string& templatePath,
                                          engine::SceneObject* root) {
    auto tmpl = engine::Resources::LoadTemplate(templatePath);
    auto* row = tmpl ? rows.Add(*tmpl, root) : nullptr;
    if (!row) engine::Log::Error("GachaDialog: no row template " + templatePath);
    return row;
}

void GachaDialog::ShowOdds(int gachaId) {
    auto* panel = oddsPanel.get();
    auto* root = oddsRoot.get();
    if (!panel || !root) return;
    int level = _gachaController.GetStepUpLevel(gachaId);
    // A step-up count of -1 marks the top level. next is then 0, which the code below reads as "no
    // next level" and which leaves the second column empty.
    int next = _gachaController.GetStepUpCount(gachaId) == -1 ? 0 : level + 1;
    if (auto* t = oddsTitleText.get()) t->SetText(GachaName(gachaId) + "  提供概率");
    // The per-rarity shares exactly as the draw engine gives them, the next level's beside.
    auto now = _gachaController.GetRarityLot(gachaId, level);
    std::vector<std::pair<int, float>> then = next ? _gachaController.GetRarityLot(gachaId, next) : decltype(now){};
    std::string summary = "卡牌等级：" + std::to_string(level) +
                          (next ? "　（下一级 Lv" + std::to_string(next) + "）" : "　（最高等级）");
    for (const auto& [rarity, share] : now) {
        char value[32];
        std::snprintf(value, sizeof value, "%.4f%%", static_cast<double>(share));
        summary += "\n稀有度" + std::to_string(rarity) + " : " + value;
        // Matched by rarity and not by position, since the two levels need not list the same
        // rarities. Without a match the line shows the current share alone.
        for (const auto& [r2, s2] : then)
            if (r2 == rarity) {
                std::snprintf(value, sizeof value, "%.4f%%", static_cast<double>(s2));
                summary += std::string("  ▶  ") + value;
            }
    }
    if (auto* t = oddsSummaryText.get()) t->SetText(summary);

    oddsRows_.Clear();
    auto cur = CardOdds(_gachaController.GetLotDict(gachaId, level));
    // The rows below pair the two levels by position, so both dictionaries must list the same
    // cards in the same order.
    std::vector<std::pair<int, int>> nxt =
        next ? CardOdds(_gachaController.GetLotDict(gachaId, next)) : decltype(cur){};
    auto setText = [](engine::SceneObject* row, const char* path, const std::string& text) {
        if (auto* o = row->Find(path))
            if (auto* t = o->GetComponent<engine::Text>()) t->SetText(text);
    };
    if (auto* header = MakeRow(oddsRows_, oddsRowTemplate, root)) {
        setText(header, "Name", std::string("<color=") + kRowText + "><b>偶像</b></color>");
        setText(header, "Current", "<b>Lv" + std::to_string(level) + "</b>");
        setText(header, "Next", next ? "<b>Lv" + std::to_string(next) + "</b>" : "");
    }
    for (size_t i = 0; i < cur.size(); ++i) {
        auto* row = MakeRow(oddsRows_, oddsRowTemplate, root);
        // A missing template would fail for each further card too, so the loop ends after one
        // error.
        if (!row) break;
        int id = cur[i].first;
        int rarity = Rarity(id);
        setText(row, "Name",
                std::string("<color=") + RarityColour(rarity) + ">★" + std::to_string(rarity) +
                    "</color> <color=" + kRowText + ">" + ItemName(id) + "</color>");
        setText(row, "Current", Percent2(cur[i].second));
        setText(row, "Next", i < nxt.size() ? Percent2(nxt[i].second) : "");
    }
    // One row more than the cards, for the heading: 12 cards give 13 * 40 = 520.
    root->rect().sizeDelta.y = kOddsRowHeight * static_cast<float>(cur.size() + 1);
    panel->SetActive(true);
    panel->SetAsLastSibling();
}

void GachaDialog::OnClickCloseOdds() {
    if (auto* p = oddsPanel.get()) p->SetActive(false);
}

void GachaDialog::OnClickHistory() {
    auto* panel = historyPanel.get();
    auto* root = historyRoot.get();
    if (!panel || !root) return;
    historyRows_.Clear();
    auto entries = GachaHistory::Load();
    float height = 0;
    // Walks the loaded entries from last to first, so the last stored draw is at the top.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        auto* row = MakeRow(historyRows_, historyRowTemplate, root);
        if (!row) break;
        // One heading line plus the cards in pairs, rounded up: 11 cards take 1 + 6 = 7 lines, so
        // h is 7 * 29 + 16 = 219. With the gap of 8 the list grows by 227.
        int lines = 1 + static_cast<int>((it->cards.size() + kHistoryCardsPerLine - 1) / kHistoryCardsPerLine);
        float h = kHistoryLineHeight * static_cast<float>(lines) + 16;
        row->rect().sizeDelta.y = h;
        if (auto* label = row->Find("Text"))
            if (auto* t = label->GetComponent<engine::Text>()) t->SetText(HistoryText(*it));
        height += h + 8;
    }
    root->rect().sizeDelta.y = height;
    // Decided by the loaded entries and not by the rows built, so a missing row template does not
    // show the "empty" text.
    if (auto* empty = historyEmptyText.get()) empty->sceneObject()->SetActive(entries.empty());
    panel->SetActive(true);
    panel->SetAsLastSibling();
}

void GachaDialog::OnClickCloseHistory() {
    if (auto* p = historyPanel.get()) p->SetActive(false);
}

void GachaDialog::OnBackKey() {
    // One press closes one thing at most. The result view is asked first and ends the handling if
    // it used the key; then the odds panel is tried, then the history panel.
    if (auto* result = resultDialogContainer.get(); result && result->OnBackKey()) return;
    if (auto* p = oddsPanel.get(); p && p->activeSelf()) return OnClickCloseOdds();
    if (auto* p = historyPanel.get(); p && p->activeSelf()) return OnClickCloseHistory();
    // The gacha tab stays open: the back key has nothing else to close here.
}

LUMIROSE_COMPONENT(GachaDialog, "GachaDialog") {
    t.base<Framework::AnimationDialog>();
    t.field("_scrollRootTransform", &GachaDialog::_scrollRootTransform);
    t.field("bannerArea", &GachaDialog::bannerArea);
    t.field("bannerTemplate", &GachaDialog::bannerTemplate);
    t.field("itemFrameTemplate", &GachaDialog::itemFrameTemplate);
    t.field("resultDialogContainer", &GachaDialog::resultDialogContainer);
    t.field("oddsPanel", &GachaDialog::oddsPanel);
    t.field("oddsTitleText", &GachaDialog::oddsTitleText);
    t.field("oddsSummaryText", &GachaDialog::oddsSummaryText);
    t.field("oddsRoot", &GachaDialog::oddsRoot);
    t.field("oddsRowTemplate", &GachaDialog::oddsRowTemplate);
    t.field("historyPanel", &GachaDialog::historyPanel);
    t.field("historyRoot", &GachaDialog::historyRoot);
    t.field("historyEmptyText", &GachaDialog::historyEmptyText);
    t.field("historyRowTemplate", &GachaDialog::historyRowTemplate);
    // These three are bound by name. The banner and result handlers are reached through the
    // callbacks set in BuildBanners and Draw instead.
    t.op("OnClickHistory", &GachaDialog::OnClickHistory);
    t.op("OnClickCloseOdds", &GachaDialog::OnClickCloseOdds);
    t.op("OnClickCloseHistory", &GachaDialog::OnClickCloseHistory);
}

}  // namespace Client::Game
