#pragma once

// The gacha screen behind the gacha tab: one banner per open gacha in a scroll list; draws for coins
// with the result view on top; the rewarded video for coins; the odds of a gacha (per rarity and per
// card, at its level and the next); and the player's draw history.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "framework/ui/AnimationDialog.h"
#include "framework/ui/RowList.h"
#include "game/controller/GachaController.h"
#include "game/gacha/GachaBannerContainer.h"

namespace engine {
struct Template;
}

namespace Client::Game {

class ResultDialogContainer;
struct GachaHistoryEntry;

class GachaDialog : public Framework::AnimationDialog {
public:
    using ButtonType = GachaBannerContainer::ButtonType;
    static constexpr const char* AdsCountKey = "AdsCount";
    static constexpr const char* BannerSheetFolder = "Sprites/Banners/";

    engine::Handle<engine::SceneObject> _scrollRootTransform;
    // The banner list and its bar: hidden while the opaque result view covers them (nothing to draw).
    engine::Handle<engine::SceneObject> bannerArea;
    std::string bannerTemplate = "Prefabs/Gacha/GachaBanner";
    std::string itemFrameTemplate;  // the card frame the result view shows (set in the layout)
    engine::Handle<ResultDialogContainer> resultDialogContainer;
    // The odds view.
    engine::Handle<engine::SceneObject> oddsPanel;
    engine::Handle<engine::Text> oddsTitleText;
    engine::Handle<engine::Text> oddsSummaryText;
    engine::Handle<engine::SceneObject> oddsRoot;
    std::string oddsRowTemplate = "Prefabs/Gacha/GachaOddsRow";
    // The draw history.
    engine::Handle<engine::SceneObject> historyPanel;
    engine::Handle<engine::SceneObject> historyRoot;
    engine::Handle<engine::Text> historyEmptyText;
    std::string historyRowTemplate = "Prefabs/Gacha/GachaHistoryRow";
    int currentGachaId = 0;
    std::vector<engine::Handle<GachaBannerContainer>> bannerList;
    // Where "to the members" leads (the footer's members tab).
    std::function<void()> onOpenMembers;

    using AnimationDialog::Show;
    void Show(std::function<void()> onClosed) override;

    void _OnClickBanner(int gachaId, ButtonType buttonType);
    void _OnClickRarityLot(int gachaId);
    // Short of coins or asked for by the video button: asks (unless three videos were watched), plays
    // the rewarded video, and pays 400 to 600 coins when it was watched to its end.
    static engine::Routine OfferVideo(engine::Engine* host, bool shortOfCoins);
    void _OnResultButtonClick(int index);
    void OnClickHistory();
    void OnClickCloseOdds();
    void OnClickCloseHistory();
    void OnBackKey() override;

    [[nodiscard]] GachaController& gachaController() { return _gachaController; }
    [[nodiscard]] GachaBannerContainer* FindBanner(int gachaId) const;

    // The odds text of the rarities as the draw engine gives them ("卡牌等级：…" then one line per rarity).
    [[nodiscard]] static std::string RarityLotText(int level, const std::vector<std::pair<int, float>>& shares);
    // Each card's chance in hundredths of a percent, in pool order; the values add up to 10000 exactly
    // (largest remainders take the rounding) unless the pool is empty. All weights 0: the first card.
    [[nodiscard]] static std::vector<std::pair<int, int>> CardOdds(const Framework::LotDictionary<int>& dict);
    [[nodiscard]] static std::string Percent2(int hundredths);
    // One history line per draw: time, gacha, level, and the cards with their rarities.
    [[nodiscard]] static std::string HistoryText(const GachaHistoryEntry& entry);

private:
    void BuildBanners();
    void ReleaseBanners();
    void Draw(int gachaId, int count);
    void ShowOdds(int gachaId);
    static engine::SceneObject* MakeRow(Framework::RowList& rows, const std::string& templatePath,
                                        engine::SceneObject* root);
    Framework::RowList bannerRows_, oddsRows_, historyRows_;

    GachaController _gachaController;
    std::shared_ptr<const engine::Template> bannerTemplate_;
};

}  // namespace Client::Game
