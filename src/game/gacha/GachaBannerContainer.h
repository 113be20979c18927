#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/SystemBehaviour.h"

namespace Client::Game {

class GaugeContainer;

// One gacha on the gacha screen: its picture, step-up level and gauge, the two draw buttons, the video
// button and the odds button.
class GachaBannerContainer : public Framework::SystemBehaviour {
public:
    // Both draw buttons cost coins whatever their names say.
    enum class ButtonType { Ads = 0, Gem10 = 1, Gem33 = 2 };

    engine::Handle<engine::Image> bannerSprite;
    engine::Handle<engine::Text> stepupLevel;
    engine::Handle<GaugeContainer> gauge;
    engine::Handle<engine::Text> nameText;       // the gacha's name, shown when it has no picture
    engine::Handle<engine::SceneObject> notice;  // the band that says why the buttons are off
    engine::Handle<engine::Text> noticeText;
    engine::Handle<engine::Button> gem10Button;
    engine::Handle<engine::Button> gem33Button;
    engine::Handle<engine::Button> rarityLotButton;
    std::function<void(int gachaId, ButtonType type)> onClicked;
    std::function<void(int gachaId)> onRarityLotClicked;
    int gachaId = 0;

    void Initialize(int id, const std::string& bannerTexture, std::function<void(int, ButtonType)> onClick,
                    std::function<void(int)> onRarityLotClick);
    void UpdateButton() {}
    void UpdateStepUpLevel(int level);
    void UpdateCount(int count, int maxCount);
    // The picture, or the gacha's name on the plain banner when there is none.
    void SetBanner(std::shared_ptr<engine::Sprite> picture, const std::string& name);
    // A gacha without cards: its draw and odds buttons are off and the banner says why.
    void SetPoolEmpty(bool empty);
    [[nodiscard]] bool poolEmpty() const { return poolEmpty_; }

    void OnClick(const std::string& key);
    void OnClickRarityLot();

    // "Ads", "Gem10" or "Gem33"; false for any other key.
    [[nodiscard]] static bool ParseButtonType(const std::string& key, ButtonType& type);

private:
    bool poolEmpty_ = false;
};

}  // namespace Client::Game
