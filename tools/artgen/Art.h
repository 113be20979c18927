// Every picture the game ships besides the portraits: rarity frames, the UI sheet, item and product
// thumbnails, card placeholders, gacha banners and the window icon.
#pragma once

#include <vector>

#include "artgen/MasterInput.h"
#include "artgen/Paint.h"
#include "artgen/Sheet.h"

namespace artgen {

// Card frames surround a 512 x 640 portrait with a 24 px border.
constexpr int kFrameWidth = 560;
constexpr int kFrameHeight = 688;
constexpr int kFrameBorder = 24;

// The colour behind the frame's window; the reveal glow of a card takes it from the frame's centre.
[[nodiscard]] Rgb FrameCentreColour(int rarity);
void DrawFrame(cairo_t* cr, int rarity, double w, double h);

// UI sprites (panels, buttons, tabs, badges, gauges, effects...) in one sheet.
[[nodiscard]] std::vector<PackItem> UiSprites();
void DrawAppIcon(cairo_t* cr, double size);

// Item pictures.
void DrawCoin(cairo_t* cr, double cx, double cy, double r);
void DrawGemStone(cairo_t* cr, double cx, double cy, double r, double hue);
void DrawProduct(cairo_t* cr, const ProductArt& product, double size);
void DrawEmptySlot(cairo_t* cr, double w, double h);
void DrawCardBack(cairo_t* cr, double w, double h);

// A 600 x 260 gacha banner with its title and featured idols.
constexpr int kBannerWidth = 600;
constexpr int kBannerHeight = 260;
void DrawBanner(cairo_t* cr, const GachaArt& gacha, const BannerWords& words, const ArtCatalog& catalog, int index);

}  // namespace artgen
