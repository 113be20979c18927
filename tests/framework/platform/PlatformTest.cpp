// Device services: vibration lengths, the tracking prompt, the platform alerts, screenshots and the
// simulated notification centre.
#include <fstream>
#include <memory>

#include "engine/core/Time.h"
#include "engine/sdk/NativeAlert.h"
#include "engine/sdk/Sdk.h"
#include "engine/sdk/Vibrator.h"
#include "engine/ui/Text.h"
#include "framework/HeadlessGame.h"
#include "framework/core/PlayerPrefsEx.h"
#include "framework/platform/ATTManager.h"
#include "framework/platform/LocalNotificationCenter.h"
#include "framework/platform/NativeManager.h"
#include "framework/platform/ScreenShot.h"
#include "framework/ui/NativeDialogManager.h"

using namespace Client::Framework;

class PlatformTest : public HeadlessGame {};

TEST_F(PlatformTest, VibrationLengthsFollowTheStrengthAndTheSwitch) {
    // The engine's services own the vibrator; the reference only lets the test read which lengths
    // were asked for.
    auto& vibrator = *(engine::sdk::ServicesOf(*eng).vibrator = std::make_unique<engine::sdk::Vibrator>(*eng));
    auto* nm = NativeManager::Instance();
    using T = NativeManager::VibrationType;
    // The strength, the kind of vibration and the expected length in milliseconds.
    struct Case { int power; T type; int64_t ms; };
    // The length depends on both inputs: a short one grows from 15 at strength 0 to 60 at strength
    // 3, which is as long as a long one at strength 0.
    for (auto c : {Case{0, T::Short, 15}, Case{0, T::Long, 60}, Case{2, T::Middle, 90}, Case{4, T::Long, 300}, Case{3, T::Short, 60}})
        EXPECT_EQ(NativeManager::Duration(c.type, c.power), c.ms);
    nm->isVibration = false;
    nm->Vibration(T::Long);
    // With the switch off the call must not reach the device at all, so the history stays empty.
    EXPECT_TRUE(vibrator.history().empty());
    nm->isVibration = true;
    nm->androidVibrationPower = 4;
    nm->Vibration(T::Long);
    ASSERT_EQ(vibrator.history().size(), 1u);
    EXPECT_EQ(vibrator.history().back(), 300);

    // The saved switch and strength, read at the main screen's start; a damaged strength reads as 0.
    PlayerPrefsEx::SetInt("Vibration", 0);
    PlayerPrefsEx::SetInt("AndroidVibrationPower", 9);
    nm->ReadSettings();
    EXPECT_FALSE(nm->isVibration);
    // The field still held 4 from above, so 0 shows that the bad value was replaced and not merely
    // skipped.
    EXPECT_EQ(nm->androidVibrationPower, 0);
    PlayerPrefsEx::SetInt("Vibration", 1);
    PlayerPrefsEx::SetInt("AndroidVibrationPower", 2);
    nm->ReadSettings();
    EXPECT_TRUE(nm->isVibration);
    EXPECT_EQ(nm->androidVibrationPower, 2);
    EXPECT_FALSE(nm->GetVersion().empty());
}

TEST_F(PlatformTest, TrackingPromptAnswersAtOnce) {
    auto* att = ATTManager::Instance();
    att->_ShowAttDialog();
    EXPECT_FALSE(att->isActive);
    // The fallback passed to GetInt is 0, so -1 can only come from a stored result.
    EXPECT_EQ(PlayerPrefsEx::GetInt("ATTResult", 0), -1);
    EXPECT_TRUE(Logged("ATTDialog._ShowAttDialog.Result = -1"));
}

