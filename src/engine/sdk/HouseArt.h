#pragma once
#include <memory>

#include "engine/render/Texture.h"

namespace engine::sdk {

// The made-up product the house adverts promote: "星糖甜品屋", a dessert-shop game. Its pictures are
// painted in code once per ad network.
struct HouseArt {
    std::shared_ptr<Sprite> poster;      // 520 x 400, rounded, a cupcake on a plate with sweets around
    std::shared_ptr<Sprite> icon;        // 160 x 160 app icon
    std::shared_ptr<Sprite> background;  // full-screen gradient behind the advert
    std::shared_ptr<Sprite> button;      // orange gradient for the call to action, 9-sliced
    static HouseArt Paint();
};

// The game's own icon for the review sheet: a rose on a rounded square.
[[nodiscard]] std::shared_ptr<Sprite> PaintGameIcon();

}  // namespace engine::sdk
