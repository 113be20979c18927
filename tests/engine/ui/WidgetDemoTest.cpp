// The widget demo scene (fixtures/Scenes/WidgetDemo.json) played as a person would: scroll the card
// grid, switch the low-quality toggle, move the volume, type a promotion code, then look at the frame.
#include <sstream>

#include "engine/core/ObjectLoader.h"
#include "engine/core/World.h"
#include "engine/render/Texture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/WidgetFixture.h"

using engine::SceneObject;
using engine::Vec2;

namespace {

class WidgetDemo : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The demo's own folder, then the game's committed and generated resources (card art, UI sheet).
        std::vector<std::filesystem::path> roots{std::filesystem::path(LUMIROSE_TEST_DIR) / "engine/ui/fixtures"};
        std::stringstream dirs(LUMIROSE_RESOURCE_DIRS);
        for (std::string dir; std::getline(dirs, dir, ':');)
            if (!dir.empty()) roots.emplace_back(dir);
        engine::Resources::SetRoots(roots);
        ASSERT_TRUE(engine::ObjectLoader::LoadSceneByName("WidgetDemo", world()));
        Frames(2);
    }
    SceneObject* At(const std::string& path) {
        SceneObject* o = world().FindByPath("Canvas/" + path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    Vec2 Centre(const std::string& path) { return At(path)->screenRect().center(); }
};

TEST_F(WidgetDemo, PlaysAndDrawsLikeTheMenu) {
    EXPECT_EQ(Errors(), std::vector<std::string>{}) << "the scene loads cleanly";
    SceneObject* content = At("Scroll/Viewport/Content");
    EXPECT_FLOAT_EQ(content->size().y, 10 + 4 * 230 + 3 * 12 + 10) << "the content fits its four rows";

    Drag(Centre("Scroll"), {0, 260}, 8);
    Frames(120);
    auto* scroll = At("Scroll")->GetComponent<engine::ScrollRect>();
    EXPECT_LT(scroll->verticalNormalizedPosition(), 0.9f);
    EXPECT_GE(scroll->verticalNormalizedPosition(), -1e-4f);

    auto* toggle = At("Settings/Rows/LowQuality")->GetComponent<engine::Toggle>();
    ASSERT_TRUE(toggle->isOn());
    Tap(Centre("Settings/Rows/LowQuality"));
    EXPECT_FALSE(toggle->isOn());

    auto* bgm = At("Settings/Rows/Bgm")->GetComponent<engine::Slider>();
    EXPECT_FLOAT_EQ(bgm->value(), 0.75f);
    engine::Rect area = At("Settings/Rows/Bgm/HandleArea")->screenRect();
    Tap({area.x + area.w * 0.5f, area.y + area.h / 2});
    EXPECT_NEAR(bgm->value(), 0.5f, 1e-3f);

    auto* code = At("Settings/Rows/Code")->GetComponent<engine::InputField>();
    Tap(Centre("Settings/Rows/Code"));
    Type("12a345");
    EXPECT_EQ(code->text(), "1234");

    enginetest::TempDir shots("widgetdemo");
    std::filesystem::path file = shots / "demo.png";
    eng->RequestScreenshot(file);
    Frames(1);
    auto png = engine::Texture::Load(file);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), 640);
    EXPECT_EQ(png->height(), 1136);
    // Between the scroll view (down to y 670 from the top) and the settings panel (from 696) the
    // scrolled cards are cut off: the row shows the canvas colour #2a1f3d.
    engine::Color gap = png->GetPixel(320, 683);
    EXPECT_NEAR(gap.r, 0x2a / 255.0f, 0.02f);
    EXPECT_NEAR(gap.g, 0x1f / 255.0f, 0.02f);
    EXPECT_NEAR(gap.b, 0x3d / 255.0f, 0.02f);
}

}  // namespace
