#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ranking/RankingBoard.h"
#include "framework/ui/AnimationDialog.h"
#include "framework/ui/RowList.h"

namespace Client::Game {

// The ranking tab: posts the group's power and members when they changed, then lists ten players
// from the top or around the player. The first opening asks for a display name.
class RankingDialog : public Framework::AnimationDialog {
public:
    static constexpr const char* NamePromptedKey = "RankingNamePrompted";
    static constexpr const char* OfflineText = "无法连接排行榜服务器\n请稍后再试";
    static constexpr const char* EmptyText = "还没有排名记录";

    engine::Handle<engine::SceneObject> content;  // the rows' parent
    std::string bannerTemplate = "Prefabs/Ranking/RankingBanner";
    engine::Handle<engine::Image> topTab;
    engine::Handle<engine::Image> aroundTab;
    engine::Handle<engine::Text> statusText;  // offline or empty, over the list
    engine::Handle<engine::Text> nameText;
    engine::Handle<engine::Text> powerText;
    std::string tabSelectedSprite = "Sprites/UI/uiSheet#button_normal";
    std::string tabNormalSprite = "Sprites/UI/uiSheet#button_normal_lavender";

    using AnimationDialog::Show;
    void Show(const std::string& dialogAnimationName, std::function<void()> onClosed) override;
    // The two view buttons: 0 from the top, 1 around the player.
    void OnClickButton(int index);
    void OnClickName();
    void OnClickAccount();

    [[nodiscard]] Framework::RankingBoard& board() { return board_; }
    [[nodiscard]] const std::vector<Framework::RankingBoard::Row>& rows() const { return rows_; }

    void Awake() override;

private:
    void Begin();
    void ShowRows(const std::vector<Framework::RankingBoard::Row>& rows);
    void ClearRows();
    void UpdateTabs();
    void UpdatePlayerTexts();
    void SetStatus(const std::string& text);

    Framework::RankingBoard board_;
    std::vector<Framework::RankingBoard::Row> rows_;
    Framework::RowList banners_;
};

}  // namespace Client::Game
