#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/SystemBehaviour.h"

namespace Client::Game {

// One row of the ranking list: the rank, the name, the points and the group's idol pictures.
class RankingBanner : public Framework::SystemBehaviour {
public:
    static constexpr const char* NoNameText = "无名玩家";

    engine::Handle<engine::Text> rankText;
    engine::Handle<engine::Text> nameText;
    engine::Handle<engine::Text> pointText;
    std::vector<engine::Handle<engine::Image>> imageList;
    engine::Handle<engine::Image> background;  // tinted for the player's own row
    std::string normalSprite = "Sprites/UI/uiSheet#list_item";
    std::string playerSprite = "Sprites/UI/uiSheet#panel_pink";

    // Image i shows sprite i while there is one, and is hidden past the list's end. An empty name shows
    // as NoNameText.
    void Initialize(int rank, const std::string& name, int point,
                    const std::vector<std::shared_ptr<engine::Sprite>>& spriteList);
    void SetPlayer(bool isPlayer);

private:
    int nameFontSize_ = 0;  // the template's size, before any fitting
};

}  // namespace Client::Game
