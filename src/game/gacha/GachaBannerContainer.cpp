/*
 * Shows the state of one gacha and turns button presses into callbacks carrying its id. The owner
 * calls Initialize first, then pushes picture, pool state, level and count in; nothing is fetched
 * here. Each widget handle may be empty, in which case that part is skipped. A press arrives as a
 * text key, is parsed to a ButtonType and is passed on unless the pool is empty.
 */
#include "game/gacha/GachaBannerContainer.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "game/screen/GaugeContainer.h"

namespace Client::Game {

// On an unknown key type is left as it was, so callers must check the result first.
bool GachaBannerContainer::ParseButtonType(const std::string& key, ButtonType& type) {
    if (key == "Ads")
        type = ButtonType::Ads;
    else if (key == "Gem10")
        type = ButtonType::Gem10;
    else if (key == "Gem33")
        type = ButtonType::Gem33;
    else
        return false;
    return true;
}

void GachaBannerContainer::Initialize(int id, const std::string&, std::function<void(int, ButtonType)> onClick,
                                      std::function<void(int)> onRarityLotClick) {
    gachaId = id;
    onClicked = std::move(onClick);
    onRarityLotClicked = std::move(onRarityLotClick);
    UpdateButton();
}

void GachaBannerContainer::UpdateStepUpLevel(int level) {
    if (auto* t = stepupLevel.get()) t->SetText("Lv" + std::to_string(level));
}

void GachaBannerContainer::UpdateCount(int count, int maxCount) {
    // A maxCount of -1 hides the gauge. A maxCount of 0 shows it but leaves its value alone, which
    // avoids dividing by zero; 3 of 10 fills it to 0.3.
    auto* g = gauge.get();
    if (!g) return;
    g->SetActive(maxCount != -1);
    if (maxCount > 0) {
        g->SetValue(static_cast<float>(count) / static_cast<float>(maxCount));
        g->SetProgressText(count, maxCount);
    }
}

void GachaBannerContainer::SetBanner(std::shared_ptr<engine::Sprite> picture, const std::string& name) {
    bool plain = picture == nullptr;
    if (auto* img = bannerSprite.get()) {
        img->sprite = picture;
        img->color = plain ? engine::Color{0.97f, 0.80f, 0.90f, 1} : engine::Color::White();
    }
    if (auto* t = nameText.get()) {
        // The name is set even when a picture hides it.
        t->SetText(name);
        t->sceneObject()->SetActive(plain);
    }
}

void GachaBannerContainer::SetPoolEmpty(bool empty) {
    poolEmpty_ = empty;
    // The video button is not in this list, so it keeps working for an empty gacha, as OnClick
    // also allows.
    for (auto* b : {gem10Button.get(), gem33Button.get(), rarityLotButton.get()})
        if (b) b->interactable = !empty;
    if (auto* t = noticeText.get()) t->SetText(empty ? "此卡池暂无卡牌，无法抽卡" : "");
    if (auto* band = notice.get()) band->SetActive(empty);
}

void GachaBannerContainer::OnClick(const std::string& key) {
    ButtonType type{};
    if (!ParseButtonType(key, type)) {
        engine::Log::Warning("GachaBannerContainer: unknown button key " + key);
        return;
    }
    // Checked here as well as through interactable, so a call that does not depend on the button's
    // state is stopped too.
    if (poolEmpty_ && type != ButtonType::Ads) return;
    if (onClicked) onClicked(gachaId, type);
}

void GachaBannerContainer::OnClickRarityLot() {
    if (poolEmpty_) return;
    if (onRarityLotClicked) onRarityLotClicked(gachaId);
}

LUMIROSE_COMPONENT(GachaBannerContainer, "GachaBannerContainer") {
    t.base<Framework::SystemBehaviour>();
    t.field("bannerSprite", &GachaBannerContainer::bannerSprite);
    t.field("stepupLevel", &GachaBannerContainer::stepupLevel);
    t.field("gauge", &GachaBannerContainer::gauge);
    t.field("nameText", &GachaBannerContainer::nameText);
    t.field("notice", &GachaBannerContainer::notice);
    t.field("noticeText", &GachaBannerContainer::noticeText);
    t.field("gem10Button", &GachaBannerContainer::gem10Button);
    t.field("gem33Button", &GachaBannerContainer::gem33Button);
    t.field("rarityLotButton", &GachaBannerContainer::rarityLotButton);
    t.op("OnClick", &GachaBannerContainer::OnClick);
    t.op("OnClickRarityLot", &GachaBannerContainer::OnClickRarityLot);
}

}  // namespace Client::Game