TEST_F(PlatformTest, PlatformAlertsAnswerOnceById) {
    auto& alerts = *(engine::sdk::ServicesOf(*eng).alerts = std::make_unique<engine::sdk::NativeAlert>(*eng));
    auto* nd = NativeDialogManager::Instance();
    std::vector<std::string> answers;
    // Both dialogs stay open together, each with its own id, and the id decides which callback an
    // answer reaches.
    int first = nd->ShowSelectDialog("标题", "更新吗？", [&](bool ok) { answers.push_back(ok ? "first yes" : "first no"); });
    int second = nd->ShowSubmitDialog("好的", [&](bool ok) { answers.push_back(ok ? "second yes" : "second no"); });
    EXPECT_TRUE(nd->initalized());
    EXPECT_EQ(alerts.decideLabel(), "YES");
    EXPECT_EQ(alerts.cancelLabel(), "NO");
    EXPECT_EQ(alerts.closeLabel(), "CLOSE");
    EXPECT_NE(first, second);
    // Dismissing counts as an answer: the callback runs with false, which gives "first no", and
    // the id is no longer pending.
    nd->DissmissDialog(first);
    nd->OnCancel(std::to_string(first));  // a late answer for the same id only logs
    EXPECT_TRUE(Logged("undefined id:" + std::to_string(first)));
    alerts.Submit();
    Frames(2);
    // An id that is not a number must neither throw nor answer a dialog.
    nd->OnSubmit("garbage");
    EXPECT_EQ(answers, (std::vector<std::string>{"first no", "second yes"}));
    EXPECT_EQ(nd->pending(), 0u);
}

TEST_F(PlatformTest, ScreenshotLandsInTheScreenshotsFolder) {
    auto* shot = ScreenShot::Instance();
    std::vector<std::string> order;
    std::string written;
    // The slashes and the space become underscores and the leading dots are dropped, so
    // "../../evil name" ends up as "_.._evil_name.png". Without a slash in it the name cannot
    // leave the Screenshots folder.
    shot->Capture("../../evil name", [&] { order.push_back("before"); }, [&](const std::string& f) {
        order.push_back("after");
        written = f;
    });
    // The capture finishes over later frames, and its callbacks write to locals of this test, so
    // it has to be done before the test returns.
    Frames(30);
    EXPECT_EQ(order, (std::vector<std::string>{"before", "after"}));
    auto file = std::filesystem::path(written);
    EXPECT_EQ(file.parent_path(), dataDir / "Screenshots");
    EXPECT_EQ(file.filename(), "_.._evil_name.png");
    EXPECT_TRUE(std::filesystem::exists(file));
    // The size check rules out an empty or cut-off image, which the existence check alone would
    // accept.
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
}

TEST_F(PlatformTest, NotificationShowsWhenDueAndSurvivesARestart) {
    auto* nm = NativeManager::Instance();
    nm->SetLocalNitificationAddTime("离线奖金准备好了", 60);
    nm->SetLocalNitificationAddTime("later", 3600);
    auto* centre = LocalNotificationCenter::Instance();
    Frames(2);
    // No banner object exists until a notification has come due.
    EXPECT_EQ(centre->banner(), nullptr);
    ASSERT_EQ(centre->scheduled().size(), 2u);

    // The game is closed; two minutes pass; the next start shows the one that came due.
    eng.reset();
    StartEngine();
    // Two minutes pass the 60-second notification but not the one set for 3600 seconds, so exactly
    // one stays scheduled.
    engine::DeviceClock::Advance(std::chrono::minutes(2));
    // Fetched again because the earlier pointer belonged to the engine that was closed.
    centre = LocalNotificationCenter::Instance();
    Frames(2);
    ASSERT_NE(centre->banner(), nullptr);
    EXPECT_TRUE(centre->banner()->activeSelf());
    EXPECT_EQ(centre->banner()->Find("Comment")->GetComponent<engine::Text>()->text, "离线奖金准备好了");
    EXPECT_TRUE(Logged("local notification: 离线奖金准备好了"));
    EXPECT_EQ(centre->scheduled().size(), 1u);
    // The banner's time in frames at 60 a second, plus a few to spare. Afterwards the object is
    // still there and only inactive.
    Frames(static_cast<int>(LocalNotificationCenter::kBannerSeconds * 60) + 5);
    EXPECT_FALSE(centre->banner()->activeSelf());
    nm = NativeManager::Instance();
    nm->ClearLocalNitification();
    EXPECT_TRUE(centre->scheduled().empty());
    // The clock is not part of the engine and keeps its shift across restarts, so it has to be put
    // back for whatever runs next.
    engine::DeviceClock::Reset();

    // A damaged file means nothing pending, with a log line.
    eng.reset();
    // Written while no engine is running, so the next start is what reads the broken file.
    std::ofstream(dataDir / "Notifications.json") << "{not json";
    StartEngine();
    EXPECT_TRUE(LocalNotificationCenter::Instance()->scheduled().empty());
    EXPECT_TRUE(Logged("is damaged"));
}
