// The window-against-headless comparison: the same frame drawn at two sizes matches, and what the
// window alone got wrong (a card drawn as an empty frame, a screen left dark) does not.
#include <gtest/gtest.h>

#include "shotcompare/ShotCompare.h"

using shotcompare::Picture;

namespace {

// A backdrop with a grid of cards, each a small picture with stripes, drawn at the size asked for
// (640 x 1136 headless, 360 x 640 in a window); `blank` cards are drawn as a flat frame colour.
Picture Screen(int w, int h, int blank = 0, bool dark = false) {
    Picture p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255)};
    int card = 0;
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col, ++card) {
            const int x0 = (40 + col * 115) * w / 640, y0 = (100 + row * 130) * h / 1136;
            const int x1 = (130 + col * 115) * w / 640, y1 = (210 + row * 130) * h / 1136;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    uint8_t* px = &p.rgba[(static_cast<size_t>(y) * w + x) * 4];
                    const bool stripe = ((y - y0) * 16 / std::max(1, y1 - y0)) % 2;
                    const uint8_t v = card < blank ? 210 : stripe ? 40 : 180;
                    px[0] = v;
                    px[1] = static_cast<uint8_t>(card < blank ? 210 : 100);
                    px[2] = static_cast<uint8_t>(card < blank ? 230 : 160);
                }
        }
    if (dark)
        for (size_t i = 0; i < p.rgba.size(); i += 4) p.rgba[i] = p.rgba[i + 1] = p.rgba[i + 2] = 10;
    return p;
}

TEST(ShotCompare, TheSameFrameAtTwoSizesMatchesAndWhatTheWindowGotWrongDoesNot) {
    const Picture headless = Screen(640, 1136);
    struct Case {
        const char* what;
        Picture window;
        double atLeast, atMost;  // share of the cells that differ
        int solidAtLeast, solidAtMost;
    };
    const Case cases[] = {
        {"the same screen in a 360 x 640 window", Screen(360, 640), 0.0, 0.005, 0, 0},
        {"and in a 720 x 1280 one", Screen(720, 1280), 0.0, 0.005, 0, 0},
        {"one card drawn blank", Screen(360, 640, 1), 0.005, 0.03, 50, 200},
        {"34 cards blank", Screen(360, 640, 34), 0.2, 1.0, 2000, 14400},
        {"a screen left dark", Screen(360, 640, 0, true), 0.9, 1.0, 10000, 14400},
    };
    for (const auto& c : cases) {
        const auto r = shotcompare::Compare(c.window, headless, {});
        EXPECT_GE(r.share(), c.atLeast) << c.what;
        EXPECT_LE(r.share(), c.atMost) << c.what;
        EXPECT_GE(r.solid, c.solidAtLeast) << c.what;
        EXPECT_LE(r.solid, c.solidAtMost) << c.what;
    }
    EXPECT_EQ(shotcompare::Compare(Picture{}, headless, {}).cells, 0) << "an empty picture compares nothing";
}

}  // namespace
