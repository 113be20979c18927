// Idol portraits: a bust of the idol on a 512 x 640 card. Everything that makes an idol herself
// (face, hair, eyes, skin, favourite colours) comes from her look; the rarity only adds splendour.
#pragma once

#include "artgen/Paint.h"

#include <cstdint>

namespace artgen {

constexpr int kPortraitWidth = 512;
constexpr int kPortraitHeight = 640;

enum class HairStyle { LongStraight, TwinTails, Bob, Ponytail, Buns, LongWavy, SideTail, HimeCut, Count };
enum class Bangs { Split, Swept, Blunt, Count };
enum class Mouth { Smile, Open, Cat, Sing, Count };
enum class EyeShape { Round, Upturned, Droopy, Count };
enum class Neckline { Round, Sailor, VNeck, Count };
enum class Charm { Bow, Flower, Star, Heart, Count };
enum class BackPattern { Dots, Hearts, Stars, Stripes, Count };

struct IdolLook {
    Rgb hair;
    Rgb eyes;
    Rgb skin;
    Rgb outfit;
    Rgb accent;
    double backgroundHue = 0.0;
    HairStyle hairStyle = HairStyle::LongStraight;
    Bangs bangs = Bangs::Split;
    Mouth mouth = Mouth::Smile;
    EyeShape eyeShape = EyeShape::Round;
    Neckline neckline = Neckline::Round;
    Charm charm = Charm::Bow;
    BackPattern pattern = BackPattern::Dots;
    bool wings = true;       // rarity 6: wings, or ribbons when false
    bool mirrored = false;   // which side the side tail, swept bangs and charm sit on
    double faceWidth = 1.0;  // small per-idol variation of the face shape
    uint64_t seed = 0;       // sparkle placement and pattern jitter
};

// The look of the idol with this ordinal (0, 1, 2, ... over the cast). Neighbouring ordinals differ in
// hair colour, hair style, eye colour and background hue, so idols are easy to tell apart.
[[nodiscard]] IdolLook LookForIdol(int ordinal);

// Draws the portrait into the current user space, covering (0,0)-(512,640). Rarity is 1..6.
void DrawPortrait(cairo_t* cr, const IdolLook& look, int rarity);

}  // namespace artgen
