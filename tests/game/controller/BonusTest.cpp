/*
 * Drives three rules that depend on time: a login bonus per calendar day, an offline bonus after
 * 180 minutes, and a 600 second cool-down for reward videos. The tests move the pinned device
 * clock by hand, run a controller through the fixture's check, and compare the coin balance, the
 * recorded dialogs and the saved preferences. What one check saves decides the outcome of the
 * next, so the steps inside a test depend on their order.
 */
#include <gtest/gtest.h>

#include <memory>

#include "EconomyTestSupport.h"
#include "framework/server/CoinManager.h"
#include "game/controller/AdTimeController.h"
#include "game/controller/LoginBonusController.h"
#include "game/controller/TimeBonusController.h"

namespace Client::Game {
namespace {

using Framework::PlayerPrefsEx;
using namespace std::chrono_literals;

class BonusTest : public Testing::EconomyGame {
protected:
    void SetUp() override
    {
        EconomyGame::SetUp();
        // The wallet is a process-wide singleton, so it is initialized again for each test, after
        // the base set-up has started the engine and installed the context.
        Framework::CoinManager::Instance()->Initialize("bundle");
    }

    static int Coins() { return Framework::CoinManager::Instance()->Coins(); }

    // Runs one check; true when it called back. A held dialog calls back after this returned, so the
    // flag lives as long as the callback does.
    template <class Controller>
    bool Check()
    {
        auto completed = std::make_shared<bool>(false);
        Controller::Instance()->Check(context->dialogs(), [completed] { *completed = true; });
        return *completed;
    }
};

TEST_F(BonusTest, LoginBonusOncePerCalendarDayOfTheGameClock)
{
    struct Case {
        int month, day, hour, minute, second;
        bool bonus;
    };
    // Each row is judged against the day saved by the rows before it, so the order matters: 3/11
    // pays again in the last row only because the row before it moved the saved day to 3/9.
    const Case cases[] = {
        {3, 10, 12, 0, 0, true},   {3, 10, 23, 59, 59, false}, {3, 11, 0, 0, 0, true}, {3, 11, 18, 0, 0, false},
        {3, 9, 8, 0, 0, true},  // a clock moved back is another day too
        {3, 11, 8, 0, 0, true},
    };
    int bonuses = 0;
    for (const auto& c : cases) {
        SetLocalTime(2025, c.month, c.day, c.hour, c.minute, c.second);
        dialogs.clear();
        const int before = Coins();
        EXPECT_TRUE(Check<LoginBonusController>()) << c.day << " " << c.hour;
        EXPECT_EQ(Coins() - before, c.bonus ? 1000 : 0) << c.day << " " << c.hour;
        EXPECT_EQ(dialogs.size(), c.bonus ? 1u : 0u);
        bonuses += c.bonus;
    }
    EXPECT_EQ(PlayerPrefsEx::GetString("LastLoginBonusDay"), "2025/03/11");
    // The index goes up once per grant, not per check: four of the six rows pay, so it ends at 4.
    EXPECT_EQ(PlayerPrefsEx::GetInt("LoginBonusIndex"), bonuses);
}

TEST_F(BonusTest, TheLoginBonusDialogHoldsTheStartUpChain)
{
    holdDialogs = true;
    EXPECT_FALSE(Check<LoginBonusController>());
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "登录奖金");
    EXPECT_EQ(dialogs[0].message, "2025/03/10\n的登录奖金\n金币1000个获得！");
    EXPECT_EQ(Coins(), 1000) << "granted before the dialog";
    bool completed = false;
    // The held callback is moved into the wrapper before the wrapper takes its place, so closing
    // the dialog runs the controller's own continuation first. The flag is captured by reference,
    // which is fine because the dialog is closed inside this test.
    pendingDialog = [&, inner = std::move(pendingDialog)] {
        inner();
        completed = true;
    };
    CloseDialog();
    EXPECT_TRUE(completed);
}

TEST_F(BonusTest, OfflineBonusEveryHundredAndEightyMinutes)
{
    // The first start ever gives one at once.
    EXPECT_TRUE(Check<TimeBonusController>());
    EXPECT_EQ(Coins(), 500);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, "离线奖金");
    EXPECT_EQ(dialogs[0].message, "离线奖金\n金币500个到手了！\n（下一次奖金是在180分钟后）");
    EXPECT_EQ(TimeBonusController::Instance()->RestTime(), 180);

