/*
 * Paints one gacha banner in layers: background and light, featured idols, sparkles, title block,
 * border. The drawing order decides what covers what. Featured puts the cairo state back after
 * itself, while FitTitle leaves its font selected, and the text drawn after it relies on that
 * size.
 */
#include <algorithm>
#include <cmath>

#include "artgen/Art.h"
#include "artgen/Portrait.h"

namespace artgen {
namespace {

// Steps the size down by 2 until the title fits, stopping at 18, so a very long title can still
// come out wider than maxWidth.
void FitTitle(cairo_t* cr, const std::string& title, double maxWidth, double startSize) {
    double size = startSize;
    SelectUiFont(cr, size);
    while (size > 18 && TextWidth(cr, title) > maxWidth) {
        size -= 2;
        SelectUiFont(cr, size);
    }
}

void Featured(cairo_t* cr, const IdolCard& card, double cx, double top, double scale) {
    cairo_save(cr);
    cairo_translate(cr, cx - kPortraitWidth * scale / 2, top);
    cairo_scale(cr, scale, scale);
    // Only the idol, on a soft round light instead of her card background.
    cairo_arc(cr, 256, 330, 250, 0, 2 * kPi);
    cairo_clip(cr);
    DrawPortrait(cr, LookForIdol(card.ordinal), card.rarity);
    cairo_restore(cr);
    cairo_save(cr);
    // Drawn outside the scaled state so the line stays 5 px wide; at scale 0.44 the ring has a
    // radius of 110 px.
    cairo_arc(cr, cx, top + 330 * scale, 250 * scale, 0, 2 * kPi);
    SetRgb(cr, {1, 1, 1}, 0.95);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace

void DrawBanner(cairo_t* cr, const GachaArt& gacha, const BannerWords& words, const ArtCatalog& catalog, int index) {
    const double w = kBannerWidth, h = kBannerHeight;
    // The index must not be negative, as it picks the hue directly; 7 gives 200 again.
    const double hues[] = {335, 200, 280, 160, 30, 0};
    const double hue = hues[index % 6];
    const bool rainbow = index % 3 == 2;

    RoundedRect(cr, 0, 0, w, h, 22);
    cairo_save(cr);
    // The path is kept after clipping because the background fill below uses it.
    cairo_clip_preserve(cr);
    auto bg = Linear(0, 0, w, h);
    if (rainbow) {
        for (int i = 0; i <= 6; ++i) AddStop(bg.get(), i / 6.0, Hsv(i * 50.0 - 10, 0.4, 1.0));
    } else {
        AddStop(bg.get(), 0.0, Hsv(hue, 0.25, 1.0));
        AddStop(bg.get(), 0.6, Hsv(hue + 15, 0.5, 0.98));
        AddStop(bg.get(), 1.0, Hsv(hue + 35, 0.65, 0.85));
    }
    cairo_set_source(cr, bg.get());
    cairo_fill(cr);
    // Stripes and a burst of light behind the idols.
    SetRgb(cr, {1, 1, 1}, 0.16);
    cairo_set_line_width(cr, 22);
    // The stripes lean 45 degrees, so they start at x = -300 to cover the top-left corner as well.
    for (int i = -6; i < 20; ++i) {
        cairo_move_to(cr, i * 50.0, h);
        cairo_line_to(cr, i * 50.0 + h, 0);
    }
    cairo_stroke(cr);
    auto burst = Radial(w * 0.72, h * 0.55, 10, 260);
    AddStop(burst.get(), 0.0, {1, 1, 1}, 0.95);
    AddStop(burst.get(), 1.0, {1, 1, 1}, 0.0);
    cairo_set_source(cr, burst.get());
    cairo_paint(cr);

    std::vector<const IdolCard*> cards;
    for (int id : gacha.featuredCardIds)
        if (const IdolCard* c = catalog.FindIdol(id)) cards.push_back(c);
    // Side idols first so the lead stands in front.
    if (cards.size() >= 2) Featured(cr, *cards[1], w * 0.55, 62, 0.34);
    // This circle reaches x = 625, and the banner's clip cuts off the last 25 px.
    if (cards.size() >= 3) Featured(cr, *cards[2], w * 0.9, 62, 0.34);
    if (!cards.empty()) Featured(cr, *cards[0], w * 0.73, 22, 0.44);

    // Seeded from the gacha id, so the language copies of a banner share their sparkles.
    Rng rng(MixSeed(0xBA77E2, static_cast<uint64_t>(gacha.gachaId)));
    for (int i = 0; i < 12; ++i)
        Sparkle(cr, rng.Uniform(10, w - 10), rng.Uniform(10, h - 10), rng.Uniform(5, 14), {1, 1, 1}, 0.9);

    // Title block on the left.
    const Rgb deep = rainbow ? HexRgb(0xB0407F) : Hsv(hue + 10, 0.75, 0.6);
    // A title of words that does not fit one line large goes on two, split at the space nearest its middle.
    SelectUiFont(cr, 30);
    // Counted in bytes. "Spring Idol Festival" has its middle at 10 and spaces at 6 and 11, so it
    // splits at 11; on a tie the earlier space stays.
    const size_t middle = words.title.size() / 2;
    size_t split = std::string::npos;
    for (size_t at = words.title.find(' '); at != std::string::npos; at = words.title.find(' ', at + 1))
        if (split == std::string::npos ||
            (at > middle ? at - middle : middle - at) < (split > middle ? split - middle : middle - split))
            split = at;
    if (TextWidth(cr, words.title) > w * 0.5 && split != std::string::npos) {
        const std::string first = words.title.substr(0, split), second = words.title.substr(split + 1);
        // Both lines stay below the level badge the gacha screen lays over the top-left corner.
        FitTitle(cr, TextWidth(cr, first) > TextWidth(cr, second) ? first : second, w * 0.5, 30);
        OutlinedText(cr, first, w * 0.27, h * 0.355, {1, 1, 1}, deep, 8);
        OutlinedText(cr, second, w * 0.27, h * 0.5, {1, 1, 1}, deep, 8);
    } else {
        FitTitle(cr, words.title, w * 0.5, 40);
        OutlinedText(cr, words.title, w * 0.27, h * 0.42, {1, 1, 1}, deep, 9);
    }
    const std::string& sub = words.rateUp;
    FitTitle(cr, sub, 180, 20);
    // Text that is still too wide at the smallest size widens the pill instead of running out of
    // it.
    const double pill = std::max(200.0, TextWidth(cr, sub) + 24);
    RoundedRect(cr, w * 0.27 - pill / 2, h * 0.55, pill, 38, 19);
    SetRgb(cr, {1, 1, 1}, 0.92);
    cairo_fill(cr);
    SetRgb(cr, deep);
    cairo_move_to(cr, w * 0.27 - TextWidth(cr, sub) / 2, h * 0.55 + 27);
    cairo_show_text(cr, sub.c_str());
    SelectUiFont(cr, 17);
    OutlinedText(cr, "STEP UP!", w * 0.27, h * 0.88, HexRgb(0xFFF3A6), deep, 5);
    // Ends the rounded clip, which would otherwise shave the outer edge of the border.
    cairo_restore(cr);

    RoundedRect(cr, 2, 2, w - 4, h - 4, 20);
    SetRgb(cr, {1, 1, 1});
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

}  // namespace artgen
