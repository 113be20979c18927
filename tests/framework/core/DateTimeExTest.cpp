/*
 * Checks calendar arithmetic, text parsing and opening windows against a device clock that the
 * tests set and advance by hand. Expected moments are built from local calendar fields through one
 * helper and compared either as formatted text or as Unix seconds, so most cases hold in whatever
 * zone the machine uses. The pinned time and the server difference are static and outlive a test,
 * so the plain fixture clears them around its cases. The last test runs the same clock inside a
 * headless engine, where starting and resuming trigger synchronisation.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/core/Time.h"
#include "framework/HeadlessGame.h"
#include "framework/core/DateTimeEx.h"
#include "framework/core/Utility.h"

using Client::Framework::DateTime;
using Client::Framework::DateTimeEx;
using Client::Framework::Utility;
using Client::Framework::Weekday;

namespace {
// A date that does not exist fails the test but still yields a default DateTime, so the caller
// carries on and reaches any clean-up after it.
DateTime Local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    auto t = DateTime::FromLocal(y, mo, d, h, mi, s);
    EXPECT_TRUE(t) << y << "-" << mo << "-" << d;
    return t.value_or(DateTime{});
}

void SetDeviceClock(DateTime t) {
    // Built from whole seconds, so the clock starts with no fraction and a test can add
    // milliseconds knowing where the next second begins.
    engine::DeviceClock::Set(std::chrono::system_clock::time_point(std::chrono::seconds(t.unixSeconds())));
}
}  // namespace

// The device clock stands still between steps (virtual time), so each case sees exactly the moment it set.
class DateTimeExTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset(true);
        // Both calls return references to static state; a time pinned by one test would otherwise
        // still answer Now() in the next.
        DateTimeEx::debugUnixTime() = 0;
        DateTimeEx::diffUnixTime() = 0;
    }
    void TearDown() override {
        DateTimeEx::debugUnixTime() = 0;
        engine::DeviceClock::Reset();
    }
};

TEST_F(DateTimeExTest, TodayTurnsAtMidnight) {
    SetDeviceClock(Local(2024, 12, 31, 23, 59, 59));
    EXPECT_EQ(DateTimeEx::Today(), "2024/12/31");
    engine::DeviceClock::Advance(std::chrono::seconds(1));
    EXPECT_EQ(DateTimeEx::Today(), "2025/01/01");
    SetDeviceClock(Local(2024, 2, 29, 0, 0, 0));
    EXPECT_EQ(DateTimeEx::Today(), "2024/02/29");
}

TEST_F(DateTimeExTest, NowFollowsTheDeviceClockToTheSecond) {
    SetDeviceClock(Local(2024, 1, 5, 9, 3, 7));
    // The hour has no leading zero while month, day, minute and second do.
    EXPECT_EQ(DateTimeEx::NowString(), "2024/01/05 9:03:07");
    EXPECT_EQ(DateTimeEx::Now(), Local(2024, 1, 5, 9, 3, 7));
    engine::DeviceClock::Advance(std::chrono::milliseconds(999));
    EXPECT_EQ(DateTimeEx::Now(), Local(2024, 1, 5, 9, 3, 7));  // whole seconds
    // The 999 ms stay in the clock: 9:03:07.999 plus 180 minutes is 12:03:07.999, which still
    // reads as second 07.
    engine::DeviceClock::Advance(std::chrono::minutes(180));
    EXPECT_EQ(DateTimeEx::NowString(), "2024/01/05 12:03:07");
    EXPECT_EQ(Utility::GetUnixTime(), Local(2024, 1, 5, 12, 3, 7).unixSeconds());
}

TEST_F(DateTimeExTest, PinnedClockStandsStill) {
    SetDeviceClock(Local(2024, 1, 1));
    DateTimeEx::SetDebugDateTime(Local(2030, 9, 30, 23, 59, 59));
    auto first = DateTimeEx::Now();
    // 50 hours from 1 January 00:00 is 3 January 02:00, the raw time expected below, while Now()
    // keeps the pinned value.
    engine::DeviceClock::Advance(std::chrono::hours(50));
    EXPECT_EQ(DateTimeEx::Now(), first);
    EXPECT_EQ(DateTimeEx::Today(), "2030/09/30");
    EXPECT_EQ(Utility::GetUnixTime(), Local(2024, 1, 3, 2).unixSeconds());  // the raw device time is not pinned
}

// The moment is passed in, so the device clock plays no part here.
TEST_F(DateTimeExTest, IsOpenIncludesBothEnds) {
    auto now = Local(2024, 6, 1, 12, 0, 0);
    struct Case {
        const char* openAt;
        const char* closeAt;
        bool open;
    };
    // Missing parts count as zero: "2024/6/1 12:00" closes at 12:00:00, exactly now, and is still
    // open. A bare closing date ends at its own midnight, not at the end of that day.
    const Case cases[] = {
        {"2024/06/01 12:00:00", "2099/12/31 23:59:59", true},   // opens this second
        {"2024/01/01 00:00:00", "2024/06/01 12:00:00", true},   // closes this second
        {"2024/06/01 12:00:00", "2024/06/01 12:00:00", true},   // a one-second window
        {"2024/06/01 12:00:01", "2099/12/31 23:59:59", false},  // a second early
        {"2024/01/01 00:00:00", "2024/06/01 11:59:59", false},  // a second late
        {"2024/07/01 00:00:00", "2024/01/01 00:00:00", false},  // window upside down
        {"2024-06-01 11:00:00", "2024-06-01T13:00:00", true},
        {"2024/6/1 11:59", "2024/6/1 12:00", true},
        {"06/01/2024 12:00:00", "06/02/2024 00:00:00", true},
        {"2024/06/01", "2024/06/02", true},  // days mean their midnight
        {"2024/06/02", "2024/06/03", false},
        {"  2024/06/01 12:00:00 ", "2024/06/01 12:00:00", true},
    };
    for (const auto& c : cases) EXPECT_EQ(DateTimeEx::IsOpenAt(c.openAt, c.closeAt, now), c.open) << c.openAt << " .. " << c.closeAt;
}

TEST_F(DateTimeExTest, ParseAcceptsOnlyRealDateTimes) {
    struct Good {
        const char* text;
        int y, mo, d, h, mi, s;
    };
    // A leading four-digit year means year, month, day; otherwise the month comes first, so
    // "01/05/2024" is 5 January.
    const Good good[] = {
        {"2024/01/05 09:03:07", 2024, 1, 5, 9, 3, 7},  {"2024/1/5 9:03:07", 2024, 1, 5, 9, 3, 7},
        {"2024-01-05 09:03", 2024, 1, 5, 9, 3, 0},     {"2024-01-05T09:03:07", 2024, 1, 5, 9, 3, 7},
        {"01/05/2024 09:03:07", 2024, 1, 5, 9, 3, 7},  {"2024/02/29", 2024, 2, 29, 0, 0, 0},
        {"2099/12/31 23:59:59", 2099, 12, 31, 23, 59, 59},
    };
    for (const auto& g : good) {
        auto t = DateTime::Parse(g.text);
        // Stops here on a failed parse, because the next line dereferences the result.
        ASSERT_TRUE(t) << g.text;
        EXPECT_EQ(*t, Local(g.y, g.mo, g.d, g.h, g.mi, g.s)) << g.text;
    }
    // Covers fields out of range, 29 February in a common year, mixed separators, an hour without
    // minutes, trailing words, and digit counts that are too long or too short.
    for (const char* bad : {"", "yesterday", "2024/13/01", "2023/02/29", "2024/04/31", "2024/00/10", "2024/01/05 24:00:00",
                            "2024/01/05 12:60", "2024/01/05 12:00:61", "2024/01/05 12", "2024/01-05", "24/01/05",
                            "2024/01/05 12:00:00 extra", "20240105", "2024/001/05", "1/5/24 9:03"})
        EXPECT_FALSE(DateTime::Parse(bad)) << bad;
}

TEST_F(DateTimeExTest, BadWindowTextsAreClosedAndLogged) {
    std::vector<std::string> log;
    int id = engine::Log::AddListener([&](engine::LogLevel, std::string_view m) { log.emplace_back(m); });
    EXPECT_FALSE(DateTimeEx::IsOpenAt("soon", "2099/12/31 23:59:59", Local(2024, 6, 1)));
    EXPECT_FALSE(DateTimeEx::IsOpenAt("2024/01/01", "", Local(2024, 6, 1)));
    // The listener writes into the local vector by reference, so it must go before that vector
    // does.
    engine::Log::RemoveListener(id);
    // One line per call, naming only the text that failed to parse. The count must hold before the
    // entries are indexed.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("openAt \"soon\""), std::string::npos);
    EXPECT_NE(log[1].find("closeAt \"\""), std::string::npos);
}

TEST_F(DateTimeExTest, WeekdaysByEnglishName) {
    SetDeviceClock(Local(2024, 6, 1, 8));  // a Saturday
    EXPECT_EQ(DateTimeEx::DayOfWeek(), Weekday::Saturday);
    EXPECT_TRUE(DateTimeEx::IsDayOfWeek("Saturday"));
    EXPECT_TRUE(DateTimeEx::IsDayOfWeek(Weekday::Saturday));
    // The name must match whole and in exact case.
    for (const char* no : {"Sunday", "Friday", "saturday", "SATURDAY", "Sat", ""}) EXPECT_FALSE(DateTimeEx::IsDayOfWeek(no)) << no;
    engine::DeviceClock::Advance(std::chrono::hours(16));  // Sunday, 00:00
    EXPECT_TRUE(DateTimeEx::IsDayOfWeek("Sunday"));
    EXPECT_EQ(Local(2024, 6, 1).ToString("dddd yyyy/M/d"), "Saturday 2024/6/1");
}

TEST_F(DateTimeExTest, DefaultFormReadsBackToTheSecond) {
    auto t = Local(2024, 1, 5, 21, 3, 7);
    EXPECT_EQ(t.ToString(), "01/05/2024 21:03:07");
    EXPECT_EQ(DateTime::Parse(t.ToString()), t);
    // Two separate clock reads can be compared only because time does not move between them.
    EXPECT_EQ(DateTime::Parse(DateTimeEx::NowString()), DateTimeEx::Now());
}

TEST_F(DateTimeExTest, UnixTimeIsUtcSeconds) {
    EXPECT_EQ(DateTimeEx::ToUnixTime(DateTimeEx::UNIX_EPOCH), 0);
    EXPECT_EQ(DateTimeEx::FromUnixTime(1700000000).unixSeconds(), 1700000000);
    // Local fields depend on the zone; under a fixed one they are known.
    const char* old = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    ::setenv("TZ", "JST-9", 1);
    ::tzset();
    // POSIX zone offsets have their sign reversed: "JST-9" is nine hours ahead of UTC, so second 0
    // reads 9:00 and 09:00 local on 1 January 2024 is midnight UTC.
    EXPECT_EQ(DateTimeEx::FromUnixTime(0).ToString("yyyy/MM/dd H:mm:ss"), "1970/01/01 9:00:00");
    EXPECT_EQ(DateTimeEx::ToUnixTime(Local(2024, 1, 1, 9)), 1704067200);
    // The zone belongs to the whole process, so it is put back, or removed if it was unset. The
    // checks above are EXPECTs, which let a failing run get this far.
    if (old) ::setenv("TZ", saved.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
}

TEST(UtilityTest, DurationsAndBits) {
    struct Hms {
        int64_t seconds;
        const char* text;
    };
    // Hours do not wrap into days: 25 * 3600 + 61 seconds gives 25 hours, 1 minute, 1 second.
    for (const auto& c : {Hms{0, "00:00:00"}, Hms{59, "00:00:59"}, Hms{25 * 3600 + 61, "25:01:01"},
                          Hms{100 * 3600, "100:00:00"}})
        EXPECT_EQ(Utility::UnixToHHMMSS(c.seconds), c.text);
    struct Ms {
        int seconds;
        const char* text;
    };
    // Minutes run past 59 instead of carrying into hours, and a negative value keeps its sign on
    // the seconds.
    for (const auto& c : {Ms{0, "00:00"}, Ms{5, "00:05"}, Ms{3599, "59:59"}, Ms{3600, "60:00"}, Ms{-5, "00:-05"}})
        EXPECT_EQ(Utility::UnixToMMSS(c.seconds), c.text);

    EXPECT_TRUE(Utility::IsBit(0b1010, 0b0010));
    EXPECT_FALSE(Utility::IsBit(0b1010, 0b0100));
    int flag = 0b1111;
    // Clears every bit set in the mask: 1111 without 0101 leaves 1010.
    Utility::ClearBit(flag, 0b0101);
    EXPECT_EQ(flag, 0b1010);

    // Only a yen sign directly followed by n becomes a line break; a backslash pair, a yen sign
    // before a space and one at the end stay as they are.
    EXPECT_EQ(Utility::ConvertString("第一行¥n第二行¥n"), "第一行\n第二行\n");
    EXPECT_EQ(Utility::ConvertString("a\\nb ¥ n ¥"), "a\\nb ¥ n ¥");
}

// The clock as the game meets it: a process-wide component, synchronised on start and on every return.
class DateTimeExGameTest : public HeadlessGame {};

TEST_F(DateTimeExGameTest, InstanceSynchronisesAndAnswersOpeningHours) {
    SetDeviceClock(Local(2025, 6, 1, 0, 0, 0));
    bool completed = false;
    auto* clock = DateTimeEx::Instance();
    clock->Initialize([&] { completed = true; });
    // The callback has already run when Initialize returns; no frame is stepped in between.
    EXPECT_TRUE(completed);
    EXPECT_EQ(DateTimeEx::diffUnixTime(), 0);
    EXPECT_EQ(DateTimeEx::serverUnixTime(), Local(2025, 6, 1).unixSeconds());
    EXPECT_TRUE(Logged("与服务器相差0秒"));
    EXPECT_TRUE(clock->IsOpen("2025/06/01 00:00:00", "2030/09/30 23:59:59"));
    EXPECT_FALSE(clock->IsOpen("2024/01/01 00:00:00", "2025/05/31 23:59:59"));

    // Drops the line from the first synchronisation, which would otherwise satisfy the check
    // below.
    log.clear();
    // Pausing and resuming with no frame between them means the synchronisation has to happen
    // within these calls.
    eng->SetPaused(true);
    eng->SetPaused(false);
    EXPECT_TRUE(Logged("与服务器相差"));
}