    struct Step {
        std::chrono::seconds advance;
        bool bonus;
        int restAfter;
    };
    // Time adds up from the last grant, not from the last check: 30s and then 179min + 29s make
    // 179:59, and one more second reaches 180:00 and pays. The late grant restarts the wait at its
    // own moment, so the 181min after it pay once more.
    const Step steps[] = {
        {30s, false, 179},             // 179.5 minutes left, cut to whole minutes
        {179min + 29s, false, 0},      // 179:59 since the grant: the 0.0167 minutes left cut to 0
        {1s, true, 180},               // 180:00
        {180min + 59s, true, 180},     // a bonus collected late starts the next wait from then
        {181min, true, 180},
        {90min, false, 90},
    };
    int coins = Coins();
    for (const auto& step : steps) {
        AdvanceClock(step.advance);
        EXPECT_TRUE(Check<TimeBonusController>()) << step.advance.count();
        coins += step.bonus ? 500 : 0;
        EXPECT_EQ(Coins(), coins) << step.advance.count();
        EXPECT_EQ(TimeBonusController::Instance()->RestTime(), step.restAfter) << step.advance.count();
    }
    // With the 90 minutes of the last step this makes 181 since the grant, and 180 - 181 = -1.
    // Reading the rest time pays nothing; only a check does.
    AdvanceClock(91min);
    EXPECT_EQ(TimeBonusController::Instance()->RestTime(), -1) << "due: zero or below";
}

TEST_F(BonusTest, AGrantIsSavedBeforeItsDialogSoTheIdleCheckCannotRepeatIt)
{
    holdDialogs = true;
    EXPECT_FALSE(Check<TimeBonusController>());
    for (int second = 0; second < 5; ++second) {
        AdvanceClock(1s);
        // True means the check called back at once: the grant time is already saved, so no second
        // dialog opens although the first is still held.
        EXPECT_TRUE(Check<TimeBonusController>());
    }
    EXPECT_EQ(Coins(), 500);
    EXPECT_EQ(dialogs.size(), 1u);
    Restart();
    Framework::CoinManager::Instance()->Initialize("bundle");
    // Five seconds have passed since the grant and the restart keeps the clock, so 179:55 is left
    // and is cut to 179. A lost grant time would read as 180.
    EXPECT_EQ(TimeBonusController::Instance()->RestTime(), 179);
}

TEST_F(BonusTest, AnUnreadableBonusTimeCountsAsNone)
{
    for (const char* saved : {"garbage", "2025/13/45 99:00:00", "10.03.2025 12:00:00", "\xff\xfe"}) {
        SCOPED_TRACE(saved);
        PlayerPrefsEx::SetString("LastTimeBonusNow", saved);
        // With no readable time the rest reads as the full 180 minutes, yet the check still pays
        // at once and replaces the bad text with one that parses.
        EXPECT_EQ(TimeBonusController::Instance()->RestTime(), 180);
        const int before = Coins();
        EXPECT_TRUE(Check<TimeBonusController>());
        EXPECT_EQ(Coins() - before, 500);
        EXPECT_TRUE(Framework::DateTime::Parse(PlayerPrefsEx::GetString("LastTimeBonusNow")));
    }
    EXPECT_TRUE(Logged("cannot be read; it counts as none"));
}

TEST_F(BonusTest, VideoCoolDownCountsFromTheRequest)
{
    EXPECT_EQ(AdTimeController::GetRestTime("HeartVideo"), 0);
    EXPECT_EQ(AdTimeController::GetRestTimeString("HeartVideo"), "0:00");

    // Keeps the closing callback instead of calling it, so the test decides when the video ends
    // and whether it was earned.
    struct FakeAds : IAds {
        void ShowReward(std::function<void(bool)> onClosed) override { finish = std::move(onClosed); }
        void LogEvent(const std::string& name, const std::string& value) override { events.emplace_back(name, value); }
        std::vector<std::pair<std::string, std::string>> events;
        std::function<void(bool)> finish;
    } ads;
    auto& events = ads.events;
    auto& finish = ads.finish;
    std::optional<bool> rewarded;
    AdTimeController::ShowVideo(ads, "HeartVideo", [&](bool earned) { rewarded = earned; });
    EXPECT_EQ(events, (std::vector<std::pair<std::string, std::string>>{{"ShowVideo", "HeartVideo"}}));
    ASSERT_TRUE(finish);
    finish(false);
    EXPECT_EQ(rewarded, false);

    // The advances add up to 1, 475, 599, 600 and 4200 seconds since the request, so the second
    // row leaves 600 - 475 = 125 seconds, shown as 2:05. Past the end the text stays at 0:00 and
    // does not go negative.
    const std::pair<std::chrono::seconds, const char*> rests[] = {{1s, "9:59"}, {474s, "2:05"}, {124s, "0:01"}, {1s, "0:00"}, {3600s, "0:00"}};
    for (const auto& [advance, text] : rests) {
        AdvanceClock(advance);
        EXPECT_EQ(AdTimeController::GetRestTimeString("HeartVideo"), text);
    }
    // The period is applied when reading, so a longer one can be measured from the same saved
    // request.
    EXPECT_EQ(AdTimeController::GetRestTime("HeartVideo", 7200), 7200 - 4200);

    // Without an advert service the video counts as not watched, and the cool-down still starts.
    NoAds none;
    rewarded.reset();
    AdTimeController::ShowVideo(none, "HeartVideo", [&](bool earned) { rewarded = earned; });
    EXPECT_EQ(rewarded, false);
    EXPECT_EQ(AdTimeController::GetRestTime("HeartVideo"), 600);
}

}  // namespace
}  // namespace Client::Game
