/*
 * Shows alerts and checks which one is on screen, what its buttons say and which answer comes
 * back. A Show call returns an id and puts the alert in a queue that shows one at a time.
 * Submitting or cancelling closes the alert and sends its id as text to one of two message
 * targets. The fixture writes those messages into answers, so a test can compare both their order
 * and their ids.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sdk/NativeAlert.h"
#include "engine/sdk/SdkFixture.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace engine::sdk;

namespace {

class NativeAlertTest : public sdktest::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        alerts = std::make_unique<NativeAlert>(*eng);
        // Both targets write to answers through this, and TearDown destroys alerts while that list
        // still exists.
        alerts->SetMessageTarget([this](const std::string& id) { answers.push_back("submit " + id); },
                                 [this](const std::string& id) { answers.push_back("cancel " + id); });
    }
    void TearDown() override {
        alerts.reset();
        SdkTest::TearDown();
    }
    std::string Label(const std::string& path) {
        auto* o = Find(path);
        auto* t = o ? o->GetComponentInChildren<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    std::unique_ptr<NativeAlert> alerts;
    std::vector<std::string> answers;
};

TEST_F(NativeAlertTest, AnswersComeBackAsMessagesWithTheId) {
    struct Case {
        bool select;
        const char* button;
        const char* answer;
    };
    for (Case c : {Case{true, "Submit", "submit"}, Case{true, "Cancel", "cancel"}, Case{false, "Submit", "submit"}}) {
        SCOPED_TRACE(c.button);
        answers.clear();
        int id = c.select ? alerts->ShowSelectTitleDialog("提示", "要去商店看看吗？") : alerts->ShowSubmitDialog("商店有最新版本。请更新");
        Frames(1);
        ASSERT_TRUE(Active("NativeAlert/Panel"));
        EXPECT_EQ(alerts->shownId(), id);
        EXPECT_EQ(Active("NativeAlert/Panel/Cancel"), c.select) << "a submit alert has one button";
        // A press and a release on the middle of the button. The alert is gone right after the
        // release, and its answer is looked for one frame later.
        Down(Find("NativeAlert/Panel/" + std::string(c.button))->screenRect().center());
        Up(Find("NativeAlert/Panel/" + std::string(c.button))->screenRect().center());
        EXPECT_FALSE(Active("NativeAlert"));
        Frames(1);
        // With id 7, for example, the Submit button gives "submit 7".
        EXPECT_EQ(answers, std::vector<std::string>{std::string(c.answer) + " " + std::to_string(id)});
    }
}

TEST_F(NativeAlertTest, AlertsWaitTheirTurnAndIdsStayUnique) {
    int a = alerts->ShowSelectDialog("第一个");
    int b = alerts->ShowSubmitTitleDialog("标题", "第二个");
    int c = alerts->ShowSelectDialog("第三个");
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_EQ(alerts->shownId(), a);
    alerts->DissmissDialog(b);  // waiting, taken away unseen
    // Answers a, the alert on screen. As b has left the queue, c is next.
    alerts->Cancel();
    Frames(1);
    EXPECT_EQ(alerts->shownId(), c);
    EXPECT_EQ(Label("NativeAlert/Panel/Message"), "第三个");
    alerts->DissmissDialog(c);  // on screen: closes without an answer
    Frames(1);
    EXPECT_FALSE(Active("NativeAlert"));
    EXPECT_EQ(answers, std::vector<std::string>{"cancel " + std::to_string(a)});
    // Neither call finds an alert to act on, so the answer from a stays the only one.
    alerts->Submit();  // nothing on screen
    alerts->DissmissDialog(999);
    Frames(1);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(NativeAlertTest, LabelsCaptionTheButtons) {
    // The order is submit, cancel, then the single button of a submit alert. That last one is
    // still the object named Submit, which is why its label reads "关闭" at the end of this test.
    alerts->SetLabel("YES", "NO", "CLOSE");
    alerts->ShowSelectDialog("确定吗？");
    Frames(1);
    EXPECT_EQ(Label("NativeAlert/Panel/Submit"), "YES");
    EXPECT_EQ(Label("NativeAlert/Panel/Cancel"), "NO");
    alerts->SetLabel("好的", "不要", "关闭");
    EXPECT_EQ(Label("NativeAlert/Panel/Submit"), "好的") << "the alert on screen takes new labels at once";
    alerts->Submit();
    alerts->ShowSubmitDialog("商店有最新版本。请更新");
    EXPECT_EQ(Label("NativeAlert/Panel/Submit"), "关闭");
}

TEST_F(NativeAlertTest, PanelFitsLongMessages) {
    alerts->ShowSelectDialog("短");
    Frames(1);
    float shortH = Find("NativeAlert/Panel")->screenRect().h;
    alerts->Submit();
    std::string longText;
    // Twelve copies of a 12-character phrase make 144 characters, enough to wrap over many lines.
    for (int i = 0; i < 12; ++i) longText += "这是一段很长的说明文字，";
    alerts->ShowSelectTitleDialog("标题", longText);
    Frames(1);
    EXPECT_GT(Find("NativeAlert/Panel")->screenRect().h, shortH + 100);
}

TEST_F(NativeAlertTest, AlertLooksLikeAnAlert) {
    alerts->SetLabel("更新", "稍后", "关闭");
    alerts->ShowSelectTitleDialog("发现新版本", "商店有最新版本。请更新");
    Frames(1);
    auto file = Shot("native-alert");
    EXPECT_TRUE(std::filesystem::exists(file));
    Rect panel = Find("NativeAlert/Panel")->screenRect();
    // screenRect counts y from the bottom and Pixel counts from the top, so y is taken from the
    // canvas height of 1136: a centre at 600 is row 536. The point lies 12 pixels inside the left
    // edge.
    Color inside = Pixel(static_cast<int>(panel.x + 12), static_cast<int>(1136 - panel.center().y));
    EXPECT_GT(inside.r, 0.95f) << "a white panel";
    Color dimmed = Pixel(10, 10);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, 1.0f) << "the game behind is dimmed";
}

}  // namespace
