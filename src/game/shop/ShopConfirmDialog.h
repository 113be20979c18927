#pragma once
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/ui/AnimationDialog.h"
#include "game/model/master/ShopMaster.h"

namespace Client::Game {

// "Buy this for that much?" with the product's picture. Yes and No close the panel and answer at once.
class ShopConfirmDialog : public Framework::AnimationDialog {
public:
    std::function<void()> onClickedYesButton;
    std::function<void()> onClickedNoButton;
    engine::Handle<engine::Image> thumbnail;
    engine::Handle<engine::Text> comment;
    engine::Handle<engine::Button> noButton;  // Return's answer: a purchase is never one keypress away

    using AnimationDialog::Show;
    void Show(const ShopModel& model, std::function<void()> onClickedYes, std::function<void()> onClickedNo);
    void OnClickedYes();
    void OnClickedNo();
    void OnBackKey() override { OnClickedNo(); }
    engine::Button* DefaultButton() override { return noButton.get(); }

    // The sentence for a shop entry: 「name」x count, currency word, price.
    [[nodiscard]] static std::string Sentence(const ShopModel& model);
};

}  // namespace Client::Game
